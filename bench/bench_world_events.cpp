// Cost of finding what is under a finger in a busy world: 500 sprites and
// 200 colliders spread over the view, tested with the UI at one point (each
// finger is tested once a frame it moves). Half the sprites test their
// picture's alpha.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui.h"
#include "platform/world_events/world_raycaster.h"

namespace {

using namespace engine;

struct BusyWorld {
  Engine engine;
  UiSystem& ui = engine.AddSystem<UiSystem>();
  EventSystem& events = engine.AddSystem<EventSystem>();
  PhysicsWorld& physics = engine.AddSystem<PhysicsWorld>();

  BusyWorld() {
    ui.SetScreenSizeOverride(Vec2{1080, 1920});
    GameObject* camera = engine.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    camera->AddComponent<WorldRaycaster>();
    std::vector<uint8_t> rgba(64 * 64 * 4, 255);
    auto picture = Texture::FromRGBA(64, 64, rgba.data(), "bench");
    RandomSource random(7);
    for (int i = 0; i < 500; ++i) {
      GameObject* o = engine.CreateObject("sprite");
      o->transform().SetPosition({random.Range(-2.8f, 2.8f), random.Range(-5.0f, 5.0f), 0});
      auto* s = o->AddComponent<SpriteRenderer>(picture);
      s->pixelsPerUnit = 64;
      s->sortingOrder = i % 7;
      s->alphaHitTestMinimumThreshold = i % 2 ? 0.5f : 0;
    }
    for (int i = 0; i < 200; ++i) {
      GameObject* o = engine.CreateObject("collider");
      o->transform().SetPosition({random.Range(-2.8f, 2.8f), random.Range(-5.0f, 5.0f), 0});
      o->AddComponent<BoxCollider2D>(Vec2{1, 1});
    }
    GameObject* canvas = CreateUiObject("Canvas", nullptr, engine);
    canvas->AddComponent<Canvas>();
    ui.LayoutNow();
  }
};

void BM_HitTest500Sprites200Colliders(benchmark::State& state) {
  BusyWorld world;
  size_t hits = 0;
  for (auto _ : state) {
    std::vector<RaycastResult> found = world.events.RaycastAll({540, 960});
    hits = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["objects_hit"] = double(hits);
}
BENCHMARK(BM_HitTest500Sprites200Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
