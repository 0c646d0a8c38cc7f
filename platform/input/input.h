#pragma once
// Touches, the mouse and keys, read once a frame in the input phase.
//
// Positions are screen pixels of the game area (see platform/render/renderer.h),
// origin bottom-left, y up. The mouse is the primary pointer; with no touch
// screen it is also reported as touch fingerId 0 while its left button is
// held, so game code reading touches works with a mouse. The first finger of
// a touch screen likewise moves the mouse and holds its left button. UI
// pointer handling should read touches only, never both.
//
// Window focus, minimise and restore, and the quit event, are handed to the
// engine's application notifications (Engine::applicationFocus and the rest).
//
// A press and its release that arrive within one frame are seen over two
// frames (down in the first, up in the next), so no tap is ever lost.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

enum class Key {
  Escape,
  Space,
  Return,
  Left,
  Right,
  Up,
  Down,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Num0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F11,
  Backspace,
  Count
};

// Lower-case names as input scripts spell them: "escape", "space", "return",
// "left", ..., "1" .. "0", "a" .. "z", "f11", "backspace".
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

class InputScript;

struct InputSettings {
  bool multiTouch = true;
  // What every loaded scene starts with: one finger, so a resting palm presses
  // nothing; a scene that plays with several fingers turns them on as it is built.
  bool sceneMultiTouch = false;
  bool mouseAsTouch = true;  // the mouse also appears as finger 0
};

class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(InputSettings settings = {});
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The most recently created input system still alive, or nullptr.
  static InputSystem* Current();

  int order() const override { return -1000; }
  // Polls SDL (when SDL runs), plays the script, applies injected input.
  void OnInput() override;
  void OnSceneLoading(const std::string& sceneName) override;

  // Injected input joins the real events at the next input phase.
  void InjectTouch(int fingerId, Vec2 screenPos, TouchPhase phase);
  void InjectKey(Key key, bool down);
  // Moves the mouse; with a button (0 left, 1 right, 2 middle) also presses or releases it there.
  void InjectMouse(Vec2 screenPos, int button = -1, bool down = false);
  void InjectMouseMove(Vec2 screenPos);
  void InjectMouseButton(int button, bool down, Vec2 screenPos);

  // Plays a script from now on, by unscaled game time.
  void Play(InputScript script);
  bool scriptFinished() const;

  // ---- state of this frame ----
  int touchCount() const;
  Touch GetTouch(int index) const;  // asserts on a bad index
  bool multiTouchEnabled() const { return settings_.multiTouch; }
  void SetMultiTouchEnabled(bool enabled) { settings_.multiTouch = enabled; }
  Vec2 mousePosition() const { return mousePosition_; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;

  // Maps a window pixel (origin top-left) to a screen point of the game area.
  static Vec2 WindowToScreen(Vec2 windowPixel);

 private:
  struct Event;
  struct TouchState {
    Touch touch;
    Vec2 frameStart;
    bool hidden = false;  // went down while multi-touch was off and another finger was held
    bool fromMouse = false;
  };
  struct ButtonState {
    bool held = false, down = false, up = false;
  };

  void BeginFrame();
  void PollSdl(Engine& engine);
  // Focus and minimise reach the engine's application notifications.
  static void ApplyWindowEvent(Engine& engine, uint8_t event);
  void ApplyQueued();
  bool Apply(const Event& event);  // false: must wait for the next frame
  bool ApplyTouch(int fingerId, Vec2 pos, TouchPhase phase, bool fromMouse);
  bool ApplyButton(ButtonState& state, bool down);
  bool ApplyMouseButton(int button, bool down, Vec2 pos);
  TouchState* FindTouch(int fingerId);
  std::vector<const TouchState*> VisibleTouches() const;
  void PlayScript(double now);

  InputSettings settings_;
  std::vector<Event> queue_;
  std::vector<TouchState> touches_;
  ButtonState keys_[static_cast<int>(Key::Count)];
  ButtonState mouseButtons_[3];
  Vec2 mousePosition_;
  int touchDrivingMouse_ = -1;                       // the finger that moves the mouse, if any
  std::vector<std::pair<int64_t, int>> sdlFingers_;  // SDL finger id -> our finger id

  struct ScriptPlayback;
  std::unique_ptr<ScriptPlayback> script_;
};

// Static access to the current input system; reads as "nothing pressed" when there is none.
class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  static Vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
};

}  // namespace engine
