/*
 * Keeps the parents' table and its current language in one container, from which the labels fetch
 * their texts. The container claims a static slot in Awake, and labels reach it through
 * Instance(). Nothing notifies the labels: each compares its own language with the container's on
 * every Update and refreshes when they differ. A label started before there is a container tries
 * again each frame until it finds one.
 */
#include "services/texts/texts_parental.h"

#include <optional>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "services/texts/game_texts_container.h"

namespace cloudhop {
namespace {

engine::Handle<GameTextsContainerParental>& Slot() {
  static engine::Handle<GameTextsContainerParental> slot;
  return slot;
}

// A stored name that does not parse counts as no choice, and the device decides. Either result
// passes through ParentalLanguageFor, so a stored "LAT" becomes ES.
LanguageCode StartLanguage() {
  std::optional<LanguageCode> stored;
  if (engine::Prefs::HasKey(GameTextsContainerParental::PP_Lang))
    stored = ParseLanguageName(engine::Prefs::GetString(GameTextsContainerParental::PP_Lang));
  return ParentalLanguageFor(stored.value_or(StartupLanguage(DeviceLanguage())));
}

}  // namespace

GameTextsContainerParental* GameTextsContainerParental::Instance() { return Slot().get(); }

void GameTextsContainerParental::Awake() {
  if (Slot()) {
    // A second container loads nothing: its table stays empty and its language stays EN.
    SetEnabled(false);
    return;
  }
  Slot() = this;
  texts_ = TextsParental(LoadTextTable("TextsParental"));
  language_ = StartLanguage();
}

void GameTextsContainerParental::Update() {
  if (!developmentKeys) return;
  using engine::Key;
  static constexpr std::pair<Key, LanguageCode> kKeys[] = {
      {Key::Num1, LanguageCode::EN}, {Key::Num2, LanguageCode::ES}, {Key::Num3, LanguageCode::FR},
      {Key::Num4, LanguageCode::IT}, {Key::Num5, LanguageCode::PT}, {Key::Num6, LanguageCode::RU}};
  // The loop does not stop at a match, so with two keys pressed in one frame the later entry wins.
  for (const auto& [key, language] : kKeys)
    if (engine::Input::GetKeyDown(key)) language_ = language;
}

void SetTextParental::Start() {
  label_ = GetComponent<engine::Text>();
  // Clears whatever text the Text component had, which would otherwise stay visible if no
  // container exists yet.
  Apply("");
  if (textCode.empty()) {
    Apply("Missing");
    // Counts as done, so Update does not refresh every frame for a label without a code.
    textChanged = true;
  } else {
    Refresh();
  }
}

void SetTextParental::Update() {
  const GameTextsContainerParental* container = GameTextsContainerParental::Instance();
  // textChanged is false until a refresh has found a container, which is what makes an early label
  // retry.
  if (!textChanged || (container && container->language_ != language_)) Refresh();
}

void SetTextParental::Refresh() {
  engine::Log::Info(textCode);
  const GameTextsContainerParental* container = GameTextsContainerParental::Instance();
  // Leaves textChanged false, so the next Update tries again and logs the code again.
  if (!container) return;
  language_ = container->language_;
  textChanged = true;
  // The language is already noted above, so "Missing" stays on the label and a language change
  // causes one refresh, not one per frame.
  if (textCode.empty()) return;
  text_ = container->texts_.GetText(language_, textCode);
  Apply(text_);
}

void SetTextParental::Apply(const std::string& text) {
  // Without a Text component this does nothing, though text_ still holds the raw text for
  // GetRawText.
  if (engine::Text* label = label_.get()) label->text = Texts::FormatText(text);
}

}  // namespace cloudhop
