/*
 * Pops the settings panel in and out of the main menu and carries out its buttons. Opening
 * activates the object and closing deactivates it at the end, each through a routine that runs the
 * tweens and then waits for them. The routines share _settingsIsOpen, which guards both entry
 * points, and MainMenuStaticData::inMainMenu, which they switch once the animation is over. The
 * sound switch and the language label are redrawn from the current state after a change, and the
 * links go through the parental gate.
 */
#include "menu/settings_controller.h"

#include "menu/main_menu_data.h"
#include "menu/menu_shell.h"
#include "platform/core/log.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"
#include "services/texts/game_texts_container.h"

namespace cloudhop {

using engine::Color;
using engine::Ease;

void SettingsController::Start() {
  // Without a texts container currentLang keeps its value, 0 by default, and the label still gets
  // a name.
  if (GameTextsContainer* texts = GameTextsContainer::Instance()) currentLang = static_cast<int>(texts->language_);
  ShowLanguage();
}

// The back key is held only while the object is active, so a closed panel doesn't react to it.
void SettingsController::OnEnable() {
  backKey_ = menu_shell::BackButtonPressed().Add([this] { CloseSettingsMenu(); }, this);
}

void SettingsController::OnDisable() { menu_shell::BackButtonPressed().Remove(backKey_); }

void SettingsController::OpenSettingsMenu() {
  if (_settingsIsOpen) return;
  // Activation comes first: it runs OnEnable, which subscribes the back key, before the animation
  // starts.
  gameObject().SetActive(true);
  StartRoutine(Opening());
}

void SettingsController::CloseSettingsMenu() {
  // Closing clears the flag only at its end, so this check still passes while the panel is
  // closing.
  if (!_settingsIsOpen) return;
  StartRoutine(Closing());
}

// Run before each new animation, so that a fade or scale still under way doesn't write the same
// property as its successor.
void SettingsController::CompleteTweens() {
  if (_background) engine::tweens::Kill(_background->gameObject(), true);
  if (_panel) engine::tweens::Kill(_panel->gameObject(), true);
}

engine::Routine SettingsController::Opening() {
  _settingsIsOpen = true;
  ShowSoundSwitch();
  CompleteTweens();
  if (engine::Image* bg = _background.get()) {
    // Read before the next line clears the alpha, and only once: after that the target is no
    // longer negative. A later opening would find the 0 that the closing fade left behind.
    if (_targetBackgroundAlpha < 0) _targetBackgroundAlpha = bg->color.a;
    bg->color.a = 0;
    engine::Handle<engine::Image> handle(bg);
    // The fade takes 0.4 of the opening, so with a duration of 1 s the background is dimmed after
    // 0.4 s while the panel is still springing.
    engine::tweens::Float(
        bg->gameObject(), [handle] { return handle->color.a; }, [handle](float a) { handle->color.a = a; },
        _targetBackgroundAlpha, 0.4f * _openAnimationDuration)
        .SetEase(Ease::Linear)
        .OnStart([handle] { handle->raycastTarget = true; });
  }
  if (_panel) {
    _panel->SetLocalScale({0, 0, 0});
    engine::tweens::Scale(*_panel, 1.0f, _openAnimationDuration).SetEase(Ease::OutElastic, 0.15f);
  }
  menu_shell::LogScreenView("settings");
  // The extra tenth of a second lets the tweens finish: at the default duration inMainMenu turns
  // false 1.1 s after the opening began.
  co_await engine::WaitSeconds(_openAnimationDuration + 0.1f);
  MainMenuStaticData::inMainMenu = false;
}

engine::Routine SettingsController::Closing() {
  menu_shell::LogButtonTap("close_button", "settings");
  CompleteTweens();
  if (_panel) engine::tweens::Scale(*_panel, 0.0f, _closeAnimationDuration).SetEase(Ease::InBack);
  if (engine::Image* bg = _background.get()) {
    engine::Handle<engine::Image> handle(bg);
    // Delay and fade add up to the whole closing: at 1 s the background holds for 0.4 s, then
    // fades for 0.6 s and ends together with the panel.
    engine::tweens::Float(
        bg->gameObject(), [handle] { return handle->color.a; }, [handle](float a) { handle->color.a = a; }, 0.0f,
        0.6f * _closeAnimationDuration)
        .SetEase(Ease::Linear)
        .SetDelay(0.4f * _closeAnimationDuration)
        .OnStart([handle] { handle->raycastTarget = false; });
  }
  co_await engine::WaitSeconds(_closeAnimationDuration + 0.1f);
  MainMenuStaticData::inMainMenu = true;
  _settingsIsOpen = false;
  // Deactivating comes last, when the state is already reset; it also drops the back key through
  // OnDisable.
  gameObject().SetActive(false);
}

void SettingsController::ShowSoundSwitch() {
  AudioManager* audio = AudioManager::Instance();
  bool on = audio ? audio->GetVolume() : true;
  if (audioOnButton) audioOnButton->SetActive(on);
  if (audioOffButton) audioOffButton->SetActive(!on);
}

void SettingsController::AudioOnOFF() {
  if (AudioManager* audio = AudioManager::Instance())
    audio->ToggleVolume();
  else
    engine::Log::Warning("no AudioManager: the sound switch does nothing");
  // Redrawn from the manager's own state instead of flipping the buttons, so the switch can't
  // drift from it.
  ShowSoundSwitch();
}

void SettingsController::ShowLanguage() {
  if (!textLang) return;
  // The list may be shorter than kLanguages: with 7 names, index 7 falls through to the warning
  // and the name from LanguageName.
  if (currentLang >= 0 && currentLang < static_cast<int>(langNames.size())) {
    textLang->text = langNames[currentLang];
    return;
  }
  engine::Log::Warning("no language name for index " + std::to_string(currentLang));
  textLang->text = std::string(LanguageName(static_cast<LanguageCode>(currentLang)));
}

void SettingsController::StepLanguage(int index) {
  currentLang = index;
  if (GameTextsContainer* texts = GameTextsContainer::Instance()) texts->language_ = static_cast<LanguageCode>(index);
  ShowLanguage();
}

void SettingsController::NextLang() {
  // Wraps at the end: from 7, 7 + 1 reaches kLanguages (8) and gives 0. PrevLang mirrors it, from
  // 0 to 7.
  StepLanguage(currentLang + 1 >= kLanguages ? 0 : currentLang + 1);
  engine::Log::Info("currentLang = " + std::to_string(currentLang));
  SetParentalLanguage(currentLang);
}

void SettingsController::PrevLang() {
  StepLanguage(currentLang - 1 < 0 ? kLanguages - 1 : currentLang - 1);
  SetParentalLanguage(currentLang);
}

void SettingsController::SetParentalLanguage(int languagueId) { ChangeLanguage(languagueId); }

void SettingsController::OpenThroughGate(const std::string& url) {
  // With no gate in the scene the link is refused, not opened directly.
  if (!parentalGate) {
    engine::Log::Warning("no parental gate: the link \"" + url + "\" stays closed");
    return;
  }
  parentalGate->RequestLink(url);
}

void SettingsController::OpenTiktok() { OpenThroughGate(links.URL_TIKTOK); }
void SettingsController::OpenTwitter() { OpenThroughGate(links.URL_TWITTER); }
void SettingsController::OpenInstagram() { OpenThroughGate(links.URL_INSTAGRAM); }
void SettingsController::OpenFacebook() { OpenThroughGate(links.URL_FACEBOOK); }
void SettingsController::OpenPimola() { OpenThroughGate(links.URL_PIMOLA); }
void SettingsController::MoreGames() { OpenThroughGate(links.URL_MORE_Android); }
void SettingsController::OpenPrivacy() { OpenThroughGate(links.URL_PRIVACY); }

void SettingsController::Disable() { gameObject().SetActive(false); }

}  // namespace cloudhop
