#include <cmath>

#include "menu/main_menu_buttons.h"
#include "menu/main_menu_scroll.h"
#include "menu/tests/menu_test_util.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop::testing {
namespace {

constexpr float kWorld = 3072, kHalf = kWorld / 2;    // the menu picture's width at the reference size
constexpr float kScreenHalf = 540;                    // half the safe area with no renderer: the reference width
constexpr float kTileHalf = 140;                      // half a game tile
constexpr float kOnScreen = kScreenHalf + kTileHalf;  // a tile's centre this far out still shows its edge
constexpr float kFreeRow = 1150;    // a row of the world between the buttons (reference pixels from the top)
constexpr float kGroundRow = 1880;  // a row of the ground below every button and visitor

class MainMenuWorldTest : public MenuTest {
 protected:
  void SetUp() override { OpenMenu(); }

  engine::RectTransform& Rect(std::string_view name) { return kit::Rt(Object(name)); }
  float X(std::string_view name) { return Rect(name).anchoredPosition().x; }
  void PlaceAt(std::string_view name, float x) {
    engine::Vec2 p = Rect(name).anchoredPosition();
    Rect(name).SetAnchoredPosition({x, p.y});
  }
  engine::RawImage& Picture() { return *Object("Ground")->GetComponent<engine::RawImage>(); }
  std::vector<float> Positions() {
    std::vector<float> out;
    for (const auto& o : Object("World")->GetComponent<MainMenuScrollMovement>()->movableMenuButtons)
      out.push_back(kit::Rt(o.get()).anchoredPosition().x);
    return out;
  }
  static float Wrapped(float x) {
    while (x > kHalf + 1) x -= kWorld;
    while (x < -kHalf) x += kWorld;
    return x;
  }
  // Distance between two texture offsets of a picture that repeats.
  static float RepeatDistance(float a, float b) {
    float d = std::fmod(std::abs(a - b), 1.0f);
    return std::min(d, 1 - d);
  }
};

TEST_F(MainMenuWorldTest, MeasuresTheWorldFromItsPicture) {
  auto* scroll = Object("World")->GetComponent<MainMenuScrollMovement>();
  EXPECT_FLOAT_EQ(MainMenuStaticData::mainMenuBackgroudWidth, kWorld);
  EXPECT_FLOAT_EQ(scroll->buttonsMovementMultiplier, kWorld / 1080);
  EXPECT_EQ(scroll->stopSteps, 15) << "no screen reports a refresh rate here: 30 frames a second for 0.5 s";
  auto* bounds = Object("Button_Maze")->GetComponent<MainMenuButtonBoundaries>();
  EXPECT_FLOAT_EQ(bounds->mainMenuButtonBoundaries, kHalf);
  EXPECT_FLOAT_EQ(bounds->mainMenuOnScreenBoundaries, kOnScreen);
}

TEST_F(MainMenuWorldTest, AButtonPastABoundJumpsOneWorldWidth) {
  struct Case {
    float x, expected;
  };
  const Case cases[] = {
      {-kHalf - 0.5f, kHalf - 0.5f},  // past the left bound
      {-kHalf, -kHalf},               // on it: stays
      {kHalf + 1, kHalf + 1},         // the right bound is one unit further
      {kHalf + 1.5f, -kHalf + 1.5f},  // past it
      {0, 0},
  };
  for (const Case& c : cases) {
    PlaceAt("Button_Maze", c.x);
    game->Step();
    EXPECT_FLOAT_EQ(X("Button_Maze"), c.expected) << "from " << c.x;
  }
}

TEST_F(MainMenuWorldTest, ButtonsAnimateAsTheyCrossTheScreensEdges) {
  // At the start, every button off the screen has played its exit, the others nothing.
  for (int i = 0; i < kMainMenuPanelCount; ++i) {
    std::string name = "Button_" + std::string(MainMenuPanelName(static_cast<MainMenuPanels>(i)));
    bool off = std::abs(X(name)) > kOnScreen;
    EXPECT_EQ(Object(name)->GetComponent<engine::Animator>()->currentStateName(), off ? "Exit" : "Idle") << name;
  }
  struct Step {
    float x;
    bool onScreen;
    const char* state;
  };
  // A button that starts in the middle of the screen.
  const Step steps[] = {
      {0, true, "Idle"},
      {kOnScreen, true, "Idle"},          // on the bound: still on screen
      {kOnScreen + 0.5f, false, "Exit"},  // past it: wholly off, leaves
      {kOnScreen, false, "Exit"},         // on the bound: still off screen
      {kOnScreen - 0.5f, true, "Enter"},  // its edge comes in
      {-kOnScreen - 0.5f, false, "Exit"},
      {-kOnScreen + 0.5f, true, "Enter"},
  };
  auto* bounds = Object("Button_PairsOfCards")->GetComponent<MainMenuButtonBoundaries>();
  auto* animator = Object("Button_PairsOfCards")->GetComponent<engine::Animator>();
  for (const Step& s : steps) {
    PlaceAt("Button_PairsOfCards", s.x);
    game->Step();
    EXPECT_EQ(bounds->mainMenuButtonOnScreen, s.onScreen) << "at " << s.x;
    EXPECT_EQ(animator->currentStateName(), s.state) << "at " << s.x;
  }
}

TEST_F(MainMenuWorldTest, ATileComingInAtTheEdgeGrowsFullyWhileItsCentreIsStillOff) {
  PlaceAt("Button_PairsOfCards", kOnScreen + 50);
  game->StepSeconds(0.5f);
  engine::Transform& pop = *Object("Button_PairsOfCards")->transform().Find("Pop");
  ASSERT_NEAR(pop.localScale().x, 0.5f, 1e-3) << "wholly off screen: shrunk";
  PlaceAt("Button_PairsOfCards", kScreenHalf + 100);  // its inner edge shows
  game->StepSeconds(0.5f);
  EXPECT_NEAR(pop.localScale().x, 1, 1e-3) << "full size with its label as soon as it shows";
}

TEST_F(MainMenuWorldTest, DraggingMovesThePictureAndEveryButtonTogether) {
  struct Case {
    float distance;
    float uvShift;  // of the texture window, in repeats
    float row;      // on the sky or on the ground
  };
  const Case cases[] = {{kWorld, 0, kFreeRow}, {kWorld / 2, 0.5f, kGroundRow}, {-kWorld / 4, 0.25f, kFreeRow}};
  for (const Case& c : cases) {
    float uv = Picture().uvRect.x;
    std::vector<float> before = Positions();
    // A steady finger that rests before lifting: no glide adds to the drag.
    DragAndRest({540, c.row}, {540 + c.distance, c.row}, 1.0f, 0.3f);
    game->StepSeconds(0.5f);
    EXPECT_NEAR(RepeatDistance(Picture().uvRect.x, uv + c.uvShift), 0, 1e-4) << "drag of " << c.distance;
    EXPECT_FLOAT_EQ(Picture().uvRect.width, 1);
    EXPECT_FLOAT_EQ(Picture().uvRect.height, 1);
    EXPECT_EQ(Object("GroundTop")->GetComponent<engine::RawImage>()->uvRect, Picture().uvRect)
        << "the ground's two parts scroll as one";
    std::vector<float> after = Positions();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
      EXPECT_NEAR(after[i], Wrapped(before[i] + c.distance), 0.05f) << "object " << i << ", drag of " << c.distance;
  }
}

TEST_F(MainMenuWorldTest, AFlickGlidesOnButAFingerThatRestsDoesNot) {
  struct Case {
    float rest;
    bool glides;
  };
  const Case cases[] = {{0, true}, {0.15f, true}, {0.3f, false}};
  for (const Case& c : cases) {
    DragAndRest({300, kFreeRow}, {700, kFreeRow}, 0.2f, c.rest);
    float lifted = X("Button_Maze");
    game->StepSeconds(0.6f);
    float glided = X("Button_Maze") - lifted;
    if (c.glides)
      EXPECT_GT(glided, 20) << "rest " << c.rest << ": the world glides on the way the finger went";
    else
      EXPECT_FLOAT_EQ(glided, 0) << "rest " << c.rest;
    float settled = X("Button_Maze");
    game->StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(X("Button_Maze"), settled) << "rest " << c.rest << ": the glide has stopped";
  }
}

TEST_F(MainMenuWorldTest, AFingerThatCatchesAGlidingWorldStopsTheGlide) {
  DragAndRest({300, kFreeRow}, {700, kFreeRow}, 0.2f, 0);  // a flick: the world glides on
  engine::InputSystem& input = game->host().input();
  input.InjectTouch(0, game->ScreenPoint({700, kFreeRow}), engine::TouchPhase::Began);
  game->Step();
  float caught = X("Button_Maze");
  for (int i = 1; i <= 10; ++i) {
    input.InjectTouch(0, game->ScreenPoint({700 - 30.0f * i, kFreeRow}), engine::TouchPhase::Moved);
    game->Step();
  }
  game->StepSeconds(0.3f);
  input.InjectTouch(0, game->ScreenPoint({400, kFreeRow}), engine::TouchPhase::Ended);
  game->StepSeconds(0.6f);
  EXPECT_NEAR(X("Button_Maze"), caught - 300, 0.05f) << "only the new drag moved the world";
}

TEST_F(MainMenuWorldTest, ADragThatStartsOnAGameButtonScrollsAndOpensNothing) {
  float start = X("Button_PairsOfCards");
  ASSERT_LT(std::abs(start), kScreenHalf);
  size_t from = EventCount();
  engine::Vec2 centre = game->ScreenCentre(*Object("Button_PairsOfCards"));
  engine::Vec2 reference{centre.x, 1920 - centre.y};
  DragAndRest(reference, reference + engine::Vec2{-300, 0}, 0.4f, 0.3f);
  game->StepSeconds(1.0f);
  EXPECT_NEAR(X("Button_PairsOfCards"), start - 300, 0.05f);
  EXPECT_EQ(game->sceneName(), kMainMenuScene);
  EXPECT_EQ(Events(from), std::vector<std::string>{});
}

TEST_F(MainMenuWorldTest, WithTheSettingsPanelOpenTheWorldStaysPut) {
  Tap("SettingsButton");
  game->StepSeconds(1.2f);
  ASSERT_FALSE(MainMenuStaticData::inMainMenu);
  std::vector<float> before = Positions();
  float uv = Picture().uvRect.x;
  DragAndRest({100, kFreeRow}, {900, kFreeRow}, 0.3f, 0);
  game->StepSeconds(0.6f);
  EXPECT_EQ(Positions(), before);
  EXPECT_FLOAT_EQ(Picture().uvRect.x, uv);

  // The drag guard itself, with the panel's blocker out of the way.
  Object("SettingsPanel")->SetActive(false);
  DragAndRest({100, kFreeRow}, {900, kFreeRow}, 0.3f, 0);
  game->StepSeconds(0.6f);
  EXPECT_EQ(Positions(), before) << "the world takes no drag while the panel counts as open";
}

}  // namespace
}  // namespace cloudhop::testing
