#pragma once
// The parents' area's texts: the "TextsParental" table, its own language
// (one of EN, ES, FR, PT, IT, RU, DE, following the main language) and its
// labels. The first container keeps the slot; a later one stays disabled.
// Development aid, in development builds only: keys 1 to 6 switch it to EN,
// ES, FR, IT, PT and RU.
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/ui/text.h"
#include "services/texts/texts.h"

namespace cloudhop {

class GameTextsContainerParental : public engine::Behaviour {
 public:
  static constexpr std::string_view PP_Lang = "dgpihd0g823h8t";
  static GameTextsContainerParental* Instance();
  // Whether the number keys switch the language: a child at a keyboard must
  // not change the gate's language in the released game.
#ifdef NDEBUG
  static inline bool developmentKeys = false;
#else
  static inline bool developmentKeys = true;
#endif

  TextsParental texts_;
  LanguageCode language_ = LanguageCode::EN;

 protected:
  void Awake() override;
  void Update() override;
};

struct SetTextParentalSettings {
  std::string textCode;  // empty: the label shows "Missing"
};

// Like SetText for the parents' table: starts before its first frame, logs
// its code on every refresh, no upper case and no resizing.
class SetTextParental : public engine::Behaviour, public SetTextParentalSettings {
 public:
  SetTextParental() = default;
  explicit SetTextParental(SetTextParentalSettings settings) : SetTextParentalSettings(std::move(settings)) {}

  const std::string& GetRawText() const { return text_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Refresh();
  void Apply(const std::string& text);

  engine::Handle<engine::Text> label_;
  std::string text_;
  LanguageCode language_ = LanguageCode::EN;
  bool textChanged = false;
};

}  // namespace cloudhop
