#pragma once
// The main menu's manager: counts the runs that reach the menu, decides on
// the rating prompt, opens the parents' area and the settings panel, starts
// the minigames, and answers the back key with the quit pop-up. Objects are
// the scene's; the manager holds handles.
#include <string_view>

#include "menu/main_menu_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "platform/ui/rect_transform.h"

namespace cloudhop {

class SettingsController;

// Whether the menu shows the rating prompt after `runs` runs reached it and
// `sessionSeconds` of this run have passed: never on the first run's start,
// on it after five minutes, on the second and from the fifth on at once, on
// the third after three minutes.
bool ShouldShowRatePrompt(int runs, float sessionSeconds);

// Process-wide: false at launch, set once, never reset while the game runs.
struct MainMenuRunState {
  bool menuStarted = false;  // the menu started at least once
  bool rateShown = false;    // the rating prompt was shown
};
MainMenuRunState& MenuRunState();

struct MainMenuManagerSettings {
  engine::Handle<engine::RectTransform> safeArea;  // half its width bounds the on-screen buttons
  engine::AudioClipPtr mainMenuButtonClickAudioClip;
  engine::Handle<engine::GameObject> parental;
  engine::Handle<SettingsController> settingsController;
  engine::Handle<engine::GameObject> _ratePopUp, _parentalPopup, _settingsPopup, _quitPopup;
};

class MainMenuManager : public engine::Behaviour, public MainMenuManagerSettings {
 public:
  static constexpr std::string_view PP_ThirdConnection = "PP_ThirdConnection";
  static constexpr std::string_view PP_RateNoShow = "PP_NoShow";

  MainMenuManager() = default;
  explicit MainMenuManager(MainMenuManagerSettings settings) : MainMenuManagerSettings(std::move(settings)) {}

  static MainMenuManager* Instance();
  static engine::Notification<MainMenuPanels>& OnChangeZoneButtonPressed();

  void ChangeSceneTo(std::string_view sceneName);
  void ClickParentalButton();
  void ClickSettingsButton();
  void DoNotShowRateAgain();
  void ChangeGameZoneButtonPressed(MainMenuPanels zone);
  // The back key: the quit pop-up, unless one of the menu's pop-ups is open.
  void QuitHandler();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void DecideRatePrompt();
  bool AnyPopupOpen() const;

  engine::Notification<>::Id backKey_ = 0;
};

}  // namespace cloudhop
