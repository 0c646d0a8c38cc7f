// The real lane-change scene played through the input system only: a bot
// that taps the screen halves to catch coins and dodge obstacles, the first
// visit's tutorial closed by its button, and a storm of fingers and back
// presses that must leave the game playable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "games/lane_change/cl_game_manager.h"
#include "games/lane_change/cl_obstaculo.h"
#include "games/lane_change/lane_change_scene.h"
#include "platform/core/log.h"
#include "platform/input/testing.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "services/behaviours/road_controller.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/testing.h"

namespace cloudhop {
namespace {

using engine::GameObject;
using engine::Vec2;

// Without a renderer the screen is the 1080 x 1920 reference.
constexpr Vec2 kLeftHalf{270, 900}, kRightHalf{810, 900};
constexpr const char* kLevels =
    "code,numRecoger,numObstaculos,diferentes,velocidad,formas\n"
    "1,5,2,1,1,3\n"
    "2,6,3,1,1.2,3\n";

// The scene in the kit's test world, opened through the scene loader.
struct LaneScene : testing::MinigameWorld {
  uint64_t seed = 5;

  void Open(bool tutorialSeen) {
    engine::Log::SetEcho(false);
    if (tutorialSeen) minigame::MarkSeen(CL_GameManager::PP_CambioCarril);
    e.random().Seed(seed);
    e.RegisterScene(std::string(kLaneChangeRow.scene),
                    [this](engine::Scene&) { BuildLaneChangeScene(e, kLaneChangeRow, {.levelsText = kLevels}); });
    e.LoadFirstScene(std::string(kLaneChangeRow.scene));
    Frames(2);
  }
  ~LaneScene() { engine::Log::SetEcho(true); }

  CL_GameManager* manager() { return CL_GameManager::Instance(); }

  bool Press(const char* name) { return TapObject(name); }
};

struct LanePlayWorld : ::testing::Test, LaneScene {
  // The lane the bot wants: the next coin's, or away from the next obstacle.
  std::optional<bool> WantedLane() {
    CL_GameManager* m = manager();
    const float runnerY = m->playerIzq->transform().position().y;
    GameObject* next = nullptr;
    for (const auto& h : m->lObjetos) {
      if (!h) continue;
      const float y = h->transform().position().y;
      if (y < runnerY - 0.8f) continue;  // passed, and out of reach even while the runner slides
      if (!next || y < next->transform().position().y) next = h.get();
    }
    if (!next) return std::nullopt;
    const bool inLeft = next->transform().parent() == &m->lIzq_cIzq->transform();
    const bool obstacle = next->GetComponent<CL_obstaculo>()->obstaculo_;
    return obstacle ? !inLeft : inLeft;
  }

  // One decision: a tap on a screen half when the runner is in the wrong lane.
  void Steer(int& taps) {
    const auto wanted = WantedLane();
    if (wanted && *wanted != manager()->playerIzq->carrilIzq) {
      engine::testing::Tap(e, taps % 2 ? kRightHalf : kLeftHalf, taps % 3, frame);
      ++taps;
    } else {
      Frames(1);
    }
  }
};

TEST_F(LanePlayWorld, ABotCatchesCoinsByChangingLanesAndWinsTheLevel) {
  Open(true);
  CL_GameManager* m = manager();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->playing);
  EXPECT_EQ(m->lObjetos.size(), 21u);
  auto* reach = m->playerIzq->GetComponent<engine::BoxCollider2D>();
  ASSERT_NE(reach, nullptr);
  EXPECT_TRUE(reach->isTrigger());
  // The right control's runner has no size: an empty box would reach a whole world unit.
  EXPECT_EQ(m->playerDer->GetComponent<engine::BoxCollider2D>(), nullptr);
  int taps = 0;
  for (float t = 0; t < 40 && m->victories == 0; t += frame) Steer(taps);
  ASSERT_EQ(m->victories, 1);
  EXPECT_GT(taps, 0);
  EXPECT_EQ(m->aciertosRecogidos, 5);  // won by its coins, not by an empty road
  EXPECT_EQ(m->fallosRecogidos, 0);
  EXPECT_EQ(e.Find("Coins")->GetComponent<engine::Text>()->text, "5");
  // The celebration, then the same level again with new objects.
  EXPECT_TRUE(Until([&] { return m->victoryEffect->activeSelf(); }, 2));
  EXPECT_TRUE(Until([&] { return m->playing; }, 6));
  EXPECT_EQ(m->lObjetos.size(), 21u);
  EXPECT_EQ(m->aciertosRecogidos, 0);
  Frames(2);
  EXPECT_EQ(e.Find("Coins")->GetComponent<engine::Text>()->text, "0");
}

TEST_F(LanePlayWorld, SteeringIntoAnObstacleCountsItAndFlashesTheFrame) {
  Open(true);
  CL_GameManager* m = manager();
  int taps = 0;
  // The bot's choice turned round: it heads for obstacles and away from coins.
  for (float t = 0; t < 40 && m->fallosRecogidos == 0; t += frame) {
    const auto wanted = WantedLane();
    if (wanted && *wanted == m->playerIzq->carrilIzq) {
      engine::testing::Tap(e, kLeftHalf, 0, frame);
      ++taps;
    } else {
      Frames(1);
    }
  }
  ASSERT_EQ(m->fallosRecogidos, 1);
  EXPECT_GT(m->frameRojo->color.a, 0.8f);
  EXPECT_EQ(m->aciertosRecogidos, 0);
}

TEST_F(LanePlayWorld, TheFirstVisitShowsTheTutorialUntilItsButtonIsTapped) {
  Open(false);
  CL_GameManager* m = manager();
  Frames(30);
  ASSERT_NE(Object("Tutorial"), nullptr);
  EXPECT_TRUE(m->lObjetos.empty());
  engine::testing::Tap(e, kLeftHalf, 0, frame);  // the dim takes it: nothing to switch
  EXPECT_TRUE(m->playerIzq->carrilIzq);
  ASSERT_TRUE(Press("OkButton"));
  Frames(2);
  EXPECT_EQ(Object("Tutorial"), nullptr);
  EXPECT_TRUE(m->playing);
  EXPECT_EQ(engine::Prefs::GetInt(CL_GameManager::PP_CambioCarril, 0), 1);
  // Help later stops the round's clock; the panel still pops in and the hand
  // still taps, and its button starts the clock again.
  ASSERT_TRUE(Press("Help"));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  GameObject* first = m->lObjetos.front().get();
  const float y = first->transform().position().y;
  auto* hand = e.Find("Hand")->GetComponent<engine::Image>();
  const auto handDown = engine::Texture::Load("tutorial/hand_down");
  EXPECT_TRUE(Until([&] { return hand->texture == handDown; }, 4)) << "the finger presses";
  EXPECT_TRUE(Until([&] { return hand->texture != handDown; }, 1)) << "and lifts";
  EXPECT_NEAR(e.Find("Panel")->transform().localScale().x, 1, 1e-3) << "popped in";
  EXPECT_FLOAT_EQ(first->transform().position().y, y) << "nothing moved";
  ASSERT_TRUE(Press("OkButton"));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  Seconds(0.2f);
  EXPECT_LT(first->transform().position().y, y);
}

TEST_F(LanePlayWorld, TheLevelSelectorsPlayButtonFadesIntoTheStoredLevel) {
  Open(true);
  CL_GameManager* m = manager();
  m->FadeToChangeLayer(CL_Action::CloseLevel);
  EXPECT_TRUE(Until([&] { return m->activeLayer_ == CL_Layer::LevelSelector; }, 1)) << "behind the fade";
  EXPECT_TRUE(Until([&] { return !Object("FadeInOut"); }, 1)) << "the fade goes";
  EXPECT_TRUE(m->lObjetos.empty());
  ASSERT_TRUE(Press("Play"));
  EXPECT_TRUE(Until([&] { return m->playing; }, 1.5f));
  EXPECT_EQ(m->activeLayer_, CL_Layer::Game);
  EXPECT_EQ(Object("LevelSelector"), nullptr);
  EXPECT_EQ(m->lObjetos.size(), 21u);
}

// Two runs of the game on one preferences file, as across a restart of the app.
TEST(LanePlayRestart, TheTutorialSeenAndTheStoredLevelSurviveARestart) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("cloudhop_lane_" + std::to_string(getpid()) + ".db");
  std::filesystem::remove(file);
  {
    auto store = engine::PrefsStore::Open(file);
    LaneScene run;
    engine::Prefs::Use(store.get());
    engine::Prefs::SetInt(CL_StaticInfo::LevelKey(), 1);  // the level the shell keeps for this game
    run.Open(false);
    run.Frames(30);
    ASSERT_NE(run.Object("Tutorial"), nullptr) << "the first visit";
    ASSERT_TRUE(run.Press("OkButton"));
    run.Frames(2);
  }
  {
    auto store = engine::PrefsStore::Open(file);
    LaneScene run;
    engine::Prefs::Use(store.get());
    run.Open(false);
    EXPECT_EQ(run.Object("Tutorial"), nullptr) << "seen before the restart";
    ASSERT_TRUE(run.manager()->playing);
    EXPECT_EQ(run.manager()->currentLevel_.code_, "2");
    EXPECT_EQ(run.manager()->lObjetos.size(), 27u);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

TEST_F(LanePlayWorld, EveryTapIsAnsweredByTheLaneSound) {
  Open(true);
  CL_GameManager* m = manager();
  engine::testing::Tap(e, kRightHalf, 0, frame);
  EXPECT_EQ(Playing(m->changeCarril), 1);
  EXPECT_FALSE(m->playerIzq->carrilIzq);
  Seconds(0.3f);
  EXPECT_NEAR(m->playerIzq->transform().position().x, m->lIzq_cDer->transform().position().x, 1e-3f);
}

// The road in play: the asphalt stays where it is as plain colour; the
// kerbs, the lane dashes and the verges scroll
// with the strip, repeat exactly as often as the strip wraps, and so never
// jump when it goes back by one repeat.
TEST_F(LanePlayWorld, OnlyTheRoadsRepeatsScrollAndTheyWrapWithTheStrip) {
  Open(true);
  auto* scroll = e.FindObjectOfType<RoadController>();
  ASSERT_NE(scroll, nullptr);
  engine::Transform& strip = scroll->transform();
  GameObject* world = Object("World");
  ASSERT_NE(world, nullptr);
  const auto heightIn = [&](const char* name) {  // bottom edge, from the shaking world's
    return kit::Rt(Object(name)).GetWorldCorners()[0].y - world->transform().position().y;
  };
  const char* still[] = {"Asphalt"};
  const char* scrolled[] = {"VergeLeft", "KerbLeft", "LaneLine", "KerbRight", "VergeRight"};
  for (const char* name : still) {
    ASSERT_NE(Object(name), nullptr) << name;
    EXPECT_EQ(Object(name)->GetComponent<engine::Image>()->texture, nullptr) << name << " is plain colour";
  }
  Frames(1);
  const float period = scroll->period;
  ASSERT_GT(period, 0);
  for (const char* name : scrolled) {
    ASSERT_NE(Object(name), nullptr) << name;
    EXPECT_EQ(Object(name)->transform().parent(), &strip) << name;
    auto* image = Object(name)->GetComponent<engine::Image>();
    EXPECT_EQ(image->type, engine::ImageType::Tiled) << name;
    EXPECT_NEAR(image->tileSize().y * strip.lossyScale().y, period, period * 1e-3f)
        << name << " repeats as the strip wraps";
  }
  // The dashes run down the middle between the lanes.
  const auto line = kit::Rt(Object("LaneLine")).GetWorldCorners();
  EXPECT_NEAR((line[0].x + line[2].x) / 2,
              (manager()->lIzq_cIzq->transform().position().x + manager()->lIzq_cDer->transform().position().x) / 2,
              1e-3f);

  std::vector<float> stillAt;
  for (const char* name : still) stillAt.push_back(heightIn(name));
  const float start = strip.position().y;
  float travelled = 0, last = start;
  for (float t = 0; t < 20 && travelled < 2 * period; t += frame) {
    Frames(1);
    const float y = strip.position().y;
    const float step = last - y;
    travelled += step < 0 ? step + period : step;  // a wrap goes back up by one repeat
    last = y;
    ASSERT_LT(std::abs(y - start), period) << "the strip stays within one repeat of its place";
  }
  EXPECT_GE(travelled, 2 * period) << "the road scrolled on past its wraps";
  for (size_t i = 0; i < std::size(still); ++i) EXPECT_NEAR(heightIn(still[i]), stillAt[i], 1e-3f) << still[i];
}

TEST_F(LanePlayWorld, AStormOfFingersAndBackPressesLeavesItPlayable) {
  for (uint64_t stormSeed : {1u, 2u, 3u}) {
    seed = stormSeed;
    Open(stormSeed != 2);
    const std::string_view scene = kLaneChangeRow.scene;
    FingerStorm({.seed = stormSeed, .backOneIn = 100}, [&](int) { ComeBack(scene); });
    ComeBack(scene);
    // Playable: the tutorial closes, and objects come down the road again.
    if (Object("Tutorial")) {
      ASSERT_TRUE(Press("OkButton"));
    }
    CL_GameManager* m = manager();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Until([&] { return m->playing && m->isGameRunning && !m->lObjetos.empty(); }, 8)) << stormSeed;
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << stormSeed;
    const float y = m->lObjetos.back()->transform().position().y;
    Seconds(0.5f);
    EXPECT_LT(m->lObjetos.back()->transform().position().y, y) << stormSeed;
    engine::Prefs::DeleteAll();
    menuLoads = 0;
  }
}

}  // namespace
}  // namespace cloudhop
