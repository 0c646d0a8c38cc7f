#pragma once
// The global source of the game's texts: the "Texts" table and the language
// in use. One per run: the first container keeps the slot and a later one
// destroys its own object. Labels read it through SetText.
//
//   auto* c = GameTextsContainer::Instance();
//   std::string title = c->texts_.GetText(c->language_, "SETTINGS_TITLE");
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "services/texts/texts.h"

namespace cloudhop {

class GameTextsContainer : public engine::Behaviour {
 public:
  // Preferences key of the chosen language; its value is the language's name.
  static constexpr std::string_view PP_Lang = "dgpihd0g823h8t";

  // The live container, or nullptr.
  static GameTextsContainer* Instance();

  Texts texts_;
  LanguageCode language_ = LanguageCode::EN;  // changed through ChangeLanguage

 protected:
  void Awake() override;
};

// The settings panel's language change: the main and the parents' language
// follow at once (labels on their next frame), the choice is stored and
// saved, and cross-promotion hears the language's name.
void ChangeLanguage(LanguageCode language);
// By index in LanguageCode (0..7); another index is ignored with a warning.
void ChangeLanguage(int index);

// Told the new language's name on every change (cross-promotion listens).
engine::Notification<std::string_view>& LanguageChangedNotification();

// The text table resource by name; a missing or unusable table logs one
// error and gives an empty table (every code then reads "<code> Key Not Found").
Texts LoadTextTable(std::string_view resourceName);

}  // namespace cloudhop
