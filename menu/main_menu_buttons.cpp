/*
 * Turns a tap on a game tile into a scene load and keeps the tiles moving while the menu is idle.
 * A click plays a sound, waits, then looks up the tile's scene and hands it to the menu manager.
 * Every frame a tile's position is first wrapped into one repeat of the world and then tested
 * against the screen bound, so the animation triggers follow the wrapped position. The bounce
 * splits computing from showing: the tween writes to a field, and the transform receives it on
 * shared beats.
 */
#include "menu/main_menu_buttons.h"

#include <string>
#include <utility>

#include "menu/main_menu_manager.h"
#include "menu/menu_shell.h"
#include "platform/anim/animation.h"
#include "platform/core/log.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {

// ---- MainMenuButtonClick ----

void MainMenuButtonClick::Start() {
  button_ = GetComponent<engine::Button>();
  if (!button_) {
    engine::Log::Warning("game button \"" + gameObject().name() + "\" has no Button to listen to");
    return;
  }
  click_ = button_->onClick.Add([this] { StartRoutine(ButonClickedCor()); }, this);
}

void MainMenuButtonClick::OnDestroy() {
  // The button can be missing here, either because Start found none or because it went first.
  if (button_) button_->onClick.Remove(click_);
}

engine::Routine MainMenuButtonClick::ButonClickedCor() {
  MainMenuManager* menu = MainMenuManager::Instance();
  AudioManager* audio = AudioManager::Instance();
  if (menu && audio) audio->PlaySound(menu->mainMenuButtonClickAudioClip, 1, true);
  co_await engine::WaitSeconds(kLoadDelay);
  // The manager is looked up again in LoadGame, as the pointer taken before the wait may be stale
  // by now.
  LoadGame();
}

void MainMenuButtonClick::LoadGame() {
  std::optional<std::string_view> scene = MainMenuPanelScene(buttonType);
  if (!scene) return;
  menu_shell::LogButtonTap(MainMenuPanelName(buttonType), kHomeScreen);
  if (MainMenuManager* menu = MainMenuManager::Instance())
    menu->ChangeSceneTo(*scene);
  else
    engine::Log::Warning("no main menu manager: \"" + std::string(*scene) + "\" is not opened");
}

// ---- MainMenuButtonBoundaries ----

void MainMenuButtonBoundaries::Start() {
  animator_ = GetComponent<engine::Animator>();
  mainMenuButtonBoundaries = MainMenuStaticData::mainMenuBackgroudWidth * 0.5f;
  MainMenuManager* menu = MainMenuManager::Instance();
  // A tile counts as on screen while any of it shows, so one coming in at the edge grows at once.
  engine::RectTransform* rt = engine::AsRectTransform(&transform());
  const float halfTile = rt ? rt->rect().width * 0.5f : 0;
  // Half of each width is added because positions are measured at the tile's centre: a 1080 wide
  // safe area and a 200 wide tile give 540 + 100 = 640.
  if (menu && menu->safeArea)
    mainMenuOnScreenBoundaries = menu->safeArea->rect().width * 0.5f + halfTile;
  else
    engine::Log::Warning("no safe area for the menu's buttons: their screen bound stays " +
                         std::to_string(mainMenuOnScreenBoundaries));
}

void MainMenuButtonBoundaries::Update() {
  engine::RectTransform* rt = engine::AsRectTransform(&transform());
  if (!rt) return;
  const float b = mainMenuButtonBoundaries, s = mainMenuOnScreenBoundaries;
  engine::Vec2 p = rt->anchoredPosition();
  // With a world 4320 wide b is 2160, so a tile at -2170 moves to 2150. One width is added or
  // taken per frame, so a tile further out needs several frames to return.
  if (p.x < -b) {
    p.x += 2 * b;
    rt->SetAnchoredPosition(p);
  } else if (p.x > b + 1) {
    p.x -= 2 * b;
    rt->SetAnchoredPosition(p);
  }

  // Both tests are strict, so a tile exactly on the bound keeps its state.
  if (mainMenuButtonOnScreen && (p.x < -s || p.x > s))
    mainMenuButtonOnScreen = false;
  else if (!mainMenuButtonOnScreen && p.x > -s && p.x < s)
    mainMenuButtonOnScreen = true;
  // The past state starts as true, so a tile that begins on screen triggers nothing, while one
  // that begins outside gets "Exit" on its first update.
  if (mainMenuButtonOnScreen == mainMenuButtonOnScreenPastState) return;
  mainMenuButtonOnScreenPastState = mainMenuButtonOnScreen;
  if (animator_) animator_->SetTrigger(mainMenuButtonOnScreen ? kEnterTrigger : kExitTrigger);
}

// ---- MainMenuButtonBounce ----

void MainMenuButtonBounce::Start() {
  Bounce();
  if (doItOnRepeat) InvokeRepeating([this] { Bounce(); }, repeatTimer, repeatTimer);
}

void MainMenuButtonBounce::Bounce() {
  // A punch that starts from a punched scale would end there: let the last one land first.
  punch_.Complete();
  // Writes the landed scale to the transform before it is read back as the base of the next punch.
  Show();
  scale_ = transform().localScale();
  punch_ = engine::Tween::Punch([this] { return scale_; },
                                [this](engine::Vec3 s) {
                                  scale_ = s;
                                  unshown_ = true;
                                },
                                {scaleRatio, scaleRatio, scaleRatio}, duration, vibration, elasticity)
               .SetTarget(&gameObject(), token());
}

void MainMenuButtonBounce::LateUpdate() {
  // At 20 poses per second a beat lasts 0.05 s, so at 60 frames per second about one frame in
  // three passes the check below.
  const int64_t beat = engine::PoseBeat(gameObject().engine().time().time, kIdlePosesPerSecond);
  // The landing is shown at once, so the rest scale never waits for a beat.
  if (beat == lastBeat_ && punch_.IsActive()) return;
  lastBeat_ = beat;
  Show();
}

void MainMenuButtonBounce::Show() {
  if (std::exchange(unshown_, false)) transform().SetLocalScale(scale_);
}

// ---- MainMenuScaleOnStartTween ----

void MainMenuScaleOnStartTween::Start() {
  // Set at once, so the object already has its start scale while the delay runs.
  transform().SetLocalScale({_startScale, _startScale, _startScale});
  engine::tweens::Scale(transform(), _endScale, _duration).SetDelay(_delay).SetEase(_ease, _overshoot);
}

// ---- MainMenuZoneFadeInOut ----

void MainMenuZoneFadeInOut::OnEnable() {
  listener_ = MainMenuManager::OnChangeZoneButtonPressed().Add([](MainMenuPanels) {}, this);
}

void MainMenuZoneFadeInOut::OnDisable() { MainMenuManager::OnChangeZoneButtonPressed().Remove(listener_); }

}  // namespace cloudhop
