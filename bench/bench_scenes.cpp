// The cost of one frame of each built scene, headless at 1080 x 1920, as the
// game runs it: wall time and the CPU time of every thread of the process
// (the rasteriser's included) per frame. "Frame" is the frame as played,
// where only what changed is drawn again; "WholeFrame" draws every frame
// from scratch, the cost of a frame where everything moves. "redrawn_area_%" is
// the mean share of the screen drawn again per frame.
//
//   build-bench/bench/bench_scenes --benchmark_filter=Menu
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/testing.h"
#include "platform/input/input_script.h"
#include "platform/prefs/prefs.h"

namespace {

using cloudhop::testing::TestGame;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct SceneSetup {
  const char* scene;
  std::function<void()> prefs;                // before the scene is built
  std::function<void(TestGame&, int)> drive;  // before each measured frame
};

// The 25-row maze: the labyrinth's level 50, with its tutorial seen; the ball
// is swiped every second, round and round, so it rolls.
SceneSetup Labyrinth() {
  return {"Laberinto",
          [] {
            engine::Prefs::SetInt("game398", 50);
            engine::Prefs::SetInt("TestLab", 1);
          },
          [](TestGame& game, int frame) {
            if (frame != 0) return;
            std::string lines;
            const char* moves[] = {"840 1000", "540 1300", "240 1000", "540 700"};
            for (int i = 0; i < 60; ++i) lines += std::to_string(i) + ".5 drag 540 1000 " + moves[i % 4] + " 0.1\n";
            game.host().input().Play(std::move(engine::InputScript::Parse(lines).script));
          }};
}

// The fourteen-card level of the pairs game, its tutorial closed before.
SceneSetup Pairs() {
  return {"PairsOfCards",
          [] {
            engine::Prefs::SetInt("game397", 13);
            engine::Prefs::SetInt("ColorTutu", 1);
          },
          {}};
}

// A song playing; started again whenever it ends.
SceneSetup Piano() {
  return {"Piano", {}, [](TestGame& game, int) {
            if (engine::GameObject* start = game.engine().Find("StartSongButton"); start && start->activeInHierarchy())
              game.TapObject(*start);
          }};
}

void RunScene(benchmark::State& state, const SceneSetup& setup, bool whole) {
  engine::Log::SetEcho(false);
  TestGame game({.width = 1080, .height = 1920, .content = {.jingleSeconds = 0}});
  engine::Renderer* renderer = game.host().renderer();
  if (!renderer || !renderer->ok()) {
    state.SkipWithError("no headless renderer");
    return;
  }
  if (setup.prefs) setup.prefs();
  game.Start(setup.scene);
  game.StepSeconds(6);  // past the scene's opening
  int frame = 0;
  double wall = 0, cpu = 0, redrawn = 0;
  for (auto _ : state) {
    if (setup.drive) setup.drive(game, frame);
    ++frame;
    if (whole) renderer->RedrawNextFrame();
    auto start = std::chrono::steady_clock::now();
    double cpuStart = CpuSeconds();
    game.Step();
    cpu += CpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    redrawn += renderer->redrawnShareLastFrame();
  }
  double n = double(state.iterations());
  state.counters["wall_ms"] = wall * 1000 / n;
  state.counters["cpu_ms"] = cpu * 1000 / n;
  state.counters["redrawn_area_%"] = 100 * redrawn / n;
  state.counters["draw_calls"] = renderer->drawCallsLastFrame();
  state.counters["drawn_frames_%"] =
      100.0 * double(renderer->framesRendered()) /
      double(std::max<int64_t>(1, renderer->framesRendered() + renderer->framesUnchanged()));
  engine::Log::SetEcho(true);
}

// Lane change, never steered: the road's kerbs, lane line and verges scroll, and each bump shakes the screen.
const SceneSetup kLaneChange{"CambioCarril", [] { engine::Prefs::SetInt("PP_CambioTut", 1); }, {}};
// Match objects: three belts of objects slide across the screen.
const SceneSetup kMatchObjects{"Match", [] { engine::Prefs::SetInt("Match_Tutorial_Shown", 1); }, {}};

const SceneSetup kMenu{"MainMenu_Cloudhop", {}, {}};
// The plane game: its sky, clouds and balloons move every frame.
const SceneSetup kPlaneGame{"PlaneOperations", {}, {}};

void BM_MenuFrame(benchmark::State& s) { RunScene(s, kMenu, false); }
void BM_MenuWholeFrame(benchmark::State& s) { RunScene(s, kMenu, true); }
void BM_Labyrinth25RowsFrame(benchmark::State& s) { RunScene(s, Labyrinth(), false); }
void BM_Labyrinth25RowsWholeFrame(benchmark::State& s) { RunScene(s, Labyrinth(), true); }
void BM_PianoSongFrame(benchmark::State& s) { RunScene(s, Piano(), false); }
void BM_PianoSongWholeFrame(benchmark::State& s) { RunScene(s, Piano(), true); }
void BM_Pairs14CardsFrame(benchmark::State& s) { RunScene(s, Pairs(), false); }
void BM_Pairs14CardsWholeFrame(benchmark::State& s) { RunScene(s, Pairs(), true); }
void BM_PlaneGameFrame(benchmark::State& s) { RunScene(s, kPlaneGame, false); }
void BM_PlaneGameWholeFrame(benchmark::State& s) { RunScene(s, kPlaneGame, true); }
void BM_LaneChangeFrame(benchmark::State& s) { RunScene(s, kLaneChange, false); }
void BM_MatchObjectsFrame(benchmark::State& s) { RunScene(s, kMatchObjects, false); }

#define SCENE_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(600)
SCENE_BENCH(BM_MenuFrame);
SCENE_BENCH(BM_MenuWholeFrame);
SCENE_BENCH(BM_Labyrinth25RowsFrame);
SCENE_BENCH(BM_Labyrinth25RowsWholeFrame);
SCENE_BENCH(BM_PianoSongFrame);
SCENE_BENCH(BM_PianoSongWholeFrame);
SCENE_BENCH(BM_Pairs14CardsFrame);
SCENE_BENCH(BM_Pairs14CardsWholeFrame);
SCENE_BENCH(BM_PlaneGameFrame);
SCENE_BENCH(BM_PlaneGameWholeFrame);
SCENE_BENCH(BM_LaneChangeFrame);
SCENE_BENCH(BM_MatchObjectsFrame);

}  // namespace

BENCHMARK_MAIN();

namespace {

// The plane game as played after its first visit: no tutorial, balloons
// falling past the plane, clouds drifting.
const SceneSetup kPlaneGamePlay{"PlaneOperations", [] { engine::Prefs::SetInt("TUTPO", 1); }, {}};

void BM_PlaneGamePlayFrame(benchmark::State& s) { RunScene(s, kPlaneGamePlay, false); }
void BM_PlaneGamePlayWholeFrame(benchmark::State& s) { RunScene(s, kPlaneGamePlay, true); }

SCENE_BENCH(BM_PlaneGamePlayFrame);
SCENE_BENCH(BM_PlaneGamePlayWholeFrame);

}  // namespace
