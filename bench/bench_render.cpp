// One headless frame at 1080 x 1920: 500 rotated, tinted sprites over four
// textures, and (when the UI is built in) 100 text labels on a canvas.
// Each frame ends with a one-pixel read-back so llvmpipe has really drawn it.
// The argument is the sprites' size in hundredths of a world unit: 50 covers
// the screen about twice over (a busy scene), 128 about fifteen times.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/resources/resources.h"
#ifdef CLOUDHOP_BENCH_WITH_UI
#include "platform/ui/ui.h"
#endif

namespace {

using namespace engine;

constexpr float kFrameBudgetMs = 1000.0f / 60.0f;

std::shared_ptr<Texture> Disc(uint32_t rgb) {
  constexpr int kSize = 128;
  std::vector<uint8_t> px(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float dx = x - 63.5f, dy = y - 63.5f;
      uint8_t* p = &px[(y * kSize + x) * 4];
      p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb);
      p[3] = dx * dx + dy * dy < 60 * 60 ? 255 : 0;
    }
  return Texture::FromRGBA(kSize, kSize, px.data());
}

struct Scene {
  Engine engine;
  Renderer* renderer;

  explicit Scene(int sprites, float worldSize = 0.5f)
      : renderer(&engine.AddSystem<Renderer>(WindowSettings{.width = 1080, .height = 1920, .headless = true})) {
    GameObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    AddSprites(sprites, worldSize);
  }

  void AddSprites(int count, float worldSize) {
    const std::shared_ptr<Texture> textures[] = {Disc(0xFF6B6B), Disc(0x2EC4B6), Disc(0xFFD23F), Disc(0x9B6BFF)};
    for (int i = 0; i < count; ++i) {
      GameObject* o = engine.CreateObject("sprite");
      o->transform().SetPosition({float(i % 20) * 0.28f - 2.7f, float(i / 20) * 0.4f - 4.8f, 0});
      o->transform().SetRotation(float(i * 7 % 360));
      auto* s = o->AddComponent<SpriteRenderer>(textures[i % 4]);
      s->sortingOrder = i % 4;  // each texture in its own order, as scenes usually group them
      s->color = Color(1, 1, 1, 0.9f);
      s->pixelsPerUnit = 128 / worldSize;
    }
  }

#ifdef CLOUDHOP_BENCH_WITH_UI
  void AddLabels() {
    GameObject* canvas = CreateUiObject("Canvas", nullptr, engine);
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 100; ++i) {
      GameObject* o = CreateUiObject("label", canvas, engine);
      auto* rt = AsRectTransform(&o->transform());
      rt->SetAnchors({0, 1}, {0, 1});
      rt->SetPivot({0, 1});
      rt->SetSizeDelta({250, 70});
      rt->SetAnchoredPosition({float(i % 4) * 270 + 10, -float(i / 4) * 76 - 10});
      TextSettings settings;
      settings.fontSize = 40;
      o->AddComponent<Text>("Label " + std::to_string(i), settings);
    }
  }
#endif

  void Frame() {
    renderer->RedrawNextFrame();  // a still scene is not drawn again; here every frame is
    engine.Step(1.0f / 60.0f);
    uint8_t pixel[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer->native(), &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
    benchmark::DoNotOptimize(pixel[0]);
  }
};

void RunFrames(benchmark::State& state, Scene& scene) {
  if (!scene.renderer->ok()) {
    state.SkipWithError(scene.renderer->error().c_str());
    return;
  }
  for (int i = 0; i < 5; ++i) scene.Frame();  // textures uploaded, caches warm
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    scene.Frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double ms = seconds * 1000.0 / double(state.iterations());
  state.counters["frame_ms"] = ms;
  state.counters["share_of_16.7ms"] = ms / kFrameBudgetMs;
  state.counters["draw_calls"] = scene.renderer->drawCallsLastFrame();
  state.SetLabel(scene.renderer->backendName());
}

void BM_EmptyFrame(benchmark::State& state) {
  Scene scene(0);
  RunFrames(state, scene);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_Frame500Sprites(benchmark::State& state) {
  Log::SetEcho(false);
  Scene scene(500, float(state.range(0)) / 100);
  RunFrames(state, scene);
}
BENCHMARK(BM_Frame500Sprites)->Arg(50)->Arg(128)->Unit(benchmark::kMillisecond);

#ifdef CLOUDHOP_BENCH_WITH_UI
void BM_Frame500SpritesAnd100Labels(benchmark::State& state) {
  Log::SetEcho(false);
  Scene scene(500, float(state.range(0)) / 100);
  scene.AddLabels();
  RunFrames(state, scene);
}
BENCHMARK(BM_Frame500SpritesAnd100Labels)->Arg(50)->Unit(benchmark::kMillisecond);
#endif

// 200 sprites of 20 small pictures loaded by name (saved as PNG files first),
// one after another at the same sorting order, as a canvas of icons is.
void BM_Frame200SmallPictures(benchmark::State& state) {
  Log::SetEcho(false);
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "cloudhop-bench-pictures";
  std::filesystem::create_directories(root / "Icons");
  Resources::SetRoot(root);
  {
    Scene scene(0);
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int i = 0; i < 20; ++i) {
      Pixels p = Disc(uint32_t(0x302010 * (i + 1)))->ReadPixels();
      SDL_Surface* s =
          SDL_CreateRGBSurfaceWithFormatFrom(p.rgba.data(), p.width, p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32);
      const std::string name = "Icons/icon" + std::to_string(i);
      IMG_SavePNG(s, (root / (name + ".png")).c_str());
      SDL_FreeSurface(s);
      pictures.push_back(Texture::Load(name));
    }
    for (int i = 0; i < 200; ++i) {
      GameObject* o = scene.engine.CreateObject("icon");
      o->transform().SetPosition({float(i % 10) * 0.55f - 2.5f, float(i / 10) * 0.5f - 4.7f, 0});
      o->transform().SetRotation(float(i * 11 % 360));
      o->AddComponent<SpriteRenderer>(pictures[size_t(i % 20)])->pixelsPerUnit = 128 / 0.5f;
    }
    RunFrames(state, scene);
  }
  Resources::SetRoot({});
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_Frame200SmallPictures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
