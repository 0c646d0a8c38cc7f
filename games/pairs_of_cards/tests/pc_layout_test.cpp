// The pairs screen on every shape it fills: the meadow, the top bar and the
// card grid.
#include <gtest/gtest.h>

#include <string>

#include "games/pairs_of_cards/tests/pairs_world.h"
#include "services/behaviours/tests/screen_shapes.h"

namespace cloudhop {
namespace {

using pairs_testing::PairsWorld;
using testing::CoversKeepingItsShape;
using testing::Inside;
using testing::kScreenShapes;
using testing::Overlap;

constexpr const char* kBackground = "Canvas/Game/Background";
constexpr const char* kCards = "Canvas/Game/CameraShake/PlayArea/Board/Cards/CardContainer";

// Builds a level file with a header and one colour level, so a test controls the deal: OneLevel(6,
// 3, 2) gives the line "1,6,60,3,3,2,0,0", that is six cards shown for 3 in 3 rows of 2.
std::string OneLevel(int cards, int rows, int cols) {
  return "code,cards,minTime,showTime,rows,cols,unused,greyscale\n1," + std::to_string(cards) + ",60,3," +
         std::to_string(rows) + "," + std::to_string(cols) + ",0,0\n";
}

// The whole window as a rectangle. Rectangles here start at their lower left corner and y grows
// upwards, which the comparisons below rely on.
engine::Rect Screen(const testing::ScreenShape& shape) { return {0, 0, shape.window.x, shape.window.y}; }

TEST(PC_LayoutTest, TheMeadowFillsEveryShapeRoundAndItsSunStaysClearOfHome) {
  // The meadow picture's sun: centre and radius in its pixels.
  constexpr engine::Vec2 kSun{180, 240};
  constexpr float kSunRadius = 100;
  for (const auto& shape : kScreenShapes) {
    SCOPED_TRACE(shape.name);
    PairsWorld w({.screen = &shape});
    w.Frames(3);
    engine::GameObject* meadow = w.engine().Find(kBackground);
    const float skyBand = 140 * testing::CanvasScale(shape);  // the camera's sky above the picture
    engine::Rect below = Screen(shape);
    // Lowering the height cuts the sky off the top, since the rectangle starts at the bottom; the
    // extra 1 leaves a pixel of slack at the seam.
    below.height -= skyBand + 1;
    EXPECT_TRUE(CoversKeepingItsShape(meadow, below));

    const engine::Vec2 sun = testing::PicturePointOnScreen(meadow, kSun);
    const float radius = kSunRadius * testing::PictureScale(meadow);
    const engine::Rect home = kit::ScreenRect(w.engine().Find("Canvas/TopBar/Home"));
    // home.y is the button's lower edge, so the sun's upper edge has to stay under it.
    EXPECT_LT(sun.y + radius, home.y) << "the sun's top is below the home button";
    EXPECT_GE(sun.x - radius, 0) << "the whole sun is on screen";
  }
}

TEST(PC_LayoutTest, EveryDealFitsBelowTheTopBarOnEveryShape) {
  struct Deal {
    // The last deal leaves gaps: 14 cards in a 4 by 4 grid of 16 places. The other three fill
    // their grids.
    int cards, rows, cols;
  } deals[] = {{6, 3, 2}, {8, 4, 2}, {12, 4, 3}, {14, 4, 4}};
  for (const auto& shape : kScreenShapes)
    for (const Deal& deal : deals) {
      SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(deal.cards) + " cards");
      PairsWorld w({.levels = OneLevel(deal.cards, deal.rows, deal.cols), .screen = &shape});
      w.Frames(3);
      engine::GameObject* container = w.engine().Find(kCards);
      ASSERT_NE(container, nullptr);
      // Checked before the loop, because a board with missing cards would otherwise pass the fit
      // and overlap checks too easily.
      ASSERT_EQ(container->children().size(), static_cast<size_t>(deal.cards));
      const engine::Rect bar = kit::ScreenRect(w.engine().Find("Canvas/Game/Rounds"));
      const engine::Rect home = kit::ScreenRect(w.engine().Find("Canvas/TopBar/Home"));
      const engine::Rect help = kit::ScreenRect(w.engine().Find("Canvas/Game/Help"));
      std::vector<engine::Rect> placed;
      for (auto& card : container->children()) {
        const engine::Rect r = kit::ScreenRect(card.get());
        EXPECT_TRUE(Inside(r, Screen(shape)));
        // The lowest of the three lower edges is the limit, so a card may not reach beside a
        // button that hangs lower than the others.
        EXPECT_LT(r.y + r.height, std::min({bar.y, home.y, help.y})) << "a card under the top bar";
        // Comparing only with cards already placed still covers each pair once: 14 cards make 91
        // comparisons.
        for (const engine::Rect& other : placed) EXPECT_FALSE(Overlap(r, other)) << "cards overlap";
        placed.push_back(r);
      }
    }
}

TEST(PC_LayoutTest, TheStarBarHoldsItsStarsEvenWhileOnePunches) {
  constexpr float kPunch = 1.4f;  // a star grows this much as it is lit
  for (const auto& shape : kScreenShapes) {
    SCOPED_TRACE(shape.name);
    PairsWorld w({.screen = &shape});
    w.Frames(3);
    engine::GameObject* bar = w.engine().Find("Canvas/Game/Rounds");
    ASSERT_NE(bar, nullptr);
    // The paper of the panel picture lies 16 of its 512 pixels in from the top, 24 from the
    // bottom and 20 from the sides; the bar draws its border pixels at half size.
    const float unit = testing::CanvasScale(shape) * 0.5f;
    engine::Rect paper = kit::ScreenRect(bar);
    // y moves by the bottom border of 24, and the height loses 24 + 16 = 40. At a canvas scale of
    // 1 the unit is 0.5, so the paper starts 10 in and 12 up, and is 20 smaller each way.
    paper = {paper.x + 20 * unit, paper.y + 24 * unit, paper.width - 40 * unit, paper.height - 40 * unit};
    const engine::Rect home = kit::ScreenRect(w.engine().Find("Canvas/TopBar/Home"));
    EXPECT_FALSE(Overlap(kit::ScreenRect(bar), home));
    int stars = 0;
    for (auto& star : bar->children()) {
      engine::Rect r = kit::ScreenRect(star.get());
      // The star grows about its centre, so half the growth goes to each side: a star 50 wide
      // gains 10 left and right and becomes 70.
      const engine::Vec2 grow{r.width * (kPunch - 1) / 2, r.height * (kPunch - 1) / 2};
      r = {r.x - grow.x, r.y - grow.y, r.width * kPunch, r.height * kPunch};
      EXPECT_TRUE(Inside(r, paper)) << star->name();
      ++stars;
    }
    // One star per round; the count also keeps the loop above from passing on a bar that lacks
    // stars.
    EXPECT_EQ(stars, w.manager().numRondas);
  }
}

}  // namespace
}  // namespace cloudhop
