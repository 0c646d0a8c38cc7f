/*
 * Runs the main menu: it opens scenes, reacts to the back key and decides whether to ask for a
 * rating. One instance at a time is reachable through a shared slot, claimed in Awake. What must
 * outlast a visit to a game lives outside the object: the run state in a function's static, the
 * run count and the rating opt-out in the preferences. Start counts the run before it decides on
 * the prompt, because the decision reads that count.
 */
#include "menu/main_menu_manager.h"

#include <string>

#include "menu/menu_shell.h"
#include "menu/settings_controller.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/services/ads.h"
#include "platform/ui/ui_system.h"
#include "services/analytics/analytics_names.h"
#include "services/analytics/event_manager.h"

namespace cloudhop {
namespace {

engine::Handle<MainMenuManager>& Slot() {
  static engine::Handle<MainMenuManager> slot;
  return slot;
}

// A popup that was never assigned counts as closed.
bool IsOpen(const engine::Handle<engine::GameObject>& popup) { return popup && popup->activeSelf(); }

}  // namespace

// The first run needs more than 300 seconds and the third more than 180, while the second and
// those from the fourth on ask at once. A count of zero or less never asks.
bool ShouldShowRatePrompt(int runs, float sessionSeconds) {
  switch (runs) {
    case 1:
      return sessionSeconds > 300;
    case 2:
      return true;
    case 3:
      return sessionSeconds > 180;
    default:
      return runs >= 4;
  }
}

MainMenuRunState& MenuRunState() {
  static MainMenuRunState state;
  return state;
}

MainMenuManager* MainMenuManager::Instance() { return Slot().get(); }

engine::Notification<MainMenuPanels>& MainMenuManager::OnChangeZoneButtonPressed() {
  static engine::Notification<MainMenuPanels> pressed;
  return pressed;
}

void MainMenuManager::Awake() {
  // A second manager removes itself and leaves the slot to the first.
  if (Slot() && Slot().get() != this) {
    engine::Destroy(this);
    return;
  }
  Slot() = this;
  // A menu that opens has no panel open, whatever the last one left behind.
  MainMenuStaticData::inMainMenu = true;
}

void MainMenuManager::OnEnable() {
  backKey_ = menu_shell::BackButtonPressed().Add([this] { QuitHandler(); }, this);
}

void MainMenuManager::OnDisable() { menu_shell::BackButtonPressed().Remove(backKey_); }

void MainMenuManager::Start() {
  // The buttons measure the safe area before their first frame: lay the
  // canvases out on the screen first.
  if (engine::UiSystem* ui = engine::UiSystem::Find(gameObject().engine())) ui->LayoutNow();
  if (engine::Ads* ads = engine::Advertising::Instance()) ads->RemoveBanner();
  MainMenuRunState& run = MenuRunState();
  // Coming back from a game starts the menu again within the same run, so the flag keeps the count
  // at one per run.
  if (!run.menuStarted) {
    run.menuStarted = true;
    engine::Prefs::SetInt(PP_ThirdConnection, engine::Prefs::GetInt(PP_ThirdConnection, 0) + 1);
    engine::Prefs::Save();
  }
  DecideRatePrompt();
}

void MainMenuManager::DecideRatePrompt() {
  MainMenuRunState& run = MenuRunState();
  if (run.rateShown || engine::Prefs::GetInt(PP_RateNoShow, 0) != 0) return;
  // The session time is read when the menu starts, so a first run that returns from a game after
  // 301 seconds gets the prompt.
  if (!ShouldShowRatePrompt(engine::Prefs::GetInt(PP_ThirdConnection, 0), menu_shell::SessionTime())) return;
  if (!_ratePopUp) {
    engine::Log::Warning("the menu has no rating prompt to show");
    return;
  }
  _ratePopUp->SetActive(true);
  // Set only once the prompt is really up, so a menu without one leaves the next menu free to try.
  run.rateShown = true;
}

void MainMenuManager::ChangeSceneTo(std::string_view sceneName) {
  if (EventManager* events = EventManager::Instance())
    events->Send(analytics::kGameStart, analytics::kGameName, sceneName);
  else
    engine::Log::Warning("no analytics sender: \"game_start\" is not sent");
  // Loads the scene even when the event could not be sent.
  gameObject().engine().LoadScene(std::string(sceneName));
}

void MainMenuManager::ClickParentalButton() {
  if (parental) parental->SetActive(!parental->activeSelf());
  menu_shell::LogButtonTap(analytics::kParentalButton, kHomeScreen);
}

void MainMenuManager::ClickSettingsButton() {
  if (settingsController) settingsController->OpenSettingsMenu();
  menu_shell::LogButtonTap(analytics::kSettingsButton, kHomeScreen);
}

void MainMenuManager::DoNotShowRateAgain() {
  engine::Prefs::SetInt(PP_RateNoShow, 1);
  engine::Prefs::Save();
}

void MainMenuManager::ChangeGameZoneButtonPressed(MainMenuPanels zone) { OnChangeZoneButtonPressed().Dispatch(zone); }

bool MainMenuManager::AnyPopupOpen() const {
  return IsOpen(_ratePopUp) || IsOpen(_parentalPopup) || IsOpen(_settingsPopup) || IsOpen(_quitPopup);
}

void MainMenuManager::QuitHandler() {
  // The quit popup is among those tested, so pressing back again while it is open changes nothing
  // here.
  if (AnyPopupOpen() || !_quitPopup) return;
  _quitPopup->SetActive(true);
}

}  // namespace cloudhop
