#pragma once
// The settings panel: a pop-up of the main menu with the sound switch, the
// language picker and the studio's links. It pops in with an elastic scale
// over a dimmed background and closes with its close button or the back key.
// Objects and labels are the scene's; the panel holds handles. Durations in
// seconds.
#include <string>
#include <vector>

#include "menu/parental_controller.h"
#include "menu/studio_links.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace cloudhop {

struct SettingsControllerSettings {
  engine::Handle<engine::GameObject> audioOnButton, audioOffButton;  // exactly one is shown
  std::vector<std::string> langNames;                                // by LanguageCode, each in its own language
  engine::Handle<engine::Text> textLang;
  float _openAnimationDuration = 1;
  float _closeAnimationDuration = 1;
  engine::Handle<engine::Image> _background;  // dims the menu behind the panel
  float _targetBackgroundAlpha = -1;          // negative: the alpha the scene gave the background
  engine::Handle<engine::RectTransform> _panel;
  StudioLinks links;
  // The links leave the game, so they open only through the parental gate.
  engine::Handle<ParentalController> parentalGate;
};

class SettingsController : public engine::Behaviour, public SettingsControllerSettings {
 public:
  static constexpr int kLanguages = 8;

  SettingsController() = default;
  explicit SettingsController(SettingsControllerSettings settings) : SettingsControllerSettings(std::move(settings)) {}

  int currentLang = 0;
  bool settingsIsOpen() const { return _settingsIsOpen; }

  void OpenSettingsMenu();
  void CloseSettingsMenu();
  void AudioOnOFF();
  void NextLang();
  void PrevLang();
  void SetParentalLanguage(int languagueId);

  void OpenTiktok();
  void OpenTwitter();
  void OpenInstagram();
  void OpenFacebook();
  void OpenPimola();
  void MoreGames();
  void OpenPrivacy();
  void RateApp() {}
  void Disable();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Opening();
  engine::Routine Closing();
  void ShowSoundSwitch();
  void ShowLanguage();
  void StepLanguage(int index);
  void CompleteTweens();
  void OpenThroughGate(const std::string& url);

  bool _settingsIsOpen = false;
  engine::Notification<>::Id backKey_ = 0;
};

}  // namespace cloudhop
