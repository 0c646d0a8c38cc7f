/*
 * Holds the one live texts container, picks its starting language and applies language changes. On
 * waking, a container claims the slot, loads its table and takes the stored language if that
 * parses, else one derived from the device. A change reaches the main container, then the parental
 * one, then the preferences, and is announced last, so a listener that reads any of them finds the
 * new language.
 */
#include "services/texts/game_texts_container.h"

#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "services/texts/texts_parental.h"

namespace cloudhop {
namespace {

// The handle reads as null once its container is destroyed, so the next container can claim the
// slot without anyone clearing it.
engine::Handle<GameTextsContainer>& Slot() {
  static engine::Handle<GameTextsContainer> slot;
  return slot;
}

std::optional<LanguageCode> StoredLanguage() {
  if (!engine::Prefs::HasKey(GameTextsContainer::PP_Lang)) return std::nullopt;
  const std::string name = engine::Prefs::GetString(GameTextsContainer::PP_Lang);
  std::optional<LanguageCode> language = ParseLanguageName(name);
  if (!language) engine::Log::Warning("stored language \"" + name + "\" is not one of the game's; using the device's");
  return language;
}

}  // namespace

GameTextsContainer* GameTextsContainer::Instance() { return Slot().get(); }

void GameTextsContainer::Awake() {
  // Must come before the load: a later container neither takes the slot nor reads the table or the
  // preferences.
  if (Slot()) {
    engine::Destroy(&gameObject());
    return;
  }
  Slot() = this;
  texts_ = LoadTextTable("Texts");
  // The argument of value_or is evaluated first, so the device is asked even when a stored
  // language wins.
  language_ = StoredLanguage().value_or(StartupLanguage(DeviceLanguage()));
}

Texts LoadTextTable(std::string_view resourceName) {
  const std::string name(resourceName);
  const std::optional<std::string> text = engine::Resources::LoadText(name);
  if (!text) {
    engine::Log::Error("text table \"" + name + "\" is missing; labels show their codes");
    return Texts();
  }
  Texts table(*text, name);
  if (table.empty()) engine::Log::Error("text table \"" + name + "\" has no language columns; labels show their codes");
  return table;
}

engine::Notification<std::string_view>& LanguageChangedNotification() {
  static engine::Notification<std::string_view> notification;
  return notification;
}

void ChangeLanguage(LanguageCode language) {
  if (GameTextsContainer* main = GameTextsContainer::Instance()) {
    main->language_ = language;
  } else {
    engine::Log::Warning("language changed with no texts container; it is only stored");
  }
  if (GameTextsContainerParental* parental = GameTextsContainerParental::Instance())
    parental->language_ = ParentalLanguageFor(language);
  engine::Prefs::SetString(GameTextsContainer::PP_Lang, LanguageName(language));
  engine::Prefs::Save();
  LanguageChangedNotification().Dispatch(LanguageName(language));
}

void ChangeLanguage(int index) {
  // The range is tested before the cast because LanguageName answers "EN" for values outside the
  // enum: 8 would otherwise be stored and announced as English.
  if (index < 0 || index >= kLanguageCount) {
    engine::Log::Warning("language index " + std::to_string(index) + " is not a language; ignored");
    return;
  }
  ChangeLanguage(static_cast<LanguageCode>(index));
}

}  // namespace cloudhop
