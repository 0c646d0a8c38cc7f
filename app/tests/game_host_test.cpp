/*
 * Exercises a built host from outside: shut-down order, seeding, touch mode across scenes, physics
 * shared by canvas and world objects, and the table of scene names. The shut-down test builds a
 * GameHost directly because it needs preferences on disk, whereas TestGame keeps them in memory.
 * The other tests that need a running game use a TestGame without a renderer.
 */
#include "app/game_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/minigames.h"
#include "app/tests/app_test_util.h"
#include "games/labyrinth/lb_game_manager.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas_world.h"
#include "platform/ui/ui.h"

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
  // The process id keeps test processes that run side by side out of each other's directory.
  // Removing it first clears what an earlier run with the same id may have left.
  const auto dir = std::filesystem::temp_directory_path() / ("cloudhop_host_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    // The inner scope ends the host's life. Its destructor has to run OnDestroy on the scene
    // objects before the preferences close, or the 7 never reaches the file.
    GameHost host({.renderer = false, .runtime = {.dataDir = dir, .mute = true}, .seed = 1});
    host.engine().LoadFirstScene("Laberinto");
    host.engine().Step(kFrame);
    host.engine().CreateObject("Progress")->AddComponent<SavesOnDestroy>();
  }
  {
    // Opened only after the host is gone, so the value comes from the file and not from the host's
    // memory.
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
  // Set after the game is built, since its runtime holds the preferences, and before Start, so
  // that the scene finds the value from its first frame.
  engine::Prefs::SetInt(LB_GameManager::PP_ColorMaster, 1);  // tutorial seen: the maze comes at once
  game.Start("Laberinto");
  LB_GameManager* manager = nullptr;
  game.StepUntil(
      [&] {
        // Looked up again after each frame, because the manager can exist before its maze has been
        // dealt.
        manager = game.engine().FindObjectOfType<LB_GameManager>();
        return manager && manager->maze;
      },
      2);
  std::vector<int> walls;
  // A timeout gives an empty list. The caller asserts that the first list is not empty, as two
  // empty ones would compare equal without proving anything.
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
  // Each call builds its own game, so the second maze cannot simply continue the first run's
  // random sequence.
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

TEST(GameHost, AFruitUnderTheCanvasFallsBesideAFruitInTheWorld) {
  TestGame game(Quick());
  engine::Engine& e = game.engine();
  engine::GameObject* cam = e.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  engine::GameObject* canvas = engine::CreateUiObject("Canvas", nullptr, e);
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* uiFruit = engine::CreateUiObject("fruit", canvas, e);
  // The body is expected at x = 1, so 192 canvas units make one world unit: the 1920 of the
  // reference height span 1920 / 192 = 10 units.
  engine::AsRectTransform(&uiFruit->transform())->SetAnchoredPosition({192, 0});  // a unit right of the centre
  auto* uiBody = uiFruit->AddComponent<engine::Rigidbody2D>();
  engine::GameObject* worldFruit = e.CreateObject("fruit");
  worldFruit->transform().SetPosition({-1, 0, 0});
  auto* worldBody = worldFruit->AddComponent<engine::Rigidbody2D>();
  game.StepSeconds(0.5f);
  EXPECT_LT(worldBody->position().y, -1) << "it fell";
  EXPECT_NEAR(uiBody->position().y, worldBody->position().y, 1e-3f) << "the same fall in world units";
  EXPECT_NEAR(uiBody->position().x, 1, 1e-3f);
  // The transform holds a canvas position, so it is mapped to world units before it is compared
  // with the body.
  const engine::Vec3 seen = engine::CanvasToWorld(*uiFruit)->Apply(uiFruit->transform().position());
  EXPECT_NEAR(seen.y, uiBody->position().y, 1e-3f) << "and it is seen where its body is";
}

TEST(GameHost, KnowsEveryGameScene) {
  for (const MinigameRow& game : kMinigames) EXPECT_TRUE(IsGameScene(std::string(game.scene))) << game.scene;
  EXPECT_TRUE(IsGameScene(std::string(kSplashScene)));
  EXPECT_TRUE(IsGameScene(std::string(kMainMenuScene)));
  // A near miss of the menu scene's real name, which shows that the start of a name is not enough.
  EXPECT_FALSE(IsGameScene("MainMenu"));
}

}  // namespace
}  // namespace cloudhop::testing
