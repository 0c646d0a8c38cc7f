// Cost of the UI each frame: laying out 200 rectangles held by layout groups,
// and turning them into draw commands. "frame_%" is the part of a 60 Hz
// frame (16.7 ms) one iteration takes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace {

using namespace engine;

constexpr double kFrameSeconds = 1.0 / 60.0;

// Runs `body` as the timed loop and reports its share of a frame, in percent.
template <class F>
void RunWithShare(benchmark::State& state, F&& body) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["frame_%"] = 100.0 * seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
}

RectTransform& Rt(GameObject* o) { return *AsRectTransform(&o->transform()); }

struct Scene200 {
  Engine engine;
  UiSystem& ui = engine.AddSystem<UiSystem>();
  GameObject* canvas = nullptr;
  int rects = 0;

  GameObject* Rect(GameObject* parent, Vec2 size) {
    GameObject* o = CreateUiObject("r", parent, engine);
    Rt(o).SetSizeDelta(size);
    o->AddComponent<Image>();
    ++rects;
    return o;
  }

  // A column of 10 rows of 9 boxes (100 rectangles), and a 4-column grid of 100 cards.
  Scene200() {
    Log::SetEcho(false);
    ui.SetScreenSizeOverride(Vec2{1080, 1920});
    canvas = CreateUiObject("canvas", nullptr, engine);
    canvas->AddComponent<Canvas>();

    GameObject* column = Rect(canvas, {1000, 900});
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->padding = {10, 10, 10, 10};
    v->spacing = 8;
    v->childControlWidth = v->childControlHeight = true;
    for (int r = 0; r < 10; ++r) {
      GameObject* row = Rect(column, {100, 80});
      auto* h = row->AddComponent<HorizontalLayoutGroup>();
      h->spacing = 6;
      h->childAlignment = TextAnchor::MiddleCenter;
      h->childControlWidth = true;
      for (int i = 0; i < 8 + (r == 0 ? 1 : 0); ++i)
        Rect(row, {40, 40})->AddComponent<LayoutElement>()->flexibleWidth = 1;
    }
    // 1 + 10 + 81 = 92 so far; the grid brings it to 200.
    GameObject* grid = Rect(canvas, {1000, 900});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 4;
    g->cellSize = {200, 60};
    g->spacing = {10, 10};
    g->childAlignment = TextAnchor::UpperCenter;
    while (rects < 200) Rect(grid, {10, 10});
    ui.LayoutNow(true);
  }
};

// Every group lays its children out again (what a screen full of changes costs).
void BM_Layout200RectsEveryGroupChanged(benchmark::State& state) {
  Scene200 s;
  RunWithShare(state, [&] { s.ui.LayoutNow(true); });
  state.counters["rects"] = s.rects;
}
BENCHMARK(BM_Layout200RectsEveryGroupChanged)->Unit(benchmark::kMillisecond);

// Nothing changed: groups only check their inputs.
void BM_Layout200RectsNothingChanged(benchmark::State& state) {
  Scene200 s;
  RunWithShare(state, [&] { s.ui.LayoutNow(false); });
}
BENCHMARK(BM_Layout200RectsNothingChanged)->Unit(benchmark::kMillisecond);

// Building the draw commands of the same 200 images.
void BM_Draw200Rects(benchmark::State& state) {
  Scene200 s;
  RunWithShare(state, [&] { benchmark::DoNotOptimize(s.ui.BuildDrawCommands()); });
}
BENCHMARK(BM_Draw200Rects)->Unit(benchmark::kMillisecond);

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A panel of 20 rows as in the settings panel and the parents' area: each row
// a coloured bar with a title and a value on it (40 labels in all, in the
// game's languages, some bold, one colour tag), drawn headless at 1080 x 1920.
struct LabelPanel {
  Engine engine;
  Renderer* renderer = nullptr;  // none: only the draw commands are built
  UiSystem* ui = nullptr;

  GameObject* Box(GameObject* parent, ::engine::Rect r) {
    GameObject* o = CreateUiObject("box", parent, engine);
    Rt(o).SetAnchors({0, 1}, {0, 1});
    Rt(o).SetPivot({0, 1});
    Rt(o).SetSizeDelta({r.width, r.height});
    Rt(o).SetAnchoredPosition({r.x, -r.y});
    return o;
  }

  explicit LabelPanel(bool draw) {
    Log::SetEcho(false);
    if (draw) renderer = &engine.AddSystem<Renderer>(WindowSettings{.width = 1080, .height = 1920, .headless = true});
    ui = &engine.AddSystem<UiSystem>();
    if (!draw) ui->SetScreenSizeOverride(Vec2{1080, 1920});
    GameObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* canvas = CreateUiObject("canvas", nullptr, engine);
    canvas->AddComponent<Canvas>();
    GameObject* panel = Box(canvas, {40, 40, 1000, 1840});
    panel->AddComponent<Image>()->color = Color::Hex(0xFFF4E0);
    const char* titles[] = {"Music",  "Sounds",  "Язык",    "Größe",      "Idioma",
                            "Volume", "Parents", "Crédits", "Sí, ¿cómo?", "Ёлка"};
    const char* values[] = {"<b>On</b>", "Off",       "Русский",  "Deutsch", "Español", "<color=#FF6B6B>80 %</color>",
                            "Ça va",     "Português", "Italiano", "English"};
    for (int i = 0; i < 20; ++i) {
      GameObject* bar = Box(panel, {30, 30 + float(i) * 88, 940, 76});
      bar->AddComponent<Image>()->color = i % 2 ? Color::Hex(0x8ECAE6) : Color::Hex(0xFFB703);
      Box(bar, {20, 8, 520, 60})
          ->AddComponent<Text>(titles[i % 10], TextSettings{.fontSize = 44, .alignment = TextAnchor::MiddleLeft});
      Box(bar, {560, 8, 360, 60})
          ->AddComponent<Text>(values[i % 10],
                               TextSettings{.bold = i % 3 == 0, .fontSize = 40, .alignment = TextAnchor::MiddleRight});
    }
    ui->LayoutNow(true);
  }
};

// One whole frame of the panel (drawn again from scratch each time): wall and
// CPU time of every thread, and the draw calls it took.
void BM_WholeFrame40Labels(benchmark::State& state) {
  LabelPanel p(true);
  if (!p.renderer->ok()) {
    state.SkipWithError(p.renderer->error().c_str());
    return;
  }
  for (int i = 0; i < 5; ++i) p.engine.Step(kFrameSeconds);  // glyphs rendered, textures uploaded
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    p.renderer->RedrawNextFrame();
    auto start = std::chrono::steady_clock::now();
    double cpuStart = CpuSeconds();
    p.engine.Step(kFrameSeconds);
    cpu += CpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double n = double(state.iterations());
  state.counters["wall_ms"] = wall * 1000 / n;
  state.counters["cpu_ms"] = cpu * 1000 / n;
  state.counters["draw_calls"] = p.renderer->drawCallsLastFrame();
  Log::SetEcho(true);
}
BENCHMARK(BM_WholeFrame40Labels)->Unit(benchmark::kMillisecond)->Iterations(300);

// The UI's own share of that frame: the panel's draw commands, built on the main thread.
void BM_Draw40Labels(benchmark::State& state) {
  LabelPanel p(false);
  benchmark::DoNotOptimize(p.ui->BuildDrawCommands());  // glyphs rendered
  RunWithShare(state, [&] { benchmark::DoNotOptimize(p.ui->BuildDrawCommands()); });
}
BENCHMARK(BM_Draw40Labels)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
