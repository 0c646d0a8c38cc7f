// The lane-change manager on a small scene of plain UI objects: two lanes,
// two runners far off the road, items that are only their CL_obstaculo. The
// runners never touch anything here; the tests hand items to the manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "games/lane_change/cl_fade_functions.h"
#include "games/lane_change/cl_game_manager.h"
#include "games/lane_change/cl_obstaculo.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/testing.h"

namespace cloudhop {
namespace {

using engine::GameObject;

// Three levels; a stored index past them plays a made level.
constexpr const char* kLevels =
    "code,numRecoger,numObstaculos,diferentes,velocidad,formas\n"
    "1,5,2,1,1,3\n"
    "2,2,0,1,1,3\n"
    "3,1,1,0,1,3\n"
    "4,1,0,0,1,3\n";

// Test fixture that gives every case two lanes, two runners and a scrolling road. The manager is
// not built here: a test first calls Open, then usually LoadGame to start a round, and reads the
// outcome from the manager's public fields. Members are initialised in declaration order, so each
// object has to stay above the ones built on it, as lanes above laneL and road above scroll.
struct LaneWorld : ::testing::Test, testing::MinigameWorld {
  GameObject* road = kit::Ui("Road", e.CreateObject("Root"));
  GameObject* lanes = kit::Ui("Lanes", e.CreateObject("Root"));  // beside the road, which scrolls
  GameObject* laneL = kit::Ui("LaneLeft", lanes);
  GameObject* laneR = kit::Ui("LaneRight", lanes);
  CL_player* left = nullptr;
  CL_player* right = nullptr;
  CL_GameManager* manager = nullptr;
  RoadController* scroll = road->AddComponent<RoadController>();

  // The lanes sit one unit apart on x. Both runners must exist before Open, which hands their
  // pointers to the manager's settings.
  LaneWorld() {
    engine::Log::SetEcho(false);
    laneR->transform().SetPosition({1, 0, 0});
    left = Runner("RunnerLeft", true);
    right = Runner("RunnerRight", false);
  }
  ~LaneWorld() override { engine::Log::SetEcho(true); }

  // startLeft becomes the initial carrilIzq, so the left runner begins with true and the right one
  // with false; the switching tests count their toggles from there.
  CL_player* Runner(const char* name, bool startLeft) {
    GameObject* o = kit::Ui(name, e.CreateObject("Far"));
    o->transform().SetPosition({500, 500, 0});  // far from every lane: it catches nothing
    return o->AddComponent<CL_player>(CL_playerSettings{.carrilIzq = startLeft});
  }

  // The manager at a stored level; `seen` marks the tutorial as shown.
  CL_GameManager* Open(int stored = 0, bool seen = true, float base = 2) {
    // The stored level is written before the manager exists, so it is already in place whenever
    // the manager reads it. It is a zero-based row index: 0 plays the row whose code is "1".
    engine::Prefs::SetInt(CL_StaticInfo::LevelKey(), stored);
    // With seen false the flag is left as it is, not cleared, so a test of the first visit relies
    // on nothing having marked it before.
    if (seen) minigame::MarkSeen(CL_GameManager::PP_CambioCarril);
    CL_GameManagerSettings s;
    // The base is multiplied by the level's velocidad: the default 2 with a velocidad of 1 makes
    // objects fall 2 units a second.
    s.velocidadBase = base;
    s.playerIzq = left;
    s.playerDer = right;
    s.lIzq_cIzq = laneL;
    s.lIzq_cDer = laneR;
    // The manager calls this for each object it spawns and passes the lane to hang it under. The
    // CL_obstaculo is required, since Items reads it from every listed object without a null
    // check.
    s.objElemento = [](GameObject* lane) {
      GameObject* item = kit::Ui("Item", lane);
      item->AddComponent<CL_obstaculo>();
      return item;
    };
    s.roadController = scroll;
    s.Tutorial = Layer("Tutorial", false);
    s.Game = Layer("Game", true);
    s.LevelSelector = Layer("LevelSelector", false);
    // Both clocks start out shown so that a test can see a level start hide them.
    s.GameTimer_ = Layer("GameTimer", true);
    s.CountdownTimer_ = Layer("CountdownTimer", true);
    // The clip is not played automatically, so finding it playing later proves that a level start
    // began it.
    auto reset = std::make_shared<engine::AnimationClip>("CL_WinAnimationReset", 0.5f);
    s.gameAnimation_ = s.Game->AddComponent<engine::Animation>(
        engine::AnimationSettings{.clips = {reset}, .playAutomatically = false});
    s.levelsText = kLevels;
    manager = e.CreateObject("Manager")->AddComponent<CL_GameManager>(s);
    // One frame passes before the manager is returned, so its first-frame work is done before a
    // test calls into it.
    Frames(1);
    return manager;
  }

  GameObject* Layer(const char* name, bool shown) {
    GameObject* layer = kit::Ui(name, e.CreateObject(std::string(name) + "Root"));
    layer->SetActive(shown);
    return layer;
  }

  // Picks the coins (false) or the obstacles (true) out of the manager's live list, in list order,
  // and skips handles whose object is gone. It needs an opened manager.
  std::vector<GameObject*> Items(bool obstacles) const {
    std::vector<GameObject*> out;
    for (const auto& h : manager->lObjetos)
      if (h && h->GetComponent<CL_obstaculo>()->obstaculo_ == obstacles) out.push_back(h.get());
    return out;
  }
  // Hands the first matching item straight to the manager, with no collision involved. At least
  // one such item must still be on the road, because front() of an empty vector is undefined.
  void Catch(bool obstacle) { manager->RecogerItem(*Items(obstacle).front()); }
  // The key is held for one frame and released for another, so a second call with the same key
  // counts as a new press.
  void Key(engine::Key key) {
    input.InjectKey(key, true);
    Frames(1);
    input.InjectKey(key, false);
    Frames(1);
  }
};

TEST_F(LaneWorld, SpawnsThreeTimesTheLevelsCoinsAndObstaclesOnTheTwoLanes) {
  Open(0)->LoadGame();
  EXPECT_EQ(Items(false).size(), 15u);
  EXPECT_EQ(Items(true).size(), 6u);
  // Starts above any real height so that the first object replaces it.
  float lowest = 1e9f;
  for (const auto& h : manager->lObjetos) {
    const engine::Transform* lane = h->transform().parent();
    EXPECT_TRUE(lane == &laneL->transform() || lane == &laneR->transform());
    lowest = std::min(lowest, h->transform().localPosition().y);
  }
  // Lane units: distMax x speed x 3 below the first gap of distMin at least.
  EXPECT_GE(lowest, 250 * 1 * 3 + 150);
  EXPECT_FLOAT_EQ(scroll->speed, -2);  // the road rolls with its objects
}

TEST_F(LaneWorld, PlaysTheStoredLevelOrAMadeOnePastTheFile) {
  struct Case {
    int stored;
    size_t coins, obstacles;
  };
  // Indices 0 to 3 are rows of kLevels, and each row spawns three times its numbers: index 2 has
  // one coin and one obstacle, hence 3 and 3. Index 4 is the first past the rows, so it and 75 get
  // made levels.
  const Case cases[] = {{0, 15, 6}, {2, 3, 3}, {4, 300, 180}, {75, 450, 300}};
  for (const Case& c : cases) {
    Open(c.stored)->LoadGame();
    EXPECT_EQ(Items(false).size(), c.coins) << c.stored;
    EXPECT_EQ(Items(true).size(), c.obstacles) << c.stored;
    EXPECT_EQ(manager->lvlNumber, c.stored);
    // The old manager is switched off, destroyed and given a frame to go before the next case
    // opens another one on the same lanes, runners and road.
    manager->gameObject().SetActive(false);
    engine::Destroy(&manager->gameObject());
    Frames(1);
  }
}

TEST_F(LaneWorld, CountsCoinsAndObstaclesAndNeverShowsBelowZero) {
  Open(0)->LoadGame();
  struct Step {
    bool obstacle;
    int count, hits;
  };
  // Hits at a count of zero cost nothing but still add to fallosRecogidos. Three coins and three
  // obstacles therefore end at 2, not 0: the first and fourth steps hit at zero, and just the
  // third takes a coin away.
  const Step steps[] = {{true, 0, 1}, {false, 1, 1}, {true, 0, 2}, {true, 0, 3}, {false, 1, 3}, {false, 2, 3}};
  for (const Step& s : steps) {
    Catch(s.obstacle);
    Frames(1);
    EXPECT_EQ(manager->aciertosRecogidos, s.count);
    EXPECT_EQ(manager->fallosRecogidos, s.hits);
  }
  // Of the 21 objects spawned, the six handed over have left the list. A count of 2 is below the
  // goal of 5, so the round goes on.
  EXPECT_EQ(manager->lObjetos.size(), 15u);
  EXPECT_TRUE(manager->playing);
}

TEST_F(LaneWorld, AnObstacleFlashesTheFrameAndTheFlashFades) {
  CL_GameManager* m = Open(0);
  GameObject* frameObject = kit::Ui("Frame", e.CreateObject("FrameRoot"));
  // The frame is attached after Open and before LoadGame, whose start is expected to leave it
  // transparent. The other tests run without a frame, so the manager has to cope with none.
  m->frameRojo = frameObject->AddComponent<engine::Image>();
  m->LoadGame();
  EXPECT_FLOAT_EQ(m->frameRojo->color.a, 0);
  Catch(true);
  EXPECT_FLOAT_EQ(m->frameRojo->color.a, 1);
  Seconds(0.25f);  // two alpha a second
  EXPECT_NEAR(m->frameRojo->color.a, 0.5f, 0.05f);
  // Another second at that rate would take the alpha from 0.5 to -1.5; it has to stop at exactly
  // 0.
  Seconds(1);
  EXPECT_FLOAT_EQ(m->frameRojo->color.a, 0);
}

TEST_F(LaneWorld, TheFifthNetCoinWinsAndTheSameLevelComesBack) {
  Open(0)->LoadGame();
  // The count runs 1, 2, 1, 2, 3, 4, one short of the goal of 5, so the next coin is the deciding
  // one.
  for (bool obstacle : {false, false, true, false, false, false}) Catch(obstacle);
  EXPECT_EQ(manager->aciertosRecogidos, 4);
  Catch(false);
  // No frame has passed since the catch: the winning coin itself ends the round and empties the
  // list within RecogerItem.
  EXPECT_FALSE(manager->playing);
  EXPECT_TRUE(manager->lObjetos.empty());
  EXPECT_EQ(manager->victories, 1);
  // The wait covers one second before the celebration, the celebration itself and 0.2 seconds of
  // slack, after which the round has restarted by itself.
  Seconds(1 + CL_GameManager::kCelebrationSeconds + 0.2f);
  EXPECT_TRUE(manager->playing);
  EXPECT_EQ(manager->aciertosRecogidos, 0);
  EXPECT_EQ(Items(false).size(), 15u);  // level "1" again, with new objects
  EXPECT_EQ(engine::Prefs::GetInt(CL_StaticInfo::LevelKey(), -1), 0);
}

TEST_F(LaneWorld, ARoadMissedEntirelyIsWonWhenItsLastObjectLeaves) {
  Open(1, true, 40)->LoadGame();  // level "2": six coins, fast
  ASSERT_EQ(manager->lObjetos.size(), 6u);
  // With the runners far away nothing is caught, so the round can end only by the road running
  // empty. At 40 units a second that happens well inside the limit.
  EXPECT_TRUE(Until([&] { return !manager->playing; }, 5));
  EXPECT_EQ(manager->aciertosRecogidos, 0);
  EXPECT_EQ(manager->victories, 1);
}

TEST_F(LaneWorld, TheGoalsCoinThatIsAlsoTheLastObjectStartsOneVictory) {
  Open(3)->LoadGame();  // level "4": three coins to a goal of one, nothing else
  ASSERT_EQ(manager->lObjetos.size(), 3u);
  // Two coins leave the road uncaught.
  for (int i = 0; i < 2; ++i) manager->lObjetos[i]->transform().SetPosition({0, -10, 0});
  // Gives the manager frames to notice the two coins below the road and drop them. One object
  // remains, so the empty-road win must not fire yet.
  Frames(3);
  ASSERT_EQ(manager->lObjetos.size(), 1u);
  EXPECT_TRUE(manager->playing);
  EXPECT_EQ(manager->victories, 0);
  // This catch meets both ways of winning at once: the count reaches the goal of 1 and the road
  // becomes empty. They must add up to a single victory.
  manager->RecogerItem(*manager->lObjetos.front());
  EXPECT_EQ(manager->victories, 1);
  EXPECT_FALSE(manager->playing);
  // Half a second is still inside the one-second wait before the celebration, so a second victory
  // started by a later frame would show up here.
  Seconds(0.5f);
  EXPECT_EQ(manager->victories, 1);
}

TEST_F(LaneWorld, EachArrowKeySwitchesOnlyItsRunner) {
  Open(0)->LoadGame();
  struct Case {
    engine::Key key;
    bool left, right;  // carrilIzq of each runner after the press
  };
  // The cases build on each other from the starting lanes, true and false. Each press flips one
  // runner, and Up, which belongs to neither, leaves the row before it unchanged.
  const Case cases[] = {{engine::Key::Left, false, false},
                        {engine::Key::Left, true, false},
                        {engine::Key::Right, true, true},
                        {engine::Key::Up, true, true},
                        {engine::Key::Right, true, false}};
  for (const Case& c : cases) {
    Key(c.key);
    EXPECT_EQ(left->carrilIzq, c.left);
    EXPECT_EQ(right->carrilIzq, c.right);
  }
}

TEST_F(LaneWorld, LaneTapsCountOnlyWhileObjectsMove) {
  Open(0);
  manager->ClickLadoIzq();  // no round yet
  EXPECT_TRUE(left->carrilIzq);
  manager->LoadGame();
  manager->ClickLadoIzq();
  EXPECT_FALSE(left->carrilIzq);
  // A won round stops the objects, so the tap and the key that follow must leave both runners
  // where they were.
  manager->LoadVictoryInSeconds();
  manager->ClickLadoIzq();
  Key(engine::Key::Right);
  EXPECT_FALSE(left->carrilIzq);
  EXPECT_FALSE(right->carrilIzq);
}

TEST_F(LaneWorld, ObjectsFallAtTheLevelsSpeedAndStopWhilePaused) {
  Open(0)->LoadGame();
  GameObject* first = manager->lObjetos.front().get();
  // World position is used because the speed is in world units; the spawn distances are checked in
  // the lane's local units instead.
  const float y0 = first->transform().position().y;
  Seconds(1);
  EXPECT_NEAR(y0 - first->transform().position().y, 2, 0.1f);  // speed 1 x base 2
  // This pause stops the objects and the road but not the clock, so the second that follows really
  // passes while nothing moves.
  manager->OpenTutorial();
  const float paused = first->transform().position().y;
  Seconds(1);
  EXPECT_FLOAT_EQ(first->transform().position().y, paused);
  EXPECT_FLOAT_EQ(scroll->speed, 0);
  EXPECT_EQ(manager->inGameStatus_, CL_InGameStatus::TutorialOpened);
  manager->CloseTutorial();
  Seconds(0.5f);
  EXPECT_NEAR(paused - first->transform().position().y, 1, 0.1f);
  EXPECT_FLOAT_EQ(scroll->speed, -2);
  EXPECT_EQ(manager->activeLayer_, CL_Layer::Game);
}

TEST_F(LaneWorld, TheFirstTutorialCloseMarksItSeenAndStartsTheRound) {
  Open(0, false);
  manager->OpenTutorial();
  EXPECT_TRUE(manager->Tutorial->activeSelf());
  EXPECT_TRUE(manager->lObjetos.empty());
  // With no round under way, closing does two things: it stores the seen flag and starts the
  // level, whose 15 coins and 6 obstacles make the 21 objects.
  manager->CloseTutorial();
  EXPECT_FALSE(manager->Tutorial->activeSelf());
  EXPECT_EQ(engine::Prefs::GetInt(CL_GameManager::PP_CambioCarril, 0), 1);
  EXPECT_EQ(manager->lObjetos.size(), 21u);
  EXPECT_TRUE(manager->playing);
}

TEST_F(LaneWorld, TheBackKeyOverAPausedRoundResumesIt) {
  // A round paused by stopping its objects, and one paused by stopping the clock.
  for (bool byClock : {false, true}) {
    SCOPED_TRACE(byClock ? "help button" : "objects stopped");
    Open(0)->LoadGame();
    if (byClock)
      manager->PressTutorialButton();
    else
      manager->OpenTutorial();
    ASSERT_EQ(manager->activeLayer_, CL_Layer::Tutorial);
    // Over a paused round the back key closes the tutorial instead of loading the menu, and it
    // must undo either kind of pause, including a time scale of 0.
    PressBack();
    EXPECT_EQ(menuLoads, 0);
    EXPECT_FALSE(manager->Tutorial->activeSelf());
    EXPECT_TRUE(manager->isGameRunning);
    EXPECT_EQ(manager->activeLayer_, CL_Layer::Game);
    EXPECT_EQ(manager->inGameStatus_, CL_InGameStatus::Playing);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    manager->gameObject().SetActive(false);
    engine::Destroy(&manager->gameObject());
    Frames(1);
  }
}

TEST_F(LaneWorld, TheHelpButtonStopsTheClockOnlyOverARunningRound) {
  struct Case {
    const char* name;
    bool round;        // a round is under way when help is pressed
    bool pausedFirst;  // the round's objects were stopped by the other pause: the press is ignored, and
                       // that pause's own close ends it
    float scaleWhileOpen;
    CL_Layer layerAfterClose;
  };
  const Case cases[] = {
      {"over a round", true, false, 0, CL_Layer::Game},
      {"before any round", false, false, 1, CL_Layer::LevelSelector},
      {"over a paused round", true, true, 1, CL_Layer::Game},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(0);
    if (c.round) manager->LoadGame();
    if (c.pausedFirst) manager->OpenTutorial();
    // Taken before the button is pressed, so that the checks below can tell a status the press
    // changed from one it left alone.
    const CL_InGameStatus before = c.pausedFirst ? CL_InGameStatus::TutorialOpened : manager->inGameStatus_;
    manager->PressTutorialButton();
    EXPECT_EQ(manager->activeLayer_, CL_Layer::Tutorial);
    EXPECT_TRUE(manager->Tutorial->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scaleWhileOpen);
    EXPECT_EQ(manager->inGameStatus_, c.round ? CL_InGameStatus::TutorialOpened : before);
    // Over a running round the status from before the press is kept in savedStatus_; without a
    // round it still reads Countdown.
    EXPECT_EQ(manager->savedStatus_, c.round ? before : CL_InGameStatus::Countdown);
    if (c.pausedFirst)
      manager->CloseTutorial();  // its own pause's close
    else
      manager->PressCloseTutorialButton();
    EXPECT_EQ(manager->activeLayer_, c.layerAfterClose);
    EXPECT_FALSE(manager->Tutorial->activeSelf());
    EXPECT_EQ(manager->inGameStatus_, c.round ? CL_InGameStatus::Playing : before);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    manager->gameObject().SetActive(false);
    engine::Destroy(&manager->gameObject());
    Frames(1);
  }
}

TEST_F(LaneWorld, LeavingWithTheClockStoppedStartsItAgain) {
  Open(0)->LoadGame();
  manager->PressTutorialButton();
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0);
  // The time scale is global and outlives the manager, so destroying it while help is open must
  // set the clock going again, or whatever comes next would stand still.
  engine::Destroy(&manager->gameObject());
  Frames(1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(LaneWorld, ALevelStartResetsTheWinAnimationAndHidesTheClocks) {
  Open(0)->LoadGame();
  EXPECT_TRUE(manager->gameAnimation_->IsPlaying("CL_WinAnimationReset"));
  EXPECT_FALSE(manager->GameTimer_->activeSelf());
  EXPECT_FALSE(manager->CountdownTimer_->activeSelf());
}

TEST_F(LaneWorld, TheFadeChangesTheLayerByItsAction) {
  struct Case {
    const char* name;
    CL_Action action;
    int stored;           // the level under way
    CL_Layer layer;       // after the change
    bool game, selector;  // shown after the change
    size_t coins;         // of the round under way, 0: none
  };
  // Closing a level leaves Game shown beneath the selector but clears its objects. Opening the
  // tutorial hides Game yet keeps the round's 15 coins. NextLevel needs a following row in the
  // file, so both 3 and 75 lead to the selector, although a stored 75 can itself be played.
  const Case cases[] = {
      {"open", CL_Action::OpenLevel, 0, CL_Layer::Game, true, false, 15},
      {"restart", CL_Action::RestartLevel, 1, CL_Layer::Game, true, false, 6},
      {"close", CL_Action::CloseLevel, 0, CL_Layer::LevelSelector, true, true, 0},
      {"next", CL_Action::NextLevel, 0, CL_Layer::Game, true, false, 6},  // "1" is followed by "2"
      {"next past the file's last", CL_Action::NextLevel, 3, CL_Layer::LevelSelector, true, true, 0},
      {"next past a made level", CL_Action::NextLevel, 75, CL_Layer::LevelSelector, true, true, 0},
      {"open the tutorial", CL_Action::OpenTutorial, 0, CL_Layer::Tutorial, false, false, 15},
      {"close the tutorial", CL_Action::CloseTutorial, 0, CL_Layer::Game, true, false, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.stored)->LoadGame();
    manager->FadeToChangeLayer(c.action);  // no fade object: the change is at once
    EXPECT_EQ(manager->activeLayer_, c.layer);
    EXPECT_EQ(manager->Game->activeSelf(), c.game);
    EXPECT_EQ(manager->LevelSelector->activeSelf(), c.selector);
    EXPECT_EQ(Items(false).size(), c.coins);
    // playing stays true even behind the opened tutorial; it turns false only in the cases that
    // end at the selector.
    EXPECT_EQ(manager->playing, c.coins > 0);
    manager->gameObject().SetActive(false);
    engine::Destroy(&manager->gameObject());
    Frames(1);
  }
}

TEST_F(LaneWorld, TheFadesEventsChangeTheLayerAndHideIt) {
  Open(0)->LoadGame();
  GameObject* fade = Layer("FadeInOut", false);
  fade->AddComponent<CL_FadeFunctions>();
  manager->FadeInOut = fade;
  // With a fade object set, this call shows the fade and leaves the layer alone; the action waits
  // until the fade reports ChangeLayer.
  manager->FadeToChangeLayer(CL_Action::CloseLevel);
  EXPECT_TRUE(fade->activeSelf());
  EXPECT_EQ(manager->activeLayer_, CL_Layer::Game) << "not before the screen is covered";
  // The fade's two events are sent by hand in their order: ChangeLayer carries out the pending
  // action, then Disable hides the fade.
  fade->SendMessage("ChangeLayer");
  EXPECT_EQ(manager->activeLayer_, CL_Layer::LevelSelector);
  fade->SendMessage("Disable");
  EXPECT_FALSE(fade->activeSelf());
}

TEST_F(LaneWorld, ACelebrationUnderWayGivesWayToTheFadesChange) {
  Open(0)->LoadGame();
  manager->LoadVictoryInSeconds();
  manager->FadeToChangeLayer(CL_Action::CloseLevel);
  // Waits past the moment a won round would restart, so a celebration that had survived the change
  // would have put new objects on the road by now.
  Seconds(1 + CL_GameManager::kCelebrationSeconds + 1);
  EXPECT_EQ(manager->activeLayer_, CL_Layer::LevelSelector) << "the celebration did not start its level";
  EXPECT_TRUE(manager->lObjetos.empty());
}

// The scene goes with the menu's load, so each way home has a world of its own.
TEST_F(LaneWorld, TheBackKeyOnTheRoadGoesHome) {
  Open(0)->LoadGame();
  PressBack();
  EXPECT_EQ(menuLoads, 1);
}

TEST_F(LaneWorld, TheBackKeyOverTheFirstTutorialGoesHome) {
  Open(0, false)->OpenTutorial();
  // Unlike a paused round, there is nothing to resume here, so the back key loads the menu. It
  // must not go through the normal close, which would mark the tutorial as seen.
  PressBack();
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(engine::Prefs::GetInt(CL_GameManager::PP_CambioCarril, 0), 0);  // not seen: it shows again next time
}

}  // namespace
}  // namespace cloudhop
