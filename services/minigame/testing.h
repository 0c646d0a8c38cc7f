#pragma once
// The test world every minigame's tests start from: a headless engine with
// input, UI events, tweens, the audio service on a virtual device and
// in-memory preferences; a fake menu scene that counts its loads; and the
// shell link reset when it goes. Without a renderer the screen is the
// 1080 x 1920 reference, so canvas units are screen points.
//
//   struct MyWorld : cloudhop::testing::MinigameWorld { ... what is particular to the game ... };
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/input/testing.h"
#include "platform/ui/ui.h"
#include "services/audio/testing.h"
#include "services/minigame/minigame_link.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop::testing {

class MinigameWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // A test may link the shell before the world is made; the world unlinks it when it goes.
  MinigameWorld() {
    e.RegisterScene(std::string(kMainMenuScene), [this](engine::Scene&) { ++menuLoads; });
  }
  ~MinigameWorld() { minigame::Shell() = {}; }
  MinigameWorld(const MinigameWorld&) = delete;
  MinigameWorld& operator=(const MinigameWorld&) = delete;

  AudioWorld world;
  engine::Engine& e = world.engine;
  engine::InputSystem& input = e.AddSystem<engine::InputSystem>();
  engine::UiSystem& ui = engine::UiSystem::Ensure(e);
  engine::EventSystem& events = engine::EventSystem::Ensure(e);
  AudioManager* audio = world.AddAudioManager();
  int menuLoads = 0;     // loads of the fake menu
  int backPresses = 0;   // back presses made by PressBack
  float frame = kFrame;  // seconds each step of the helpers takes

  void Frames(int n) { engine::testing::StepFrames(e, n, frame); }
  void Seconds(float s) { Frames(static_cast<int>(s / frame + 0.5f)); }
  // Steps until `done` holds (checked before each frame); false after `limit` seconds.
  template <class F>
  bool Until(F done, float limit) {
    for (float t = 0; t < limit; t += frame) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  // The screen point at the middle of the object's rectangle, through its canvas's camera.
  static engine::Vec2 Centre(engine::GameObject& object) {
    auto c = engine::EnsureRectTransform(object).GetWorldCorners();
    const engine::Vec3 middle = (c[0] + c[2]) * 0.5f;
    const engine::Canvas* canvas = engine::FindCanvas(object);
    return canvas ? canvas->WorldToScreen(middle) : middle.xy();
  }
  // The first active object of that name, or nullptr.
  engine::GameObject* Object(std::string_view name) {
    engine::GameObject* found = e.Find(name);
    return found && found->activeInHierarchy() ? found : nullptr;
  }
  // A finger tap on the object's centre (two frames); false when no such object shows.
  bool TapObject(std::string_view name) {
    engine::GameObject* object = Object(name);
    if (!object) return false;
    engine::testing::Tap(e, Centre(*object), 0, frame);
    return true;
  }
  bool DragObject(std::string_view name, engine::Vec2 to, float seconds) {
    engine::GameObject* object = Object(name);
    if (!object) return false;
    engine::testing::Drag(e, Centre(*object), to, seconds, 0, frame);
    return true;
  }
  // The back key, down for one frame, through the shell's path when it is linked.
  void PressBack() {
    input.InjectKey(engine::Key::Escape, true);
    Frames(1);
    input.InjectKey(engine::Key::Escape, false);
    Frames(1);
    ++backPresses;
  }
  // After home was reached: the scene again, as the menu's row opens it.
  void ComeBack(std::string_view scene) {
    if (menuLoads == 0) return;
    menuLoads = 0;
    e.LoadScene(std::string(scene));
    Frames(2);
  }

  // A storm of fingers over the screen, frame after frame. Each finger that
  // is up presses at a random point by chance `press`; each one down lifts by
  // chance `lift` (the lift a cancel by chance `cancel`), else moves (up to
  // `step` each way, 0: anywhere). With `anyOrder` each finger instead gets,
  // by chance `press`, a phase drawn at random (a move or a lift with no
  // press before it, a second press). The back key is pressed in one frame
  // in `backOneIn` (0: never). Fingers land in `area` from the screen's
  // origin. Every finger is lifted at the end.
  struct Storm {
    uint64_t seed = 1;
    int frames = 1200;
    int fingers = 3;
    float press = 0.3f, lift = 0.3f, step = 0;
    float cancel = 0;
    int backOneIn = 0;
    bool anyOrder = false;
    engine::Vec2 area{1080, 1920};
  };
  // `beforeFrame` runs before each frame of the storm, with its number.
  void FingerStorm(const Storm& storm, const std::function<void(int frame)>& beforeFrame = {}) {
    engine::RandomSource random(storm.seed);
    std::vector<StormFinger> fingers(static_cast<size_t>(storm.fingers));
    for (int frameNo = 0; frameNo < storm.frames; ++frameNo) {
      if (beforeFrame) beforeFrame(frameNo);
      if (storm.backOneIn > 0 && random.Range(0, storm.backOneIn) == 0) PressBack();
      for (size_t f = 0; f < fingers.size(); ++f) {
        const std::optional<engine::TouchPhase> phase = NextTouch(storm, random, fingers[f]);
        if (phase) input.InjectTouch(static_cast<int>(f), fingers[f].at, *phase);
      }
      Frames(1);
    }
    for (size_t f = 0; f < fingers.size(); ++f)
      if (fingers[f].down || storm.anyOrder)
        input.InjectTouch(static_cast<int>(f), fingers[f].at, engine::TouchPhase::Ended);
    Frames(2);
  }

  // Sounds started with this clip on the audio service and not yet ended.
  int Playing(const engine::AudioClipPtr& clip) const {
    int n = 0;
    for (const auto& s : audio->fxSources())
      if (s && clip && s->clip() == clip) ++n;
    return n;
  }
  // The clip the music source plays now (nullptr when none).
  engine::AudioClipPtr Music() const {
    AudioSource* music = audio->musicSource();
    return music && music->isPlaying() ? music->clip() : nullptr;
  }

 private:
  struct StormFinger {
    engine::Vec2 at;
    bool down = false;
  };
  // The finger's touch in this frame of a storm, if it makes one.
  static std::optional<engine::TouchPhase> NextTouch(const Storm& storm, engine::RandomSource& random,
                                                     StormFinger& finger) {
    const auto anywhere = [&] {
      return engine::Vec2{random.Range(0.0f, storm.area.x), random.Range(0.0f, storm.area.y)};
    };
    std::optional<engine::TouchPhase> phase;
    if (storm.anyOrder || !finger.down) {
      if (random.Value() >= storm.press) return std::nullopt;
      phase = storm.anyOrder
                  ? std::array{engine::TouchPhase::Began, engine::TouchPhase::Moved, engine::TouchPhase::Moved,
                               engine::TouchPhase::Ended}[size_t(random.Range(0, 4))]
                  : engine::TouchPhase::Began;
      finger.at = anywhere();
    } else if (random.Value() < storm.lift) {
      phase =
          storm.cancel > 0 && random.Value() < storm.cancel ? engine::TouchPhase::Canceled : engine::TouchPhase::Ended;
    } else {
      phase = engine::TouchPhase::Moved;
      const float s = storm.step;
      finger.at = s > 0 ? finger.at + engine::Vec2{random.Range(-s, s), random.Range(-s, s)} : anywhere();
    }
    finger.down = *phase != engine::TouchPhase::Ended && *phase != engine::TouchPhase::Canceled;
    return phase;
  }
};

}  // namespace cloudhop::testing
