// Cost of the UI each frame: laying out 200 rectangles held by layout groups,
// and turning them into draw commands. "frame_%" is the part of a 60 Hz
// frame (16.7 ms) one iteration takes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/core/engine.h"
#include "platform/core/log.h"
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

}  // namespace
BENCHMARK_MAIN();
