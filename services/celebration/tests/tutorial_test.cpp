// The tutorial panel: once per scene, its open and close animations, and the
// games that wait for it.
#include <gtest/gtest.h>

#include "platform/prefs/prefs.h"
#include "services/celebration/base_tilda_game.h"
#include "services/celebration/tests/celebration_test_util.h"
#include "services/celebration/tutorial_manager.h"

namespace cloudhop {
namespace {

using testing::Frames;

// A minigame's own tutorial, counting its hooks.
class CountingTutorial : public TutorialManager {
 public:
  using TutorialManager::TutorialManager;
  // The hooks below raise these, so a test can tell a request that was carried out from one that
  // was ignored.
  int shown = 0, closed = 0;

 protected:
  void OnShowTutorial() override { ++shown; }
  void OnCloseTutorial() override { ++closed; }
};

class Tutorial : public testing::LayerWorld {
 protected:
  // Builds the panel into the active scene: a layer with a dim background and a panel.
  CountingTutorial* Build(bool testMode = false) {
    engine::BuildScope build(engine());
    engine::GameObject* root = Canvas("TutorialLayer", 40);
    engine::GameObject* layer = FullScreen("Layer", root);
    // The alpha of 0.6 is what the opening animation has to bring back after starting from clear.
    auto* bg = FullScreen("Dim", layer)->AddComponent<engine::Image>(nullptr, engine::Color(0, 0, 0, 0.6f));
    engine::GameObject* panel = Node("Panel", layer, {800, 1000});
    return root->AddComponent<CountingTutorial>(
        TutorialManagerSettings{._canvas = layer, ._background = bg, ._panelTransform = panel, ._testMode = testMode});
  }
  void RegisterScenes(bool testMode = false) {
    // The builder runs on each load of the scene, so each visit gets a new tutorial, and just the
    // stored preference carries over between visits. It captures the fixture, which must outlive
    // the loads.
    for (const char* scene : {"PairsOfCards", "Puzzles"})
      engine().RegisterScene(scene, [this, testMode](engine::Scene&) { Build(testMode); });
  }
  void Load(const std::string& scene) {
    engine().LoadScene(scene);
    Step();
  }
  // Looked up afresh on each call, because a scene load replaces the tutorial and a kept pointer
  // would be stale.
  static engine::GameObject* Layer() { return TutorialManager::Instance()->_canvas.get(); }
};

TEST_F(Tutorial, OpensTheFirstTimeEachSceneIsEntered) {
  RegisterScenes();
  const struct {
    const char* scene;
    bool opens;
  } visits[] = {
      {"PairsOfCards", true}, {"PairsOfCards", false}, {"Puzzles", true}, {"PairsOfCards", false}, {"Puzzles", false}};
  for (const auto& v : visits) {
    Load(v.scene);
    TutorialManager* t = TutorialManager::Instance();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TutorialIsOpen(), v.opens) << v.scene;
    EXPECT_EQ(Layer()->activeSelf(), v.opens) << v.scene;
    EXPECT_EQ(t->PP_GAME_TUTORIAL_SHOWN(), std::string(v.scene) + "_Tutorial_Shown");
    // Already 1 while the panel is still open on the first visit, so leaving without closing it
    // also counts as having seen it.
    EXPECT_EQ(engine::Prefs::GetInt(t->PP_GAME_TUTORIAL_SHOWN()), 1) << "remembered from the first visit on";
  }
}

TEST_F(Tutorial, TestModeOpensOnEveryVisit) {
  RegisterScenes(true);
  for (int visit = 0; visit < 3; ++visit) {
    Load("Puzzles");
    EXPECT_TRUE(TutorialManager::Instance()->TutorialIsOpen()) << "visit " << visit;
  }
}

TEST_F(Tutorial, OpensAndClosesWithItsAnimationsIgnoringRequestsMeanwhile) {
  CountingTutorial* t = Build();
  engine::Image* bg = t->_background.get();
  engine::Transform& panel = t->_panelTransform->transform();
  // No step has run since Build, so the opening starts as part of building the panel.
  EXPECT_TRUE(t->TutorialIsOpen());
  EXPECT_TRUE(t->inTransition());
  EXPECT_EQ(t->shown, 1);
  EXPECT_FLOAT_EQ(bg->color.a, 0) << "the dim starts clear";
  EXPECT_FLOAT_EQ(panel.localScale().x, 0) << "the panel starts at nothing";

  t->CloseTutorial();
  EXPECT_EQ(t->closed, 0) << "ignored while opening";
  // The opening takes 1.1 s, and the extra frame lets the last animation report its end.
  Step(Frames(1.1) + 1);
  EXPECT_FALSE(t->inTransition());
  EXPECT_NEAR(bg->color.a, 0.6f, 1e-3) << "the alpha the scene gave it";
  EXPECT_NEAR(panel.localScale().x, 1, 1e-3);

  t->CloseTutorial();
  // The close hook runs when closing begins, but TutorialIsOpen stays true through the 0.5 s of
  // shrinking. Code that waits for the panel to be gone must not rely on the hook.
  EXPECT_EQ(t->closed, 1);
  EXPECT_TRUE(t->TutorialIsOpen()) << "open until the panel has shrunk";
  // Neither call may restart or double the animation in progress, so both counters must stay at 1.
  t->ShowTutorialFirstTime();
  t->CloseTutorial();
  EXPECT_EQ(t->closed, 1) << "ignored while closing";
  Step(Frames(0.5) + 1);
  EXPECT_FALSE(t->TutorialIsOpen());
  EXPECT_FALSE(t->inTransition());
  EXPECT_FALSE(Layer()->activeSelf());
  EXPECT_NEAR(bg->color.a, 0, 1e-3);

  t->CloseTutorial();
  EXPECT_EQ(t->closed, 1) << "ignored while closed";
  EXPECT_EQ(t->shown, 1);
}

class Game : public BaseTildaGame {
 public:
  using BaseTildaGame::SetInputEnabled;
};

TEST_F(Tutorial, GamesTakeInputOnceTheTutorialCloses) {
  CountingTutorial* t = Build();
  Game* game = engine().CreateObject("Game")->AddComponent<Game>();
  int called = 0;
  // Input stays off until the panel has fully closed, and then the callback runs once. The lambda
  // refers to a local, so it must not run after this test ends.
  game->EnableInputWhenTutorialCloses([&] { ++called; });
  Step(Frames(1.1) + 5);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(game->InputEnabled());
  t->CloseTutorial();
  Step(Frames(0.5));
  EXPECT_EQ(called, 0) << "still closing";
  // The wait ends within two frames of the closing animation.
  Step(2);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(game->InputEnabled());

  // With the panel closed the callback runs inside the call itself, taking the count from 1 to 11
  // with no step between. Unlike the other method, this one leaves input off.
  game->WaitForTutorialToClose([&] { called += 10; });
  EXPECT_EQ(called, 11) << "a closed tutorial is no wait";
  EXPECT_FALSE(game->InputEnabled());
}

TEST_F(Tutorial, WithoutATutorialTheWaitEndsAtOnce) {
  Game* game = engine().CreateObject("Game")->AddComponent<Game>();
  bool called = false;
  game->EnableInputWhenTutorialCloses([&] { called = true; });
  // Checked without a single step: with no tutorial in the scene the callback has run before the
  // call returns.
  EXPECT_TRUE(called);
  EXPECT_TRUE(game->InputEnabled());
  game->WaitForTutorialToClose();
  EXPECT_FALSE(game->InputEnabled()) << "no callback is fine";
}

TEST_F(Tutorial, AWaitEndsWhenTheTutorialIsDestroyed) {
  CountingTutorial* t = Build();
  Game* game = engine().CreateObject("Game")->AddComponent<Game>();
  game->EnableInputWhenTutorialCloses();
  // Three frames in, the panel is still opening, so its destruction is what ends the wait, not a
  // normal close.
  Step(3);
  engine().DestroyImmediate(&t->gameObject());
  Step();
  EXPECT_TRUE(game->InputEnabled());
}

}  // namespace
}  // namespace cloudhop
