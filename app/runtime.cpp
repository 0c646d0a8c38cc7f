#include "app/runtime.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/canvas_world.h"

namespace cloudhop {
namespace {

// Playback follows the game clock when no device plays, so a sound's end is
// seen on the frame it happens. It advances first in the frame, before any
// game code looks at its sources.
class AudioClockSystem : public engine::EngineSystem {
 public:
  explicit AudioClockSystem(engine::AudioOutput& output) : output_(output) {}
  int order() const override { return -2000; }
  void OnInput() override { output_.Advance(engine::Engine::Current().time().unscaledDeltaTime); }

 private:
  engine::AudioOutput& output_;
};

}  // namespace

Runtime::Runtime(engine::Engine& engine, const RuntimeSettings& settings) {
  prefs_ = settings.inMemoryPrefs
               ? engine::PrefsStore::InMemory()
               : engine::PrefsStore::Open(engine::DataDirectory(settings.dataDir.string()) / "prefs.db");
  engine::Prefs::Use(prefs_.get());
  mixer_ = std::make_unique<engine::AudioMixer>();
  output_ = std::make_unique<engine::AudioOutput>(*mixer_, engine::AudioOutputSettings{.mute = settings.mute});
  engine::Audio::SetCurrent(mixer_.get());
  engine.AddSystem<AudioClockSystem>(*output_);
  // Bodies and triggers under a canvas simulate in world units, where they are seen.
  engine.AddSystem<engine::PhysicsWorld>().SetObjectSpace(engine::CanvasToWorld);
  engine.AddSystem<engine::TweenSystem>();
}

Runtime::~Runtime() {
  engine::Audio::SetCurrent(nullptr);
  engine::Prefs::Use(nullptr);
}

}  // namespace cloudhop
