#include "app/game_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/minigames.h"
#include "app/tests/app_test_util.h"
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
    GameHost host({.renderer = false, .runtime = {.dataDir = dir, .mute = true}});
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

TEST(GameHost, KnowsEveryGameScene) {
  for (const MinigameRow& game : kMinigames) EXPECT_TRUE(IsGameScene(std::string(game.scene))) << game.scene;
  EXPECT_TRUE(IsGameScene(std::string(kSplashScene)));
  EXPECT_TRUE(IsGameScene(std::string(kMainMenuScene)));
  EXPECT_FALSE(IsGameScene("MainMenu"));
}

}  // namespace
}  // namespace cloudhop::testing
