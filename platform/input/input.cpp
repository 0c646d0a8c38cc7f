/*
 * Gathers SDL events, played scripts and injected calls in one queue and turns them into the
 * touch, mouse and key state that game code reads. Each frame OnInput clears the last frame's
 * changes, queues what is due and applies the queue up to the first event that would hide an
 * earlier press or release of the same frame; that one and those behind it wait. The left mouse
 * button and a finger can stand in for each other, and touchDrivingMouse_ tells which finger holds
 * the button. Input's static calls go to the newest live InputSystem.
 */
#include "platform/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

#include "platform/input/input_script.h"
#include "platform/render/renderer.h"

namespace engine {
namespace {

// Live input systems, newest last.
std::vector<InputSystem*>& LiveInputs() {
  // Built on first use, so it exists when an InputSystem registers, whatever the order of static
  // initialisation.
  static std::vector<InputSystem*> live;
  return live;
}

// Must follow the order of the Key enum, since both name lookups use the position as the key's
// value. A key added in one place needs its entry at the same position in the other.
constexpr std::array<std::string_view, size_t(Key::Count)> kKeyNames = {
    "escape", "space", "return", "left", "right", "up", "down", "1", "2", "3", "4", "5", "6", "7",   "8",
    "9",      "0",     "a",      "b",    "c",     "d",  "e",    "f", "g", "h", "i", "j", "k", "l",   "m",
    "n",      "o",     "p",      "q",    "r",     "s",  "t",    "u", "v", "w", "x", "y", "z", "f11", "backspace"};

// Several SDL codes can give one Key: Android's back button acts as Escape and the keypad's Enter
// as Return. Codes without a Key give nothing, and PollSdl drops them.
std::optional<Key> KeyFromSdl(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    // Handled apart from the other digits: SDL's code for 0 comes before 1, while the Key order
    // puts it after 9.
    case SDLK_0:
      return Key::Num0;
    case SDLK_F11:
      return Key::F11;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    default:
      break;
  }
  // SDL's codes for 1 to 9 and a to z are consecutive, as the Key values must be: SDLK_c is 2 past
  // SDLK_a and becomes Key::A + 2.
  if (code >= SDLK_1 && code <= SDLK_9) return Key(int(Key::Num1) + (code - SDLK_1));
  if (code >= SDLK_a && code <= SDLK_z) return Key(int(Key::A) + (code - SDLK_a));
  return std::nullopt;
}

// SDL counts left, middle, right as 1, 2, 3; here right is 1 and middle 2. Other buttons give -1,
// which ApplyMouseButton discards.
int ButtonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

bool Ended(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace

std::string_view KeyName(Key key) { return key == Key::Count ? std::string_view("?") : kKeyNames[size_t(key)]; }

std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return Key(i);
  return std::nullopt;
}

// One queued change. The kind decides which fields count: `phase` for touches, `down` for keys and
// mouse buttons, and just `position` for mouse moves. Events are built by position in braces, so
// the order of the fields matters.
struct InputSystem::Event {
  enum class Kind { Touch, Key, MouseMove, MouseButton } kind;
  int id = 0;  // finger, key or mouse button
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
  bool down = false;
};

// Progress through a script: `next` is the first event not yet queued, and `drags` holds those
// whose finger is still down. Event and drag times count from `start`, which is in the engine's
// unscaled time.
struct InputSystem::ScriptPlayback {
  struct Drag {
    int fingerId;
    Vec2 from, to;  // reference pixels
    double start, duration;
    bool justBegan = true;  // its first frame shows the finger going down, unmoved
  };
  InputScript script;
  double start = 0;
  size_t next = 0;
  std::vector<Drag> drags;
};

InputSystem::InputSystem(InputSettings settings) : settings_(settings) { LiveInputs().push_back(this); }

// Removes itself by value, so systems may go in any order; if the newest goes, the one before it
// becomes current again.
InputSystem::~InputSystem() { std::erase(LiveInputs(), this); }

InputSystem* InputSystem::Current() { return LiveInputs().empty() ? nullptr : LiveInputs().back(); }

// ---- frame ----

void InputSystem::OnInput() {
  Engine& engine = Engine::Current();
  // Must come first, or the changes applied below would be wiped before the game sees them. Script
  // events are queued ahead of this frame's SDL events, and unscaled time keeps a script's pace
  // independent of timeScale.
  BeginFrame();
  if (script_) PlayScript(engine.time().unscaledTime);
  PollSdl(engine);
  ApplyQueued();
}

// Each scene starts from the configured default, whatever the one before it left in multiTouch.
void InputSystem::OnSceneLoading(const std::string&) { settings_.multiTouch = settings_.sceneMultiTouch; }

// A lifted touch stays listed for the whole frame in which it ended and goes here. The others
// count as stationary until an event moves them, with this frame's delta measured from frameStart.
void InputSystem::BeginFrame() {
  std::erase_if(touches_, [](const TouchState& t) { return Ended(t.touch.phase); });
  for (TouchState& t : touches_) {
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = {};
    t.frameStart = t.touch.position;
  }
  for (ButtonState& k : keys_) k.down = k.up = false;
  for (ButtonState& b : mouseButtons_) b.down = b.up = false;
}

void InputSystem::ApplyQueued() {
  // Stops at the first refused event and does not skip it, so order is kept across fingers, keys
  // and buttons. A tap queued at once applies its Began now; its Ended is refused and leads the
  // queue in the next frame.
  size_t applied = 0;
  while (applied < queue_.size() && Apply(queue_[applied])) ++applied;
  // The rest waits for the next frame, in order.
  queue_.erase(queue_.begin(), queue_.begin() + long(applied));
}

// False means "not in this frame": the event stays queued. Events without effect must return true,
// or they would block those behind them.
bool InputSystem::Apply(const Event& e) {
  switch (e.kind) {
    case Event::Kind::Touch:
      return ApplyTouch(e.id, e.position, e.phase, false);
    case Event::Kind::Key:
      return ApplyButton(keys_[e.id], e.down);
    case Event::Kind::MouseButton:
      return ApplyMouseButton(e.id, e.down, e.position);
    case Event::Kind::MouseMove:
      mousePosition_ = e.position;
      // A drag with the left button moves finger 0, unless a real finger is holding that button;
      // -1 means none is.
      if (settings_.mouseAsTouch && mouseButtons_[0].held && touchDrivingMouse_ < 0)
        return ApplyTouch(0, e.position, TouchPhase::Moved, true);
      return true;
  }
  return true;
}

// Lets a button change at most once a frame, so `down` and `up` are not both set. Press, release
// and press queued together take effect in three successive frames. A press while held, or a
// release while up, is used up without effect.
bool InputSystem::ApplyButton(ButtonState& b, bool down) {
  if (down) {
    if (b.up) return false;  // released this frame: press again next frame
    if (b.held) return true;
    b.held = b.down = true;
  } else {
    if (b.down) return false;  // pressed this frame: release next frame
    if (!b.held) return true;
    b.held = false;
    b.up = true;
  }
  return true;
}

bool InputSystem::ApplyMouseButton(int button, bool down, Vec2 pos) {
  if (button < 0 || button >= 3) return true;
  ButtonState& b = mouseButtons_[button];
  // Same test as in ApplyButton, made before the position is stored, so an event that has to wait
  // does not move the mouse early.
  if ((down && b.up) || (!down && b.down)) return false;
  mousePosition_ = pos;
  // Read before ApplyButton changes `held`. A repeated press or release must not begin or end the
  // touch that stands for the left button.
  const bool changes = down != b.held;
  ApplyButton(b, down);
  if (changes && button == 0 && settings_.mouseAsTouch && touchDrivingMouse_ < 0)
    ApplyTouch(0, pos, down ? TouchPhase::Began : TouchPhase::Ended, true);
  return true;
}

// Lifts are handled first, then new fingers, then moves. `fromMouse` marks a touch made from the
// mouse, which must not press the mouse button in turn.
bool InputSystem::ApplyTouch(int fingerId, Vec2 pos, TouchPhase phase, bool fromMouse) {
  TouchState* t = FindTouch(fingerId);
  if (Ended(phase)) {
    // The finger is unknown or already lifted: nothing to do, and the event is used up.
    if (!t || Ended(t->touch.phase)) return true;
    if (t->touch.phase == TouchPhase::Began) return false;  // let the frame see it down first
    t->touch.position = pos;
    // Measured from the start of the frame, so several moves add up: 10 to 12 to 15 gives 5, not
    // 3.
    t->touch.deltaPosition = pos - t->frameStart;
    t->touch.phase = phase;
    // The finger that pressed the left button also releases it, and the button is then free for
    // another finger or the mouse.
    if (touchDrivingMouse_ == fingerId) {
      touchDrivingMouse_ = -1;
      mousePosition_ = pos;
      ApplyButton(mouseButtons_[0], false);
    }
    return true;
  }
  if (t && Ended(t->touch.phase)) return false;  // lifted this frame: down again next frame
  // Any phase other than a lift starts an unknown finger, so even a Moved one shows up as Began
  // first.
  if (!t) {
    // With multi-touch off, a finger that lands while another visible touch is listed is marked
    // hidden. The mark stays until it lifts, so it does not take over when the first finger goes.
    bool othersSeen = std::any_of(touches_.begin(), touches_.end(), [](const TouchState& o) { return !o.hidden; });
    TouchState fresh;
    fresh.touch = {fingerId, pos, {}, TouchPhase::Began};
    fresh.frameStart = pos;
    fresh.hidden = !settings_.multiTouch && othersSeen;
    fresh.fromMouse = fromMouse;
    touches_.push_back(fresh);
    // The first visible real finger also acts as the left button, unless the mouse or another
    // finger already holds it.
    if (!fromMouse && !fresh.hidden && touchDrivingMouse_ < 0 && !mouseButtons_[0].held) {
      touchDrivingMouse_ = fingerId;
      mousePosition_ = pos;
      ApplyButton(mouseButtons_[0], true);
    }
    return true;
  }
  t->touch.position = pos;
  t->touch.deltaPosition = pos - t->frameStart;
  // Began lasts the whole frame even if the finger moves, so the game cannot miss it. An event at
  // the frame's starting position leaves a stationary touch stationary.
  if (t->touch.phase != TouchPhase::Began && pos != t->frameStart) t->touch.phase = TouchPhase::Moved;
  if (touchDrivingMouse_ == fingerId) mousePosition_ = pos;
  return true;
}

// The pointer goes into touches_ and is invalid once a touch is added or removed.
InputSystem::TouchState* InputSystem::FindTouch(int fingerId) {
  for (TouchState& t : touches_)
    if (t.touch.fingerId == fingerId) return &t;
  return nullptr;
}

// ---- SDL ----

Vec2 InputSystem::WindowToScreen(Vec2 p) {
  // Window y runs down from the top, screen y up from the bottom of the game area. With an area at
  // (100,50) and 600 high, window (150,80) becomes (50,570). Without a working renderer the whole
  // screen size is used.
  Renderer* r = Renderer::Current();
  if (!r || !r->ok()) return {p.x, ScreenSize().y - p.y};
  SDL_Rect area = r->gameArea();
  return {p.x - float(area.x), float(area.h) - (p.y - float(area.y))};
}

void InputSystem::ApplyWindowEvent(Engine& engine, uint8_t event) {
  switch (event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      engine.SetApplicationFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      engine.SetApplicationFocus(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      engine.SetApplicationPaused(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      engine.SetApplicationPaused(false);
      break;
    default:
      break;
  }
}

void InputSystem::PollSdl(Engine& engine) {
  // SDL's events may not have been started; scripted and injected input works without them.
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        ApplyWindowEvent(engine, e.window.event);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        engine.SetApplicationPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        engine.SetApplicationPaused(false);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        auto key = KeyFromSdl(e.key.keysym.sym);
        if (!key) break;
        bool down = e.type == SDL_KEYDOWN;
        // Fullscreen switches at once while polling; the key is queued as well, so the game still
        // sees F11.
        if (*key == Key::F11 && down)
          if (Renderer* r = Renderer::Current()) r->ToggleFullscreen();
        queue_.push_back({Event::Kind::Key, int(*key), {}, {}, down});
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger; it arrives as a touch
        queue_.push_back({Event::Kind::MouseMove, 0, WindowToScreen({float(e.motion.x), float(e.motion.y)})});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        queue_.push_back({Event::Kind::MouseButton,
                          ButtonFromSdl(e.button.button),
                          WindowToScreen({float(e.button.x), float(e.button.y)}),
                          {},
                          e.type == SDL_MOUSEBUTTONDOWN});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int w = 0, h = 0;
        // SDL gives finger positions as fractions of the window, so they are scaled to its size
        // before the conversion.
        if (Renderer* r = Renderer::Current(); r && r->window()) SDL_GetWindowSize(r->window(), &w, &h);
        Vec2 pos = WindowToScreen({e.tfinger.x * float(w), e.tfinger.y * float(h)});
        int64_t sdlId = e.tfinger.fingerId;
        // SDL's finger ids can be any 64-bit number; each finger gets the smallest free number
        // from 0 up for as long as it is down.
        auto known = std::find_if(sdlFingers_.begin(), sdlFingers_.end(), [&](auto& f) { return f.first == sdlId; });
        int id = 0;
        if (known != sdlFingers_.end()) {
          id = known->second;
        } else {
          // A lifted finger loses its entry when the lift is read, but its touch may still be
          // listed. Checking both keeps a new finger from taking over that touch: with 0 just
          // lifted and 1 down, it gets 2.
          auto taken = [&](int candidate) {
            return std::any_of(sdlFingers_.begin(), sdlFingers_.end(),
                               [&](auto& f) { return f.second == candidate; }) ||
                   FindTouch(candidate) != nullptr;
          };
          while (taken(id)) ++id;
          sdlFingers_.push_back({sdlId, id});
          // push_back may move the elements, so the iterator is set anew for the erase below.
          known = sdlFingers_.end() - 1;
        }
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        if (phase == TouchPhase::Ended) sdlFingers_.erase(known);
        queue_.push_back({Event::Kind::Touch, id, pos, phase});
        break;
      }
      default:
        break;
    }
  }
}

// ---- injection and scripts ----

void InputSystem::InjectTouch(int fingerId, Vec2 screenPos, TouchPhase phase) {
  // Takes the same queue as real input, so the rule of one change a frame holds here too. The
  // position is already in screen coordinates.
  queue_.push_back({Event::Kind::Touch, fingerId, screenPos, phase});
}

void InputSystem::InjectKey(Key key, bool down) {
  assert(key != Key::Count);
  queue_.push_back({Event::Kind::Key, int(key), {}, {}, down});
}

void InputSystem::InjectMouse(Vec2 screenPos, int button, bool down) {
  // A negative button means a plain move, and `down` is then ignored.
  if (button < 0)
    InjectMouseMove(screenPos);
  else
    InjectMouseButton(button, down, screenPos);
}

void InputSystem::InjectMouseMove(Vec2 screenPos) { queue_.push_back({Event::Kind::MouseMove, 0, screenPos}); }

void InputSystem::InjectMouseButton(int button, bool down, Vec2 screenPos) {
  queue_.push_back({Event::Kind::MouseButton, button, screenPos, {}, down});
}

void InputSystem::Play(InputScript script) {
  // Replaces a running script together with its open drags. Event times count from now, or from 0
  // if there is no engine yet.
  script_ = std::make_unique<ScriptPlayback>();
  script_->script = std::move(script);
  script_->start = Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0;
}

// True once every event is queued and every drag has sent its lift; the last of them may still
// wait in queue_ for the next frame.
bool InputSystem::scriptFinished() const {
  return !script_ || (script_->next >= script_->script.events().size() && script_->drags.empty());
}

// Queues whatever is due at `now` and moves the open drags on. Called with script_ set.
void InputSystem::PlayScript(double now) {
  ScriptPlayback& p = *script_;
  const double t = now - p.start;
  const Vec2 screen = ScreenSize();
  // Converted with the current screen size on each call, so a drag follows a change of size.
  auto at = [&](Vec2 reference) { return ReferenceToScreen(reference, screen); };
  auto touch = [&](int finger, Vec2 reference, TouchPhase phase) {
    queue_.push_back({Event::Kind::Touch, finger, at(reference), phase});
  };
  auto key = [&](Key k, bool down) { queue_.push_back({Event::Kind::Key, int(k), {}, {}, down}); };
  using Kind = InputScript::Event::Kind;
  const auto& events = p.script.events();
  // Events must be in time order, as the loop stops at the first later one. The small tolerance
  // covers rounding in summed frame times: an event at 0.3 still runs when t is 0.29999999.
  for (; p.next < events.size() && events[p.next].time <= t + 1e-6; ++p.next) {
    const InputScript::Event& e = events[p.next];
    switch (e.kind) {
      case Kind::Tap:
        // Both are queued now, but ApplyTouch holds the lift back, so the finger is down for one
        // frame and lifted in the next.
        touch(e.fingerId, e.position, TouchPhase::Began);
        touch(e.fingerId, e.position, TouchPhase::Ended);
        break;
      case Kind::Down:
        touch(e.fingerId, e.position, TouchPhase::Began);
        break;
      case Kind::Move:
        touch(e.fingerId, e.position, TouchPhase::Moved);
        break;
      case Kind::Up:
        touch(e.fingerId, e.position, TouchPhase::Ended);
        break;
      case Kind::Key:
        key(e.key, true);
        key(e.key, false);
        break;
      case Kind::KeyDown:
        key(e.key, true);
        break;
      case Kind::KeyUp:
        key(e.key, false);
        break;
      case Kind::Drag:
        touch(e.fingerId, e.position, TouchPhase::Began);
        // The drag is already visited below in this same call, which is what justBegan is for.
        p.drags.push_back({e.fingerId, e.position, e.to, e.time, e.duration});
        break;
    }
  }
  // The test also does the work: it queues each drag's next move and returns true when the drag is
  // over.
  std::erase_if(p.drags, [&](ScriptPlayback::Drag& d) {
    // Clears the flag and skips the first frame. A drag without duration does not wait: it moves
    // to its end and lifts at once.
    if (std::exchange(d.justBegan, false) && d.duration > 0) return false;
    // A drag from 1.0 lasting 0.5 is halfway at t=1.25. A late frame is clamped to 1, so the
    // finger lands exactly on the end point before it lifts.
    double progress = d.duration > 0 ? std::clamp((t - d.start) / d.duration, 0.0, 1.0) : 1.0;
    touch(d.fingerId, Vec2::Lerp(d.from, d.to, float(progress)), TouchPhase::Moved);
    if (progress < 1.0) return false;
    touch(d.fingerId, d.to, TouchPhase::Ended);
    return true;
  });
}

// ---- state ----

std::vector<const InputSystem::TouchState*> InputSystem::VisibleTouches() const {
  // The pointers go into touches_, so they hold just until the list changes.
  std::vector<const TouchState*> out;
  for (const TouchState& t : touches_)
    if (settings_.multiTouch || !t.hidden) out.push_back(&t);
  // Fingers that landed while multi-touch was on are not marked hidden; after it is turned off,
  // just the first of them is reported.
  if (!settings_.multiTouch && out.size() > 1) out.resize(1);
  return out;
}

int InputSystem::touchCount() const { return int(VisibleTouches().size()); }

Touch InputSystem::GetTouch(int index) const {
  auto visible = VisibleTouches();
  // A bad index stops a debug build; with asserts compiled out, the caller gets a default Touch.
  assert(index >= 0 && index < int(visible.size()) && "GetTouch index out of range");
  if (index < 0 || index >= int(visible.size())) return {};
  return visible[size_t(index)]->touch;
}

// Buttons outside 0 to 2 read as not held, here and in the two queries below, so the array is not
// read past its end.
bool InputSystem::GetMouseButton(int button) const { return button >= 0 && button < 3 && mouseButtons_[button].held; }
bool InputSystem::GetMouseButtonDown(int button) const {
  return button >= 0 && button < 3 && mouseButtons_[button].down;
}
bool InputSystem::GetMouseButtonUp(int button) const { return button >= 0 && button < 3 && mouseButtons_[button].up; }
// Key::Count is a number of keys and not a key, so the three key queries answer false for it.
bool InputSystem::GetKey(Key key) const { return key != Key::Count && keys_[int(key)].held; }
bool InputSystem::GetKeyDown(Key key) const { return key != Key::Count && keys_[int(key)].down; }
bool InputSystem::GetKeyUp(Key key) const { return key != Key::Count && keys_[int(key)].up; }

// ---- facade ----

int Input::touchCount() {
  // As in the calls below, the current system is looked up each time and may be null; the answer
  // is then "no input": zero, false or a default value.
  auto* s = InputSystem::Current();
  return s ? s->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
  auto* s = InputSystem::Current();
  return s ? s->GetTouch(index) : Touch{};
}
bool Input::multiTouchEnabled() {
  auto* s = InputSystem::Current();
  return s && s->multiTouchEnabled();
}
void Input::SetMultiTouchEnabled(bool enabled) {
  // Without a live system the setting is dropped, not kept for a later one.
  if (auto* s = InputSystem::Current()) s->SetMultiTouchEnabled(enabled);
}
Vec2 Input::mousePosition() {
  auto* s = InputSystem::Current();
  return s ? s->mousePosition() : Vec2{};
}
bool Input::GetMouseButton(int b) {
  auto* s = InputSystem::Current();
  return s && s->GetMouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
  auto* s = InputSystem::Current();
  return s && s->GetMouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
  auto* s = InputSystem::Current();
  return s && s->GetMouseButtonUp(b);
}
bool Input::GetKey(Key k) {
  auto* s = InputSystem::Current();
  return s && s->GetKey(k);
}
bool Input::GetKeyDown(Key k) {
  auto* s = InputSystem::Current();
  return s && s->GetKeyDown(k);
}
bool Input::GetKeyUp(Key k) {
  auto* s = InputSystem::Current();
  return s && s->GetKeyUp(k);
}

}  // namespace engine
