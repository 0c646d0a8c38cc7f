#pragma once
// The behaviours of the menu's game buttons: the tap that opens a minigame,
// the wrap-around of the endless world and the "Enter"/"Exit" animations at
// the screen's edges, the bounce that draws the eye, the grow-in when the
// menu opens, and the zone listeners. Positions in canvas units, times in
// seconds.
#include "menu/main_menu_data.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"

namespace cloudhop {

// The rate at which the idle menu's decorations (the visitors' bobbing, the
// buttons' bounces) change, all on the same frames: slow, soft motion that
// still reads as smooth at this rate (a bounce is 11 poses), and a window
// left on the menu draws a third of the frames it would at 60.
inline constexpr float kIdlePosesPerSecond = 20;

// On a game button (with its Button): click, wait 0.7 s, open the game.
class MainMenuButtonClick : public engine::Behaviour {
 public:
  static constexpr float kLoadDelay = 0.7f;

  MainMenuButtonClick() = default;
  explicit MainMenuButtonClick(MainMenuPanels type) : buttonType(type) {}

  MainMenuPanels buttonType = MainMenuPanels::PlaneOperation;

  engine::Routine ButonClickedCor();
  // Logs the tap and loads the button's scene; a kind outside the table does nothing.
  void LoadGame();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Handle<engine::Button> button_;
  engine::Notification<>::Id click_ = 0;
};

// Keeps a button inside one repeat of the world and animates it at the
// screen's edges: "Enter" when it comes on screen, "Exit" when it leaves.
class MainMenuButtonBoundaries : public engine::Behaviour {
 public:
  static constexpr std::string_view kEnterTrigger = "Enter";
  static constexpr std::string_view kExitTrigger = "Exit";

  float mainMenuButtonBoundaries = 1080;    // half the world's width once started
  float mainMenuOnScreenBoundaries = 1080;  // half the safe area's width plus half the tile's once started
  bool mainMenuButtonOnScreen = true;
  bool mainMenuButtonOnScreenPastState = true;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Handle<engine::Animator> animator_;
};

struct MainMenuButtonBounceSettings {
  bool doItOnRepeat = true;
  float repeatTimer = 2;
  float duration = 1;
  float scaleRatio = 0.5f;
  int vibration = 10;
  float elasticity = 1;
};

// A punch of the scale before the first frame, then one every repeatTimer.
// While it runs the scale is shown on the idle beat (kIdlePosesPerSecond),
// with the menu's other idle motion, so that frames between beats stay as
// they were.
class MainMenuButtonBounce : public engine::Behaviour, public MainMenuButtonBounceSettings {
 public:
  MainMenuButtonBounce() = default;
  explicit MainMenuButtonBounce(MainMenuButtonBounceSettings settings) : MainMenuButtonBounceSettings(settings) {}

  void Bounce();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Show();
  engine::Tween punch_;
  engine::Vec3 scale_{1, 1, 1};  // where the punch is
  bool unshown_ = false;
  int64_t lastBeat_ = INT64_MIN;
};

struct MainMenuScaleOnStartTweenSettings {
  engine::Ease _ease = engine::Ease::InOutSine;
  float _startScale = 0;
  float _endScale = 1;
  float _duration = 1;
  float _delay = 0;
  float _overshoot = 1.7f;
};

// Grows its object from _startScale to _endScale before the first frame.
class MainMenuScaleOnStartTween : public engine::Behaviour, public MainMenuScaleOnStartTweenSettings {
 public:
  MainMenuScaleOnStartTween() = default;
  explicit MainMenuScaleOnStartTween(MainMenuScaleOnStartTweenSettings settings)
      : MainMenuScaleOnStartTweenSettings(settings) {}

 protected:
  void Start() override;
};

// Hears the zone buttons of its zone while enabled; shows nothing.
class MainMenuZoneFadeInOut : public engine::Behaviour {
 public:
  MainMenuPanels gameZonePanel = MainMenuPanels::PlaneOperation;
  engine::Handle<engine::CanvasGroup> canvasGroup;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Notification<MainMenuPanels>::Id listener_ = 0;
};

}  // namespace cloudhop
