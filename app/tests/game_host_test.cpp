#include "app/game_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/tests/app_test_util.h"
#include "games/labyrinth/lb_game_manager.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

namespace cloudhop::testing {
namespace {

// Saves the child's progress as its scene goes, as minigames do.
struct SavesOnDestroy : engine::Behaviour {
  void OnDestroy() override {
    engine::Prefs::SetInt("game398", 7);
    engine::Prefs::Save();
  }
};

TEST(GameHost, TearsTheScenesDownWhileThePreferencesAreStillThere) {
  engine::Log::SetEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / ("cloudhop_host_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    GameHost host({.renderer = false, .runtime = {.dataDir = dir, .mute = true}, .seed = 1});
    host.engine().LoadFirstScene("Laberinto");
    host.engine().Step(kFrame);
    host.engine().CreateObject("Progress")->AddComponent<SavesOnDestroy>();
  }
  {
    auto store = engine::PrefsStore::Open(dir / "prefs.db");
    EXPECT_EQ(store->GetInt("game398"), 7) << "written by a scene object at shut-down";
  }
  std::filesystem::remove_all(dir);
  engine::Log::SetEcho(true);
}

// The walls of the first maze a run deals, cell by cell.
std::vector<int> FirstMaze(std::optional<uint64_t> seed) {
  TestGameSettings settings = Quick();
  settings.seed = seed;
  TestGame game(settings);
  engine::Prefs::SetInt(LB_GameManager::PP_ColorMaster, 1);  // tutorial seen: the maze comes at once
  game.Start("Laberinto");
  LB_GameManager* manager = nullptr;
  game.StepUntil(
      [&] {
        manager = game.engine().FindObjectOfType<LB_GameManager>();
        return manager && manager->maze;
      },
      2);
  std::vector<int> walls;
  if (!manager || !manager->maze) return walls;
  const MazeGeneration::Maze& maze = *manager->maze;
  for (int x = 0; x < maze.width(); ++x)
    for (int y = 0; y < maze.height(); ++y) walls.push_back(MazeGeneration::ToInt(maze(x, y)));
  return walls;
}

TEST(GameHost, DealsADifferentFirstMazeEachRunUnlessSeeded) {
  const std::vector<int> first = FirstMaze(std::nullopt), second = FirstMaze(std::nullopt);
  ASSERT_FALSE(first.empty()) << "the labyrinth dealt a maze";
  EXPECT_NE(first, second) << "two unseeded starts";
  EXPECT_EQ(FirstMaze(5), FirstMaze(5)) << "--seed 5 twice";
}

TEST(GameHost, LeavingThePianoGivesTheMenuBackOneFinger) {
  TestGame game(Quick());
  game.Start("Piano");
  game.Step(2);
  EXPECT_TRUE(engine::Input::multiTouchEnabled()) << "the piano plays chords";
  game.engine().LoadScene(std::string(kMainMenuScene));
  ASSERT_TRUE(game.StepUntilScene(kMainMenuScene));
  game.Step(2);
  EXPECT_FALSE(engine::Input::multiTouchEnabled()) << "a resting palm presses no menu button";
}

TEST(GameHost, KnowsEveryGameScene) {
  for (const MinigameEntry& game : kMinigames) EXPECT_TRUE(IsGameScene(std::string(game.scene))) << game.scene;
  EXPECT_TRUE(IsGameScene(std::string(kSplashScene)));
  EXPECT_TRUE(IsGameScene(std::string(kMainMenuScene)));
  EXPECT_FALSE(IsGameScene("MainMenu"));
}

}  // namespace
}  // namespace cloudhop::testing
