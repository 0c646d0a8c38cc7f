// The piano on every screen shape it fills: the sky, the top bar's buttons
// and Gloms, and the score beside the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/piano/piano_scene.h"
#include "games/piano/tests/piano_test_util.h"
#include "services/behaviours/tests/screen_shapes.h"

namespace cloudhop {
namespace {

using testing::Inside;
using testing::kScreenShapes;
using testing::Overlap;

// Sets the screen's shape before building, so the scene is laid out for it from the start, then
// gives the layout three frames to settle.
struct ShapedPiano : testing::PianoWorld {
  explicit ShapedPiano(const testing::ScreenShape& shape) {
    testing::AddScreen(e, shape);
    BuildPianoScene(e, kPianoRow);
    Frames(3);
  }
  // A missing object fails the test but yields an empty rectangle, so the remaining checks still
  // run.
  engine::Rect Of(const std::string& path) {
    engine::GameObject* o = e.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? kit::ScreenRect(o) : engine::Rect{};
  }
};

TEST(PianoLayout, TheSkyFillsEveryShapeWithItsSunAboveTheScore) {
  constexpr float kSunRadius = 110.0f / 320;  // of the sun picture's side
  for (const auto& shape : kScreenShapes) {
    SCOPED_TRACE(shape.name);
    ShapedPiano w(shape);
    // The window must lie inside the background, not the other way round: the sky may spill over
    // the edges.
    EXPECT_TRUE(Inside({0, 0, shape.window.x, shape.window.y}, w.Of("Canvas/Background"))) << "bare screen";
    const engine::Rect sun = w.Of("Canvas/Background/Sky/Sun");
    EXPECT_NEAR(sun.width, sun.height, 1) << "the sun keeps its shape";
    const engine::Rect score = w.Of("Canvas/Stage/ScorePanel");
    // The picture is larger than the disc, so the disc's lower edge is the centre less the radius.
    // A picture 320 high at y = 1000 has its centre at 1160 and its edge at 1050.
    EXPECT_GT(sun.y + sun.height / 2 - kSunRadius * sun.height, score.y + score.height)
        << "the score's top edge cuts the sun";
  }
}

TEST(PianoLayout, TheGlomsStandClearOfHomeAndThePlayButton) {
  for (const auto& shape : kScreenShapes) {
    SCOPED_TRACE(shape.name);
    ShapedPiano w(shape);
    // The gap is in canvas units and is scaled to the screen pixels the rectangles are measured
    // in.
    const float gap = 20 * testing::CanvasScale(shape);  // at least this much air either side
    const engine::Rect home = w.Of("Canvas/Home");
    const engine::Rect play = w.Of("Canvas/TopBar/StartSongButton");
    std::vector<engine::Rect> gloms;
    for (int i = 0; i < 3; ++i) gloms.push_back(w.Of("Canvas/TopBar/Gloms/Glom" + std::to_string(i)));
    EXPECT_GT(gloms.front().x, home.x + home.width + gap);
    EXPECT_LT(gloms.back().x + gloms.back().width, play.x - gap);
    // The Gloms run from left to right, so comparing neighbours is enough.
    for (size_t i = 1; i < gloms.size(); ++i) EXPECT_FALSE(Overlap(gloms[i - 1], gloms[i]));
    for (const engine::Rect& g : gloms) EXPECT_TRUE(Inside(g, {0, 0, shape.window.x, shape.window.y}));
  }
}

TEST(PianoLayout, TheScoresLanesAndPlayLineStayInsideItsPanel) {
  for (const auto& shape : kScreenShapes) {
    SCOPED_TRACE(shape.name);
    ShapedPiano w(shape);
    const engine::Rect panel = w.Of("Canvas/Stage/ScorePanel");
    EXPECT_TRUE(Inside(w.Of("Canvas/Stage/Viewport/PlayLine"), panel));
    for (auto& lane : w.e.Find("Canvas/Stage/Lanes")->children())
      EXPECT_TRUE(Inside(kit::ScreenRect(lane.get()), panel));
    const engine::Rect body = w.Of("Canvas/Stage/Body");
    // Strictly greater, so a panel that touches the body fails.
    EXPECT_GT(panel.x, body.x + body.width) << "a gap between the keys and the score";
  }
}

}  // namespace
}  // namespace cloudhop
