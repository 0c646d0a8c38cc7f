/*
 * Tests UI drawing at two levels. The UiDrawing tests build a small scene, step it once and
 * inspect the draw commands: positions, sort keys, alpha, clips and vertex colours. The UiPixels
 * tests run a headless renderer and read back the finished frame, comparing single pixels with a
 * tolerance or counting them. Most expected numbers come from two scales: a reference canvas of
 * 1080 x 1920, which a 540 x 960 window halves, and a camera view 10 world units high.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/ui/gallery.h"
#include "platform/ui/tests/ui_fixture.h"

namespace engine {
namespace {

using testing::UiScene;

// The commands of one frame.
std::vector<DrawCommand> Frame(UiScene& s) {
  // Must be set before the step, whose commands are then read. The caller gets its own copy of the
  // list.
  s.ui.keepLastFrame = true;
  s.Step();
  return s.ui.lastFrame();
}

// The command drawn in colour `c` (each graphic of a test has its own colour).
const DrawCommand* WithColor(const std::vector<DrawCommand>& frame, Color c) {
  // Compares the first vertex only and leaves alpha out, since groups change it. The result points
  // into `frame`, so the list has to outlive it.
  for (const DrawCommand& d : frame)
    if (!d.vertices.empty() && d.vertices[0].color.r == c.r && d.vertices[0].color.g == c.g &&
        d.vertices[0].color.b == c.b)
      return &d;
  return nullptr;
}

TEST(UiDrawing, VerticesAreGameAreaPixelsFromTheTopLeft) {
  struct Case {
    Vec2 screen;
    Vec2 bottomLeft, topRight;  // expected, y down
  };
  // Canvas y runs up and vertex y down: the box spans y 200..600, so its bottom is 1920 - 200 =
  // 1720 and its top 1920 - 600 = 1320. The half-size screen halves every number.
  const Case cases[] = {{{1080, 1920}, {100, 1720}, {400, 1320}}, {{540, 960}, {50, 860}, {200, 660}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.x);
    UiScene s(c.screen);
    s.ImageBox("box", {100, 200, 300, 400});  // canvas units
    auto frame = Frame(s);
    // Asserted, not expected, because the lines below index into the list.
    ASSERT_EQ(frame.size(), 1u);
    const DrawCommand& d = frame[0];
    ASSERT_EQ(d.vertices.size(), 4u);
    // Vertices 0 and 2 are opposite corners, which together fix the whole rectangle.
    EXPECT_EQ(d.vertices[0].position, c.bottomLeft);
    EXPECT_EQ(d.vertices[2].position, c.topRight);
    EXPECT_EQ(d.vertices[0].uv, Vec2(0, 1)) << "the picture's bottom row is its last";
    EXPECT_EQ(d.vertices[2].uv, Vec2(1, 0));
    EXPECT_EQ(d.indices.size(), 6u);
    EXPECT_FALSE(d.clip.has_value());
  }
}

TEST(UiDrawing, SortKeysFollowCanvasOrderThenTheHierarchy) {
  UiScene s;
  Image* a = s.ImageBox("a", {0, 0, 10, 10});
  // Each image gets a colour of its own so that WithColor can find its command, whatever the order
  // of the list.
  a->color = Color(1, 0, 0);
  Image* child = s.ImageBox("child", {0, 0, 10, 10}, &a->gameObject());
  child->color = Color(0, 1, 0);
  Image* b = s.ImageBox("b", {0, 0, 10, 10});
  b->color = Color(0, 0, 1);
  GameObject* under = CreateUiObject("under", nullptr, s.engine);
  // Created last but given a negative order, so creation order and sorting order disagree and only
  // the latter can explain the result.
  under->AddComponent<Canvas>()->sortingOrder = -3;
  Image* low = s.ImageBox("low", {0, 0, 10, 10}, under);
  low->color = Color(1, 1, 0);
  auto frame = Frame(s);
  ASSERT_EQ(frame.size(), 4u);
  int64_t ka = WithColor(frame, a->color)->sortKey, kc = WithColor(frame, child->color)->sortKey,
          kb = WithColor(frame, b->color)->sortKey, kl = WithColor(frame, low->color)->sortKey;
  EXPECT_LT(ka, kc) << "a parent draws under its children";
  EXPECT_LT(kc, kb) << "and they under its later siblings";
  EXPECT_LT(kl, ka) << "a canvas of lower order draws under, though made later";
  // Compared with the lowest canvas of the scene, so the canvas above it passes as well.
  EXPECT_GT(kl, WorldSortKey(32767, 32767) + 0xFFFF) << "every overlay canvas draws above the world";
}

TEST(UiDrawing, GroupAlphaMultipliesDownTheHierarchy) {
  struct Case {
    float outer, inner;
    bool ignoreParents;
    float alpha;  // of the drawn vertices for an image of alpha 0.8
  };
  // Without ignoring, the factors multiply: 0.5 x 0.5 x 0.8 = 0.2. With ignoring, the outer one
  // drops out: 0.4 x 0.8 = 0.32, and an outer alpha of 0 no longer hides the image.
  const Case cases[] = {{1, 1, false, 0.8f},
                        {0.5f, 1, false, 0.4f},
                        {0.5f, 0.5f, false, 0.2f},
                        {0.5f, 0.4f, true, 0.32f},
                        {0, 1, true, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.outer << " x " << c.inner << (c.ignoreParents ? " ignoring" : ""));
    UiScene s;
    GameObject* outer = s.Box("outer", {0, 0, 500, 500});
    outer->AddComponent<CanvasGroup>(c.outer);
    GameObject* inner = s.Box("inner", {0, 0, 500, 500}, outer);
    inner->AddComponent<CanvasGroup>(c.inner)->ignoreParentGroups = c.ignoreParents;
    Image* image = s.ImageBox("image", {0, 0, 100, 100}, inner);
    image->color = Color(1, 1, 1, 0.8f);
    // The group state is checked apart from the drawn vertex, so a failure tells whether the sum
    // or the drawing is off.
    EXPECT_NEAR(GroupStateOf(image->gameObject()).alpha * 0.8f, c.alpha, 1e-5f);
    auto frame = Frame(s);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_NEAR(frame[0].vertices[0].color.a, c.alpha, 1e-5f);
  }
  // A fresh scene, because this case expects no command at all instead of a transparent one.
  UiScene s;
  GameObject* hidden = s.Box("hidden", {0, 0, 500, 500});
  hidden->AddComponent<CanvasGroup>(0.0f);
  s.ImageBox("image", {0, 0, 100, 100}, hidden);
  EXPECT_TRUE(Frame(s).empty()) << "nothing is drawn at alpha 0";
}

TEST(UiDrawing, MasksClipTheirChildren) {
  UiScene s;
  // Covers x 100..400 and y 200..600, counted upwards.
  GameObject* mask = &s.ImageBox("mask", {100, 200, 300, 400})->gameObject();
  mask->AddComponent<Mask>()->showMaskGraphic = false;
  // Larger than the mask on all sides, so the clip found later is the mask's rectangle and not the
  // image's own.
  Image* inside = s.ImageBox("inside", {-50, -50, 1000, 1000}, mask);
  inside->color = Color(1, 0, 0);
  // Placed relative to the mask: x 300..600 and y 200..300 on the canvas.
  GameObject* inner = s.Box("inner", {200, 0, 300, 100}, mask);
  auto* innerMask = inner->AddComponent<RectMask2D>();
  // Moves the left edge from 300 to 310; the outer mask ends at 400, which leaves a width of 90.
  innerMask->padding = {10, 0, 0, 0};
  Image* deeper = s.ImageBox("deeper", {0, 0, 1000, 1000}, inner);
  deeper->color = Color(0, 0, 1);
  auto frame = Frame(s);
  ASSERT_EQ(frame.size(), 2u) << "the mask's own picture is hidden";
  const DrawCommand* a = WithColor(frame, inside->color);
  ASSERT_TRUE(a && a->clip);
  EXPECT_EQ(a->clip->x, 100);
  // Clips count y from the top, so the upper edge at 600 becomes 1920 - 600.
  EXPECT_EQ(a->clip->y, 1920 - 600);
  EXPECT_EQ(a->clip->w, 300);
  EXPECT_EQ(a->clip->h, 400);
  const DrawCommand* b = WithColor(frame, deeper->color);
  ASSERT_TRUE(b && b->clip);
  EXPECT_EQ(b->clip->x, 310) << "padded, and cut where the masks overlap";
  EXPECT_EQ(b->clip->w, 90);
  EXPECT_EQ(b->clip->y, 1920 - 300);
  EXPECT_EQ(b->clip->h, 100);
}

TEST(UiDrawing, CameraCanvasLivesInTheWorldInFrontOfItsCamera) {
  UiScene s;
  GameObject* camObject = s.engine.CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  // Away from the origin, so a canvas that failed to follow its camera would show in the position
  // checks.
  camObject->transform().SetPosition({3, 2, -10});
  Camera* cam = camObject->AddComponent<Camera>();
  GameObject* canvasObject = CreateUiObject("world canvas", nullptr, s.engine);
  auto* canvas = canvasObject->AddComponent<Canvas>(
      CanvasSettings{.renderMode = RenderMode::ScreenSpaceCamera, .sortingOrder = 4, .sortingLayer = 1});
  canvas->worldCamera = cam;
  GameObject* box = CreateUiObject("box", canvasObject, s.engine);
  UiScene::Rt(box).SetSizeDelta({192, 192});  // one world unit: 1920 px over 10 units
  box->AddComponent<Image>();
  auto frame = Frame(s);
  Vec3 world = box->transform().position();
  // The box sits in the middle of its canvas, so it shares x and y with the camera.
  EXPECT_NEAR(world.x, 3, 1e-4f);
  EXPECT_NEAR(world.y, 2, 1e-4f);
  auto corners = UiScene::Rt(box).GetWorldCorners();
  EXPECT_NEAR(corners[2].x - corners[0].x, 1, 1e-4f) << "192 canvas units are one world unit";
  ASSERT_EQ(frame.size(), 1u);
  // The box is 192 pixels wide around the screen centre (540, 960), so its bottom-left corner is
  // 96 to the left and 96 further down.
  EXPECT_NEAR(frame[0].vertices[0].position.x, 540 - 96, 0.01f);
  EXPECT_NEAR(frame[0].vertices[0].position.y, 960 + 96, 0.01f);
  EXPECT_EQ(frame[0].sortKey, WorldSortKey(1, 4)) << "sorted among sprites by layer and order";
  // The centre of the screen must hit the box, which shows that input uses the same mapping as
  // drawing.
  std::optional<RaycastResult> hit = s.ui.Raycast({540, 960});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, box);
}

TEST(UiDrawing, GradientTintsEveryVertexByItsHeightInTheRectangle) {
  UiScene s;
  // Opaque white, so the vertex colours come from the image colour and the gradient alone.
  std::vector<uint8_t> rgba(100 * 100 * 4, 255);
  Image* image = s.ImageBox("sliced", {0, 0, 100, 400});
  image->texture = Texture::FromRGBA(100, 100, rgba.data(), "plate");
  image->type = ImageType::Sliced;
  image->border = {25, 25, 25, 25};
  image->color = Color(0.5f, 1, 1, 1);
  image->gradient = VerticalGradient{.top = Color(1, 0, 0, 1), .bottom = Color(0, 0, 1, 0.5f)};
  // Populate is called directly below, without a frame step, so the layout has to be brought up to
  // date first.
  s.ui.LayoutNow();
  UiMeshList meshes;
  image->Populate(meshes);
  ASSERT_EQ(meshes.meshes.size(), 1u);
  // The rectangle spans y 0..400 locally; the borders add rows at 25 and 375.
  std::set<float> rows;
  for (const UiVertex& v : meshes.meshes[0].vertices) {
    // The share of the full height, not of one slice: at y 25 it is 0.0625, giving red 0.03125,
    // blue 0.9375 and alpha 0.53125.
    const float t = v.position.y / 400;
    rows.insert(v.position.y);
    EXPECT_NEAR(v.color.r, 0.5f * t, 1e-4f) << "y " << v.position.y;
    EXPECT_NEAR(v.color.g, 0, 1e-4f);
    EXPECT_NEAR(v.color.b, 1 - t, 1e-4f) << "y " << v.position.y;
    EXPECT_NEAR(v.color.a, 0.5f + 0.5f * t, 1e-4f) << "y " << v.position.y;
  }
  // The set also proves that all four rows were visited, so the loop above did not pass on too few
  // vertices.
  EXPECT_EQ(rows, (std::set<float>{0, 25, 375, 400}));

  // Emptied so that meshes[0] below is the shape and not the picture drawn before.
  meshes.meshes.clear();
  image->PopulateShape(meshes);
  for (const UiVertex& v : meshes.meshes[0].vertices) EXPECT_EQ(v.color, Color::White()) << "a mask's shape is whole";
  EXPECT_TRUE(image->gradient) << "the gradient is kept after drawing the shape";
}

// ---- real pixels through a headless renderer ----

struct PixelScene {
  // Declared before `renderer`, whose initialiser uses it; members are built in this order.
  Engine engine;
  Renderer* renderer = &engine.AddSystem<Renderer>(WindowSettings{.width = 540, .height = 960, .headless = true});
  PixelScene() {
    GameObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    // A colour of its own for the background, so pixels that nothing covered can be told from
    // drawn ones.
    cam->AddComponent<Camera>()->backgroundColor = Color::Hex(0x204080);
  }
  // Drops the lowest byte, which leaves 0xRRGGBB to compare with the colours written in the tests.
  uint32_t At(const Pixels& p, int x, int y) { return p.At(x, y) >> 8; }
};

bool Near(uint32_t got, uint32_t want, int tolerance = 4) {
  // Channels are compared one by one: 0xFC0300 is near 0xFF0000 with differences of 3, 3 and 0,
  // though the plain numbers lie far apart.
  for (int shift : {16, 8, 0})
    if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

TEST(UiPixels, ImagesAndTextReachTheScreen) {
  PixelScene p;
  ASSERT_TRUE(p.renderer->ok()) << p.renderer->error();
  GameObject* canvas = CreateUiObject("Canvas", nullptr, p.engine);
  canvas->AddComponent<Canvas>();
  GameObject* box = CreateUiObject("box", canvas, p.engine);
  RectTransform& rt = *AsRectTransform(&box->transform());
  rt.SetAnchors({0, 1}, {0, 1});
  rt.SetPivot({0, 1});
  rt.SetSizeDelta({400, 200});
  rt.SetAnchoredPosition({100, -100});  // reference pixels from the top-left: screen (50, 50) to (250, 150)
  box->AddComponent<Image>()->color = Color::Hex(0xFF0000);
  GameObject* label = CreateUiObject("label", box, p.engine);
  AsRectTransform(&label->transform())->Stretch();
  label->AddComponent<Text>("Ж", TextSettings{.fontSize = 160, .alignment = TextAnchor::MiddleCenter},
                            Color::Hex(0x000000));
  p.engine.Step(1.0f / 60);
  Pixels frame = p.renderer->CaptureLastFrame();
  ASSERT_EQ(frame.width, 540);
  // The sample points keep 5 to 10 pixels from the edges, so edge smoothing cannot decide the
  // result.
  EXPECT_TRUE(Near(p.At(frame, 60, 60), 0xFF0000)) << std::hex << p.At(frame, 60, 60);
  EXPECT_TRUE(Near(p.At(frame, 245, 145), 0xFF0000));
  EXPECT_TRUE(Near(p.At(frame, 40, 40), 0x204080)) << "outside the box: the camera's background";
  EXPECT_TRUE(Near(p.At(frame, 260, 100), 0x204080));
  int dark = 0;
  // A window of 80 x 80 pixels around the box's centre at (150, 100). The wider tolerance also
  // counts softened letter edges, while the red of the box stays far from black.
  for (int y = 60; y < 140; ++y)
    for (int x = 110; x < 190; ++x) dark += Near(p.At(frame, x, y), 0x000000, 40) ? 1 : 0;
  EXPECT_GT(dark, 200) << "the letter is drawn in the middle of the box";
}

// A 1 x 1 unit sprite of one colour (100 px at 100 px per unit).
SpriteRenderer* ColourSprite(Engine& engine, const char* name, uint32_t rgb, Vec3 at, Vec2 scale, int order) {
  std::vector<uint8_t> rgba;
  // Four opaque pixels, one for each place in the 2 x 2 texture.
  for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255});
  GameObject* o = engine.CreateObject(name);
  o->transform().SetPosition(at);
  o->transform().SetLocalScale({scale.x, scale.y, 1});
  auto* s = o->AddComponent<SpriteRenderer>(Texture::FromRGBA(2, 2, rgba.data(), name));
  // Two pixels at 2 per unit make one world unit, so `scale` is the size of the sprite in units.
  s->pixelsPerUnit = 2;
  s->sortingOrder = order;
  return s;
}

TEST(UiPixels, WorldTextDrawsBetweenTheSpritesAroundItsOrder) {
  PixelScene p;
  ASSERT_TRUE(p.renderer->ok()) << p.renderer->error();
  // 96 px per unit at 540 x 960: the text spans x 126..414, y 432..528 (y down).
  ColourSprite(p.engine, "back", 0xFF0000, {0, 0, 0}, {4, 2}, 0);
  // Spans world x 0..2, which is screen x 270..462, and so hides the text from its middle on.
  ColourSprite(p.engine, "front", 0x0000FF, {1, 0, 0}, {2, 2}, 2);  // covers the right half
  GameObject* balloon = p.engine.CreateObject("balloon");
  CreateWorldText(
      balloon, "WWWWWW",
      {.size = {300, 100}, .sortingOrder = 1, .text = {.fontSize = 90, .alignment = TextAnchor::MiddleCenter}},
      p.engine);
  p.engine.Step(1.0f / 60);
  Pixels frame = p.renderer->CaptureLastFrame();
  // Counts pixels near the colour the letters have when none is passed. Both sprites differ from
  // it by far more than 60 in some channel, so they never count.
  auto darkIn = [&](int x0, int x1) {
    int dark = 0;
    for (int y = 440; y < 520; ++y)
      for (int x = x0; x < x1; ++x) dark += Near(p.At(frame, x, y), 0x2B2D42, 60) ? 1 : 0;
    return dark;
  };
  // The two ranges stop 10 pixels short of the front sprite's edge at x 270, on either side.
  EXPECT_GT(darkIn(130, 260), 200) << "the letters are drawn over the sprite behind them";
  EXPECT_EQ(darkIn(280, 410), 0) << "the sprite in front hides them";
  EXPECT_TRUE(Near(p.At(frame, 350, 480), 0x0000FF));
}

// A disc of radius 90 in a 200 x 200 picture, hard-edged, at pixel centres.
std::shared_ptr<Texture> HardDisc() {
  // Starts as opaque white; the loop then changes only alpha, to 255 or 0 with nothing between, so
  // the mask's edge falls on an exact pixel.
  std::vector<uint8_t> rgba(200 * 200 * 4, 255);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      rgba[(size_t(y) * 200 + x) * 4 + 3] = std::hypot(x + 0.5f - 100, y + 0.5f - 100) <= 90 ? 255 : 0;
  return Texture::FromRGBA(200, 200, rgba.data(), "disc");
}

// A disc mask shown 1:1 at screen (100, 100)..(300, 300) over a larger red child.
GameObject* DiscMaskScene(Engine& engine) {
  GameObject* canvas = CreateUiObject("Canvas", nullptr, engine);
  canvas->AddComponent<Canvas>();
  GameObject* window = CreateUiObject("window", canvas, engine);
  RectTransform& rt = *AsRectTransform(&window->transform());
  rt.SetAnchors({0, 1}, {0, 1});
  rt.SetPivot({0, 1});
  rt.SetSizeDelta({400, 400});          // 200 screen pixels at 540 x 960
  rt.SetAnchoredPosition({200, -200});  // screen (100, 100) from the top-left
  // The texture's 200 pixels match the 200 on screen. In the middle row pixel 10 lies 89.5 from
  // the centre and pixel 9 lies 90.5, so the disc starts at screen x 110.
  window->AddComponent<Image>(HardDisc());
  // The disc itself stays hidden, so red on screen can only be the child.
  window->AddComponent<AlphaMask>()->showMaskGraphic = false;
  GameObject* child = CreateUiObject("child", window, engine);
  // 300 screen pixels against the window's 200, so the child fills the window and reaches beyond
  // it; what is missing was cut by the mask.
  AsRectTransform(&child->transform())->SetSizeDelta({600, 600});
  child->AddComponent<Image>()->color = Color::Hex(0xFF0000);
  return child;
}

TEST(UiPixels, AlphaMaskClipsAChildAtItsEdgePixels) {
  PixelScene p;
  ASSERT_TRUE(p.renderer->ok()) << p.renderer->error();
  DiscMaskScene(p.engine);
  p.engine.Step(1.0f / 60);
  Pixels frame = p.renderer->CaptureLastFrame();
  struct Case {
    int x, y;
    bool red;
    const char* what;
  };
  // Along the disc's middle row (y 200) it covers x 110..289.
  const Case cases[] = {
      {200, 200, true, "the middle"},
      {110, 200, true, "the left edge pixel"},
      {109, 200, false, "just outside it"},
      {289, 200, true, "the right edge pixel"},
      {290, 200, false, "just outside it"},
      {105, 105, false, "inside the rectangle, outside the disc"},
      {200, 95, false, "outside the mask's rectangle"},
  };
  // The child reaches up to y 50, so background at (200, 95) is the rectangle's cut, and
  // background at (105, 105) is the disc's.
  for (const Case& c : cases)
    EXPECT_TRUE(Near(p.At(frame, c.x, c.y), c.red ? 0xFF0000 : 0x204080))
        << c.what << " (" << c.x << ", " << c.y << "): " << std::hex << p.At(frame, c.x, c.y);
}

TEST(UiPixels, SoftwareRendererDrawsMaskedPicturesUnmaskedWithOneWarning) {
  // Alone in its process this run ends in leak reports from libraries the
  // video driver unloads; an OpenGL renderer first keeps the GL driver loaded
  // for the rest of the run (see renderer.cpp).
  { PixelScene gl; }
  // Starts before the engine exists, so a warning given during set-up is counted too.
  LogCapture log;
  Engine engine;
  auto& renderer = engine.AddSystem<Renderer>(
      WindowSettings{.width = 540, .height = 960, .headless = true, .softwareRenderer = true});
  ASSERT_TRUE(renderer.ok()) << renderer.error();
  DiscMaskScene(engine);
  // Several frames, since a warning repeated for each frame would pass unnoticed after a single
  // one.
  for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
  Pixels frame = renderer.CaptureLastFrame();
  // This pixel is inside the rectangle but outside the disc, so red here means that the alpha mask
  // was not applied.
  EXPECT_TRUE(Near(frame.At(105, 105) >> 8, 0xFF0000)) << "the child is still drawn, clipped to the rectangle";
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// A red image over the whole screen under a full-screen gradient image.
Image* GradientOverRed(Engine& engine, VerticalGradient gradient) {
  GameObject* canvas = CreateUiObject("Canvas", nullptr, engine);
  canvas->AddComponent<Canvas>();
  GameObject* under = CreateUiObject("under", canvas, engine);
  AsRectTransform(&under->transform())->Stretch();
  under->AddComponent<Image>()->color = Color::Hex(0xFF0000);
  // Created after `under` on the same canvas, so it draws on top.
  GameObject* sky = CreateUiObject("sky", canvas, engine);
  AsRectTransform(&sky->transform())->Stretch();
  Image* image = sky->AddComponent<Image>();
  image->gradient = gradient;
  return image;
}

uint8_t Mix(uint32_t a, uint32_t b, int shift, float t) {
  const float x = float((a >> shift) & 0xFF), y = float((b >> shift) & 0xFF);
  // Rounds to the nearest level; a plain cast would cut the fraction off. Halfway from 0xF0 to
  // 0x10 gives 240 - 112 = 128.
  return uint8_t(std::lround(x + (y - x) * t));
}

TEST(UiPixels, GradientBlendsFromTopToBottomAndHidesWhatItCovers) {
  constexpr uint32_t kTop = 0xF02010, kBottom = 0x10E0FF;
  struct Case {
    bool software;
    float bottomAlpha;
    int drawn;  // commands drawn: an opaque gradient alone, a see-through one over the red
    int tolerance;
  };
  // SDL's software blending of untextured triangles comes out up to 3 levels darker.
  const Case cases[] = {{false, 1, 1, 2}, {false, 0.5f, 2, 2}, {true, 1, 1, 2}, {true, 0.5f, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.software ? "software" : "OpenGL") + ", bottom alpha " + std::to_string(c.bottomAlpha));
    Engine engine;
    auto& renderer = engine.AddSystem<Renderer>(
        WindowSettings{.width = 540, .height = 960, .headless = true, .softwareRenderer = c.software});
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    GradientOverRed(engine, {.top = Color::Hex(kTop), .bottom = Color::Hex(kBottom, c.bottomAlpha)});
    engine.Step(1.0f / 60);
    // With an opaque gradient the red image below is entirely covered and left out; with a
    // see-through one both are drawn.
    EXPECT_EQ(renderer.commandsDrawnLastFrame(), c.drawn);
    Pixels frame = renderer.CaptureLastFrame();
    ASSERT_EQ(frame.height, 960);
    // Takes in the first and last row, where a gradient that is shifted or stretched would be
    // furthest off.
    for (int y : {0, 130, 480, 777, 959}) {
      const float t = (float(y) + 0.5f) / 960;  // pixel centres, from the top
      uint32_t want = 0;
      for (int shift : {16, 8, 0}) {
        // Alpha follows the same slope as the colour, from 1 at the top to bottomAlpha.
        const float alpha = 1 + (c.bottomAlpha - 1) * t;
        const uint8_t sky = Mix(kTop, kBottom, shift, t);
        // Ordinary blending over red. At row 480 with bottom alpha 0.5 the red channel is 128 x
        // 0.75 + 255 x 0.25, about 160.
        const uint8_t over = uint8_t(std::lround(sky * alpha + ((0xFF0000 >> shift) & 0xFF) * (1 - alpha)));
        want |= uint32_t(over) << shift;
      }
      // One column is enough, as the expected colour depends on the row alone.
      const uint32_t got = frame.At(270, y) >> 8;
      EXPECT_TRUE(Near(got, want, c.tolerance)) << "row " << y << ": " << std::hex << got << ", expected " << want;
    }
  }
}

TEST(UiPixels, GalleryShowsEveryPartWithoutPlaceholders) {
  PixelScene p;
  ASSERT_TRUE(p.renderer->ok()) << p.renderer->error();
  // The scene must be registered before it can be loaded by name.
  RegisterUiGallery(p.engine);
  p.engine.LoadFirstScene(kUiGalleryScene);
  UiSystem* ui = UiSystem::Find(p.engine);
  ASSERT_NE(ui, nullptr);
  // Set before the steps, so the commands of the last one can be read below.
  ui->keepLastFrame = true;
  for (int i = 0; i < 3; ++i) p.engine.Step(1.0f / 60);
  ASSERT_NE(EventSystem::Find(p.engine), nullptr);
  std::set<const Texture*> textures;
  for (const DrawCommand& d : ui->lastFrame()) {
    if (d.texture) {
      EXPECT_FALSE(d.texture->isPlaceholder()) << d.texture->name();
    }
    // Untextured commands add a null pointer, which counts as one entry of the set.
    textures.insert(d.texture.get());
  }
  EXPECT_GT(ui->lastFrame().size(), 100u);
  EXPECT_GE(textures.size(), 4u) << "plain colour, pictures and the letters' atlas page";
  // A text without a laid-out line would be invisible, yet raise no error elsewhere in this test.
  for (Text* t : p.engine.FindObjectsOfType<Text>()) EXPECT_FALSE(t->block().lines.empty()) << t->text;
  Pixels frame = p.renderer->CaptureLastFrame();
  std::set<uint32_t> colours;
  // Every seventh pixel both ways gives 78 x 138 samples, enough to count colours without reading
  // the whole frame.
  for (int y = 0; y < frame.height; y += 7)
    for (int x = 0; x < frame.width; x += 7) colours.insert(p.At(frame, x, y));
  EXPECT_GT(colours.size(), 30u) << "not a blank frame";
}

}  // namespace
}  // namespace engine
