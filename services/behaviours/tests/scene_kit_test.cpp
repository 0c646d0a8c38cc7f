// The scene kit's shared pieces: where the top bar sits, how insets stretch,
// and the pop-in panel that replays each time it shows.
#include "services/behaviours/scene_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "services/behaviours/tests/behaviours_test_util.h"
#include "services/behaviours/tests/screen_shapes.h"

namespace cloudhop {
namespace {

using testing::UiWorld;

// Centre and size of a rectangle in the board's units (the board is the reference screen).
struct Box {
  // y grows upwards, as on the board, so the top edge of the screen is at 1920.
  engine::Vec2 centre, size;
};
// Uses the bottom-left and top-right corners, which gives the true size as long as the object is
// not rotated. Positions need a stepped world to be laid out.
Box BoxOf(engine::GameObject* o) {
  auto c = kit::Rt(o).GetWorldCorners();
  return {(c[0].xy() + c[2].xy()) * 0.5f, c[2].xy() - c[0].xy()};
}

// The taps go in as touches at the measured centres, so they pass through the input and pointer
// events and not straight to the callbacks. Counting to exactly 1 also shows that neither tap
// reaches the other button.
TEST(SceneKit, TheTopBarIsHomeTopLeftAndHelpTopRightAtOneSizeAndTheirTapsArrive) {
  UiWorld ui;
  int home = 0, help = 0;
  kit::TopBar bar = kit::AddTopBar(
      ui.board, [&] { ++home; }, [&] { ++help; });
  ui.Step();
  // Fatal on failure, because both buttons are dereferenced from here on.
  ASSERT_TRUE(bar.home && bar.help);
  EXPECT_EQ(bar.home->name(), "Home");
  EXPECT_EQ(bar.help->name(), "Help");
  const float centre = kit::kTopBarMargin + kit::kTopBarButton / 2;
  const Box h = BoxOf(bar.home), q = BoxOf(bar.help);
  EXPECT_GE(h.size.x, 160) << "a child's finger needs at least 160 reference pixels";
  EXPECT_NEAR(h.centre.x, centre, 0.5f);
  EXPECT_NEAR(h.centre.y, 1920 - centre, 0.5f);
  EXPECT_NEAR(q.centre.x, 1080 - centre, 0.5f) << "Help mirrors Home";
  EXPECT_NEAR(q.centre.y, h.centre.y, 0.5f);

  for (engine::Vec2 at : {h.centre, q.centre}) {
    ui.Touch(at, engine::TouchPhase::Began);
    ui.Touch(at, engine::TouchPhase::Ended);
  }
  EXPECT_EQ(home, 1);
  EXPECT_EQ(help, 1);
  // Built last, so this second bar cannot lie over the first one while it is being tapped.
  EXPECT_EQ(kit::AddTopBar(ui.board, [] {}).help, nullptr) << "no help without its action";
}

// A background picture covers every screen shape without stretching: the
// window shown has the screen's shape, lies inside the picture and keeps
// one side whole.
TEST(SceneKit, ACoverWindowKeepsThePicturesShapeAndFallsWhereTheFocusSays) {
  // The larger of the two side ratios sets the scale, and the focus shares out what is cut. For
  // 1080 x 2340 the scale is 2340 / 1920 = 1.21875, so 886 of the 1080 columns show; half of the
  // 194 left over puts x at 97. A focus of 0 keeps the left or top edge, and 1 keeps the right or
  // bottom one.
  struct Case {
    engine::Vec2 rect, focus;
    SDL_Rect want;
  } cases[] = {
      {{1080, 1920}, {0.5f, 0}, {0, 0, 1080, 1920}},       // the reference: all of it
      {{1080, 2340}, {0.5f, 0}, {97, 0, 886, 1920}},       // a tall phone: the sides cut evenly
      {{1080, 2340}, {0, 0}, {0, 0, 886, 1920}},           // ... or only the right
      {{1440, 1920}, {0.5f, 0}, {0, 0, 1080, 1440}},       // a tablet: the bottom cut
      {{1440, 1920}, {0.5f, 0.5f}, {0, 240, 1080, 1440}},  // ... or both ends
      {{1080, 1780}, {0.5f, 1}, {0, 140, 1080, 1780}},     // shorter than the picture: the top cut
      {{0, 1920}, {0.5f, 0}, {0, 0, 1080, 1920}},          // not laid out yet: the whole picture
  };
  for (const Case& c : cases) {
    const SDL_Rect got = kit::CoverWindow({1080, 1920}, c.rect, c.focus);
    EXPECT_EQ(got.x, c.want.x) << c.rect.x << "x" << c.rect.y;
    EXPECT_EQ(got.y, c.want.y) << c.rect.x << "x" << c.rect.y;
    EXPECT_EQ(got.w, c.want.w) << c.rect.x << "x" << c.rect.y;
    EXPECT_EQ(got.h, c.want.h) << c.rect.x << "x" << c.rect.y;
  }
}

// Where a local point of a Backdrop's image falls in its picture (pixels from the top-left).
engine::Vec2 PicturePixel(const engine::Image& cropped, engine::Vec2 world) {
  // The image's rectangle has y upwards and the source window y downwards, so the vertical share
  // is measured from the top edge. With a window of {97, 0, 886, 1920} the left edge maps to
  // column 97 and the right edge to 983. sourceRect must already be set, since it is dereferenced
  // unchecked.
  const engine::Rect r = cropped.rectTransform().rect();
  const engine::Vec2 local = cropped.rectTransform().WorldToLocal(world);
  const SDL_Rect& w = *cropped.sourceRect;
  return {w.x + (local.x - r.x) / r.width * w.w, w.y + (r.y + r.height - local.y) / r.height * w.h};
}

// Builds the same sky twice on one canvas, as a cropped picture and as a gradient with separate
// layers, and uses the first as the ruler for the second. Each piece's corners are mapped back to
// picture pixels and must match its box, whatever the screen shape, focus or inset.
TEST(SceneKit, TheSkysLayersLandWhereTheCroppedSkyPictureShowedThem) {
  struct Case {
    const char* name;
    engine::Vec2 focus, insetMax;
  };
  const Case cases[] = {
      {"the top kept", {0.5f, 0}, {}}, {"centred", {0.5f, 0.5f}, {}}, {"reaching past the top", {0.5f, 0}, {0, -180}}};
  struct Piece {
    const char* path;
    engine::Rect box;  // picture pixels from the top-left: x, y, width, height
  };
  const Piece pieces[] = {
      {"Sky/Sun", {690, 100, 320, 320}}, {"Sky/Cloud1", {90, 380, 384, 192}}, {"Sky/Cloud4", {640, 1400, 416, 208}}};
  // The content is plain white: only the picture's size matters here, as no pixel is compared.
  const std::vector<uint8_t> rgba(size_t(1080) * 1920 * 4, 255);
  const auto picture = engine::Texture::FromRGBA(1080, 1920, rgba.data(), "sky");
  for (const testing::ScreenShape& shape : testing::kScreenShapes)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(shape.name) + ", " + c.name);
      engine::Engine e;
      testing::AddScreen(e, shape);
      kit::EnsureSceneSystems(e);
      engine::GameObject* canvas = &kit::RootCanvas(e)->gameObject();
      // Both backdrops get the same focus and insets. If these differed, the two windows would
      // differ too and the comparison would mean nothing.
      const engine::Image* cropped = kit::Backdrop(canvas, picture, c.focus, {}, c.insetMax);
      const engine::Image* sky = kit::SkyBackdrop(canvas, c.focus, {}, c.insetMax);
      for (int i = 0; i < 2; ++i) e.Step(1.0f / 60);
      // Both values are optional and are read below, so the test stops here if the frames above
      // have not filled them in.
      ASSERT_TRUE(cropped->sourceRect && sky->gradient);
      for (const Piece& p : pieces) {
        engine::Transform* t = sky->transform().Find(p.path);
        ASSERT_NE(t, nullptr) << p.path;
        auto corners = kit::Rt(&t->gameObject()).GetWorldCorners();  // from the bottom-left, clockwise
        // With the corners running clockwise from the bottom-left, 1 is the top-left and 3 the
        // bottom-right.
        const engine::Vec2 topLeft = PicturePixel(*cropped, corners[1].xy());
        const engine::Vec2 bottomRight = PicturePixel(*cropped, corners[3].xy());
        EXPECT_NEAR(topLeft.x, p.box.x, 0.5f) << p.path;
        EXPECT_NEAR(topLeft.y, p.box.y, 0.5f) << p.path;
        EXPECT_NEAR(bottomRight.x, p.box.x + p.box.width, 0.5f) << p.path;
        EXPECT_NEAR(bottomRight.y, p.box.y + p.box.height, 0.5f) << p.path;
      }
      // The gradient runs between the colours of the picture's rows at the edges shown.
      const SDL_Rect& shown = *cropped->sourceRect;
      // kSkyGradient spans all 1920 rows, so a cropped view has to start and end part way through
      // it. A window of rows 240 to 1680, for example, runs from 0.125 to 0.875 of the way between
      // the two colours.
      const engine::VerticalGradient& all = kit::kSkyGradient;
      const engine::Color top = engine::Color::Lerp(all.top, all.bottom, float(shown.y) / 1920);
      const engine::Color bottom = engine::Color::Lerp(all.top, all.bottom, float(shown.y + shown.h) / 1920);
      EXPECT_NEAR(sky->gradient->top.g, top.g, 1e-4f);
      EXPECT_NEAR(sky->gradient->bottom.r, bottom.r, 1e-4f);
      EXPECT_NEAR(sky->gradient->bottom.g, bottom.g, 1e-4f);
    }
}

// The two anchors come first, then the inset at the lower-left and the one at the upper-right.
// Unequal insets move the centre: the area is 1040 wide and centred at 10 + 520 = 530, not at 540.
TEST(SceneKit, StretchedInsetsGoInwardsOnEverySide) {
  UiWorld ui;
  engine::GameObject* area = kit::Stretched("Area", ui.board, {0, 0}, {1, 1}, {10, 20}, {30, 40});
  engine::GameObject* strip = kit::Stretched("Strip", ui.board, {0, 1}, {1, 1}, {0, -100}, {0, 0});
  ui.Step();
  const Box a = BoxOf(area), s = BoxOf(strip);
  EXPECT_NEAR(a.size.x, 1080 - 10 - 30, 0.5f);
  EXPECT_NEAR(a.size.y, 1920 - 20 - 40, 0.5f);
  EXPECT_NEAR(a.centre.x, 10 + (1080 - 40) / 2.0f, 0.5f);
  EXPECT_NEAR(s.size.y, 100, 0.5f) << "a negative inset reaches past the anchor: a 100-unit strip along the top";
  EXPECT_NEAR(s.centre.y, 1920 - 50, 0.5f);
}

TEST(SceneKit, APopInPanelDimsAndGrowsEachTimeItShows) {
  struct Case {
    const char* name;
    bool unscaledTime;
    float timeScale;
  };
  // An unscaled panel also pops in over a game whose clock is stopped.
  for (const Case& c : {Case{"game time", false, 1}, Case{"unscaled, clock stopped", true, 0}}) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    engine::GameObject* layer = ui.Node("Layer");
    auto* dim = kit::Stretched("Dim", layer)->AddComponent<engine::Image>();
    engine::GameObject* panel = kit::Placed("Panel", layer, kit::kCentre, {0, 0}, {400, 400});
    auto* pop = layer->AddComponent<kit::PopInPanel>();
    pop->dim = dim;
    pop->panel = panel;
    pop->unscaledTime = c.unscaledTime;
    // The time scale is shared by the whole process, not held by this world, so it has to be put
    // back at the end of the pass.
    engine::Time::SetTimeScale(c.timeScale);
    for (int show = 0; show < 2; ++show) {
      SCOPED_TRACE(show == 0 ? "first show" : "shown again");
      // Going off and on is what starts the pop-in. Doing it for the first show too means that
      // both shows run with the fields set above, which AddComponent had not yet seen.
      layer->SetActive(false);
      layer->SetActive(true);
      // Checked before a frame is stepped: the panel must be at nothing at once, or it would flash
      // at full size for a frame.
      EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0) << "it starts from nothing";
      EXPECT_FLOAT_EQ(dim->color.a, 0);
      // About 36 frames, in which the pop-in has to finish.
      ui.Step(static_cast<int>(0.6f / testing::kFrame));
      EXPECT_NEAR(panel->transform().localScale().x, 1, 1e-3);
      EXPECT_NEAR(dim->color.a, pop->dimAlpha, 1e-3);
    }
    // Reached even when a check above fails, as EXPECT does not leave the loop. Without it a
    // stopped clock would carry over into later tests.
    engine::Time::SetTimeScale(1);
  }
}

TEST(SceneKit, ATutorialHandPressesAndLiftsItsFingerAtItsMessages) {
  UiWorld ui;
  engine::GameObject* demo = ui.Node("Demo");
  auto* hand = kit::Placed("Hand", demo, kit::kCentre, {0, 0}, {100, 100})->AddComponent<engine::Image>();
  auto* script = demo->AddComponent<kit::FingerHand>();
  script->Hand = hand;
  script->HandUpSprite = engine::Texture::Load("tutorial/hand");
  script->HandDownSprite = engine::Texture::Load("tutorial/hand_down");
  struct Step {
    // A reference to the script's own sprite pointer, so the script must outlive the steps, as it
    // does here.
    const char* message;
    const std::shared_ptr<engine::Texture>& shown;
  };
  for (const Step& s : {Step{"HandFingerDown", script->HandDownSprite}, Step{"HandFingerUp", script->HandUpSprite},
                        Step{"HandFingerDown", script->HandDownSprite}}) {
    // The result tells that a component took the message, so a misspelt name fails here and not
    // just through an unchanged picture. Pressing again at the end shows that lifting leaves the
    // hand ready for another press.
    EXPECT_TRUE(demo->SendMessage(s.message)) << s.message;
    EXPECT_EQ(hand->texture, s.shown) << s.message;
  }
}

TEST(SceneKit, ShowingALayerAfreshReplaysWhatPlaysOnShowing) {
  UiWorld ui;
  engine::GameObject* layer = ui.Node("Layer");
  engine::GameObject* panel = kit::Placed("Panel", layer, kit::kCentre, {0, 0}, {400, 400});
  auto* pop = layer->AddComponent<kit::PopInPanel>();
  pop->panel = panel;
  // Lets the first pop-in end, so that the zero scale seen later can come from the replay alone.
  ui.Step(static_cast<int>(0.6f / testing::kFrame));
  ASSERT_NEAR(panel->transform().localScale().x, 1, 1e-3);
  // The layer is already active at this point, so this has to replay the pop-in without being
  // hidden first by the caller.
  EXPECT_TRUE(kit::ShowAfresh(layer));
  EXPECT_TRUE(layer->activeSelf());
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0) << "popping in again from nothing";
  EXPECT_FALSE(kit::ShowAfresh(nullptr));
}

TEST(SceneKit, AWorldPictureCoversTheCameraViewOnEveryScreenShapeKeepingItsShape) {
  for (const testing::ScreenShape& shape : testing::kScreenShapes) {
    // One picture taller than wide and one twice as wide as high, so that the side which limits
    // the scale can change with the screen shape.
    for (engine::Vec2 pixels : {engine::Vec2{300, 400}, engine::Vec2{400, 200}}) {
      engine::Engine e;
      testing::AddScreen(e, shape);
      kit::SceneCamera(e, engine::Color::White());
      const std::vector<uint8_t> rgba(size_t(pixels.x * pixels.y * 4), 255);
      engine::GameObject* o = e.CreateObject("Backdrop");
      auto* sprite =
          o->AddComponent<engine::SpriteRenderer>(engine::Texture::FromRGBA(int(pixels.x), int(pixels.y), rgba.data()));
      o->AddComponent<kit::CoverCameraView>();
      e.Step(1.0f / 60);
      const engine::Rect view = engine::Camera::main()->view().worldRect(), drawn = sprite->bounds();
      const std::string what =
          std::string(shape.name) + ", a picture of " + testing::Describe({0, 0, pixels.x, pixels.y});
      // The view must lie inside the drawn picture, not the other way round; a gap at any edge
      // fails.
      EXPECT_TRUE(testing::Inside(view, drawn)) << what;
      EXPECT_NEAR(drawn.width / drawn.height, pixels.x / pixels.y, 1e-3f) << what << " keeps its shape";
      // One side has to match the view exactly. Covering a view of 9 x 16 with the 300 x 400
      // picture, for example, takes 12 x 16: the heights agree and the width spills over.
      EXPECT_TRUE(std::fabs(drawn.width - view.width) < 1e-3f || std::fabs(drawn.height - view.height) < 1e-3f)
          << what << " is no larger than it must be";
    }
  }
}

}  // namespace
}  // namespace cloudhop
