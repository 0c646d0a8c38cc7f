// Hit tests by picture alpha, tiled images and world-space canvases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/tests/ui_fixture.h"

namespace engine {
namespace {

using testing::EventProbe;
using testing::UiScene;
using Journal = std::vector<std::string>;

// A w x h picture whose alpha at each pixel is alpha(x, y) (0..255), white otherwise.
template <class F>
std::shared_ptr<Texture> AlphaPicture(int w, int h, F alpha) {
  // The size is computed in size_t so that a large w * h is not multiplied as int. Filling with
  // 255 makes the colour white and leaves only the alpha bytes to set.
  std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
  // Row y = 0 comes first in the buffer and is the top of the picture, while screen and canvas y
  // run upwards; the tests below depend on that flip.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgba[(size_t(y) * w + x) * 4 + 3] = uint8_t(alpha(x, y));
  return Texture::FromRGBA(w, h, rgba.data(), "alpha");
}

// PixelAt has to undo the drawing: from a point in the rectangle back to the pixel shown there.
// For the stretched case, 50 of 200 across is pixel 25 of 100, and 25 of 100 up from the bottom is
// 75 down from the top.
TEST(PictureHits, PixelUnderAPointFollowsHowTheImageIsDrawn) {
  struct Case {
    const char* what;
    ImageType type;
    Vec2 rectSize;
    Vec2 local;                 // from the rectangle's bottom-left
    std::optional<Vec2> pixel;  // from the picture's top-left; nullopt: nothing drawn there
    // Does nothing by default, so that cases with plain settings can leave it out.
    std::function<void(Image&)> setUp = [](Image&) {};
  };
  const Case cases[] = {
      {"simple, stretched", ImageType::Simple, {200, 100}, {50, 25}, Vec2{25, 75}},
      {"simple, top-right corner", ImageType::Simple, {200, 100}, {199.9f, 99.9f}, Vec2{99.5f, 0.1f}},
      // Placed by the pivot at the bottom-left: the picture on the left, nothing on the right.
      {"aspect kept: the bar draws nothing",
       ImageType::Simple,
       {200, 100},
       {150, 50},
       std::nullopt,
       [](Image& i) { i.preserveAspect = true; }},
      {"aspect kept: the picture's middle",
       ImageType::Simple,
       {200, 100},
       {50, 50},
       Vec2{50, 50},
       [](Image& i) { i.preserveAspect = true; }},
      {"source window",
       ImageType::Simple,
       {100, 100},
       {25, 75},
       Vec2{60 + 5, 10 + 5},
       [](Image& i) {
         // The 20 x 20 window fills a 100 x 100 rectangle, so 25 units from the left and 25 from
         // the top are 5 pixels each, added to the window's own corner.
         i.sourceRect = SDL_Rect{60, 10, 20, 20};
       }},
      {"sliced corner keeps its pixels",
       ImageType::Sliced,
       {400, 400},
       {10, 390},
       Vec2{10, 10},
       [](Image& i) {
         // Borders are drawn one pixel per unit here, so 10 from the left and 10 from the top are
         // the same in the picture, however large the rectangle is.
         i.border = {20, 20, 20, 20};
       }},
      {"sliced middle stretches",
       ImageType::Sliced,
       {400, 400},
       {200, 200},
       Vec2{50, 50},
       [](Image& i) {
         // Between the borders 360 units show 60 pixels: (200 - 20) / 360 * 60 + 20 = 50.
         i.border = {20, 20, 20, 20};
       }},
      {"sliced without its centre",
       ImageType::Sliced,
       {400, 400},
       {200, 200},
       std::nullopt,
       [](Image& i) {
         i.border = {20, 20, 20, 20};
         // The same point as in the case before, now without a pixel because the centre is not
         // drawn.
         i.fillCenter = false;
       }},
      {"tiled: the second repeat starts over", ImageType::Tiled, {250, 100}, {125, 25}, Vec2{25, 75}},
      {"tiled at twice the density",
       ImageType::Tiled,
       {250, 100},
       {75, 25},
       Vec2{50, 50},
       [](Image& i) { i.pixelsPerUnitMultiplier = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiScene s;
    Image* image = s.ImageBox("image", {0, 0, c.rectSize.x, c.rectSize.y});
    image->texture = AlphaPicture(100, 100, [](int, int) { return 255; });
    image->type = c.type;
    // Runs after the texture and type are set, so a case can build on them or override them.
    c.setUp(*image);
    std::optional<Vec2> got = image->PixelAt(c.local);
    // Both must agree before the values are compared: the expected pixel is read only when one was
    // found, and reading an empty optional is undefined.
    ASSERT_EQ(got.has_value(), c.pixel.has_value());
    if (got) {
      EXPECT_NEAR(got->x, c.pixel->x, 0.01f);
      EXPECT_NEAR(got->y, c.pixel->y, 0.01f);
    }
  }
}

// A round-cornered picture with a hole in its left half over a button; two
// fingers down in one frame, one on the picture and one on the hole.
TEST(PictureHits, AlphaThresholdTestsEachFingerOnItsOwnPixel) {
  UiScene s;
  Journal journal;
  s.ImageBox("below", {0, 0, 400, 400})->gameObject().AddComponent<EventProbe>(journal, "below");
  Image* above = s.ImageBox("above", {0, 0, 400, 400});
  // Each pixel covers 100 x 100 units of the 400 x 400 image, so the hole spans x 100..200 and y
  // 100..300. It is symmetric top to bottom, so the y flip does not move it.
  above->texture = AlphaPicture(4, 4, [](int x, int y) { return x == 1 && (y == 1 || y == 2) ? 0 : 255; });
  above->alphaHitTestMinimumThreshold = 0.5f;
  above->gameObject().AddComponent<EventProbe>(journal, "above");
  s.ui.LayoutNow();

  // x = 350 falls in column 3, which is opaque, and x = 150 in column 1, the hole.
  const Vec2 onPicture{350, 150}, onHole{150, 150};
  s.events.Process({{0, onPicture, TouchPhase::Began}, {1, onHole, TouchPhase::Began}});
  // Events come finger by finger in the order given, not kind by kind: the first finger enters and
  // presses before the second does anything.
  EXPECT_EQ(journal, (Journal{"above.enter", "above.down", "below.enter", "below.down"}));

  journal.clear();
  s.events.Process({{0, onPicture, TouchPhase::Ended}, {1, onHole, TouchPhase::Ended}});
  // Lifting a finger on the object it pressed clicks it, and the exit follows because a lifted
  // touch no longer points at anything.
  EXPECT_EQ(journal, (Journal{"above.up", "above.click", "above.exit", "below.up", "below.click", "below.exit"}));

  above->alphaHitTestMinimumThreshold = 0;
  EXPECT_EQ(s.ui.Raycast(onHole)->object->name(), "above") << "threshold 0: the whole rectangle takes touches";
}

// The window is two pictures wide over 400 units, so a picture takes 200 and each of its two
// pixels 100. Opaque and clear stripes therefore alternate, and the four points hit the middle of
// each. A lookup that did not wrap would fail on the second half.
TEST(PictureHits, RawImageTestsThePixelOfItsRepeatingWindow) {
  UiScene s;
  auto* raw = s.Box("raw", {0, 0, 400, 200})->AddComponent<RawImage>(AlphaPicture(2, 1, [](int x, int) {
    return x == 0 ? 255 : 0;
  }));
  raw->uvRect = {0, 0, 2, 1};  // the picture twice across
  raw->alphaHitTestMinimumThreshold = 0.5f;
  s.ui.LayoutNow();
  struct Case {
    float x;
    bool hit;
  };
  for (Case c : {Case{50, true}, Case{150, false}, Case{250, true}, Case{350, false}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(s.ui.Raycast({c.x, 100}).has_value(), c.hit);
  }
}

// The window spans 100..500 on both axes, 100 units a pixel, and the child spans 0..600, so it
// sticks out on all sides. (140, 140) is in a clear corner pixel, (250, 140) in the opaque one
// beside it, and (50, 300) is on the child but outside the window. An empty name means no hit at
// all, so the mask shuts out the window's own image there as well.
TEST(PictureHits, AlphaMaskPassesTouchesOnlyInsideItsShape) {
  UiScene s;
  Image* window = s.ImageBox("window", {100, 100, 400, 400});
  // A disc of radius 2 in a 4 x 4 picture: the corner pixels are clear.
  window->texture = AlphaPicture(4, 4, [](int x, int y) { return (x == 0 || x == 3) && (y == 0 || y == 3) ? 0 : 255; });
  auto* mask = window->gameObject().AddComponent<AlphaMask>();
  s.ImageBox("child", {-100, -100, 600, 600}, &window->gameObject());
  struct Case {
    Vec2 at;
    std::string hit;
  };
  const Case cases[] = {
      {{300, 300}, "child"}, {{140, 140}, ""}, {{460, 140}, ""}, {{50, 300}, ""}, {{250, 140}, "child"}};
  for (const Case& c : cases) {
    s.ui.LayoutNow();
    std::optional<RaycastResult> hit = s.ui.Raycast(c.at);
    EXPECT_EQ(hit ? hit->object->name() : "", c.hit) << c.at.x << ", " << c.at.y;
  }
  // Switched off rather than removed, which shows that the mask is consulted only while enabled.
  mask->SetEnabled(false);
  EXPECT_EQ(s.ui.Raycast({140, 140})->object->name(), "child") << "without the mask the child takes the corner";
}

// The repeat count is size * multiplier / picture size: 250 * 1 / 100 = 2.5 across. A partial
// repeat still takes a quad, so that makes 3, the last showing half a picture. At multiplier 2 it
// is 5 x 2 = 10 whole ones, and at 0.5 a single quad shows a quarter of the picture.
TEST(TiledImage, RepeatsThePictureByItsPixelsPerUnitMultiplier) {
  struct Case {
    Vec2 size;
    float multiplier;
    Vec2 repeat;
    size_t quads;
    float lastUvWidth;  // the cut repeat at the right end
  };
  const Case cases[] = {
      {{250, 100}, 1, {2.5f, 1}, 3, 0.5f},
      {{250, 100}, 2, {5, 2}, 10, 1},
      {{100, 100}, 0.5f, {0.5f, 0.5f}, 1, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier);
    UiScene s;
    Image* image = s.ImageBox("strip", {0, 0, c.size.x, c.size.y});
    image->texture = AlphaPicture(100, 100, [](int, int) { return 255; });
    image->type = ImageType::Tiled;
    image->pixelsPerUnitMultiplier = c.multiplier;
    EXPECT_NEAR(image->tileRepeat().x, c.repeat.x, 1e-4f);
    EXPECT_NEAR(image->tileRepeat().y, c.repeat.y, 1e-4f);
    UiMeshList meshes;
    image->Populate(meshes);
    ASSERT_EQ(meshes.meshes.size(), 1u);
    const UiMesh& mesh = meshes.meshes[0];
    // Has to hold before the last quad is taken from the end of the vertex list.
    ASSERT_EQ(mesh.vertices.size(), c.quads * 4);
    EXPECT_NEAR(MeshArea(mesh), c.size.x * c.size.y, 0.5f) << "the repeats cover the rectangle once";
    const UiVertex* last = &mesh.vertices[mesh.vertices.size() - 4];
    // Vertex 3 is the bottom-right corner and vertex 0 the bottom-left, so the difference is the
    // part of the picture shown across.
    float uvWidth = last[3].uv.x - last[0].uv.x;
    EXPECT_NEAR(uvWidth, c.lastUvWidth, 1e-4f);
    for (const UiVertex& v : mesh.vertices) {
      EXPECT_GE(v.uv.x, -1e-6f);
      EXPECT_LE(v.uv.x, 1 + 1e-6f) << "each repeat stays inside the picture";
    }
  }
}

TEST(TiledImage, WithASourceWindowRepeatsOnlyTheWindow) {
  UiScene s;
  Image* image = s.ImageBox("strip", {0, 0, 40, 10});
  image->SetTexture(AlphaPicture(100, 100, [](int, int) { return 255; }), SDL_Rect{50, 0, 20, 10});
  image->type = ImageType::Tiled;
  UiMeshList meshes;
  image->Populate(meshes);
  const UiMesh& mesh = meshes.meshes[0];
  // 40 units over a window 20 pixels wide make two repeats in one row, two quads of four vertices.
  ASSERT_EQ(mesh.vertices.size(), 8u);
  for (const UiVertex& v : mesh.vertices) {
    EXPECT_GE(v.uv.x, 0.5f - 1e-6f);
    EXPECT_LE(v.uv.x, 0.7f + 1e-6f);
    // Texture v runs up from the bottom, so the ten top rows of a 100-row picture are v 0.9 to 1.
    EXPECT_GE(v.uv.y, 0.9f - 1e-6f) << "the window's rows at the top of the picture";
  }
}

// A world-space canvas hanging from a moving object: 0.01 world units per
// canvas unit, a 100 x 100 button at its centre.
struct WorldCanvas {
  // Declared first because the members below are created in its engine while they are being
  // initialised.
  UiScene s;
  GameObject* balloon = s.engine.CreateObject("balloon");
  GameObject* root = CreateUiObject("label", balloon, s.engine);
  Canvas* canvas = nullptr;
  Journal journal;
  WorldCanvas() {
    GameObject* cam = s.engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    canvas = root->AddComponent<Canvas>(CanvasSettings{.renderMode = RenderMode::WorldSpace, .sortingOrder = 3});
    // 100 canvas units at a scale of 0.01 make the label one world unit wide, 192 pixels on the
    // screen.
    UiScene::Rt(root).SetSizeDelta({100, 100});
    root->transform().SetLocalScale({0.01f, 0.01f, 1});
    root->AddComponent<Image>();
    root->AddComponent<EventProbe>(journal, "label");
  }
};

// The label reaches 0.5 world units from its centre, so a touch 0.6 away misses it. With the
// balloon at (2, 1) the centre moves to (540 + 384, 960 + 192), and the old place no longer hits.
TEST(WorldSpaceCanvas, RidesOnItsObjectAndTakesTouchesThere) {
  WorldCanvas w;
  // The main canvas of the fixture covers the screen; keep it from taking touches.
  w.s.canvasObject->SetActive(false);
  struct Case {
    Vec3 balloon;
    Vec2 screen;  // 192 px per world unit, world (0, 0) at (540, 960)
    bool hit;
  };
  const Case cases[] = {
      {{0, 0, 0}, {540, 960}, true},
      {{0, 0, 0}, {540 + 0.6f * 192, 960}, false},
      {{2, 1, 0}, {540 + 2 * 192, 960 + 192}, true},
      {{2, 1, 0}, {540, 960}, false},
  };
  for (const Case& c : cases) {
    w.balloon->transform().SetPosition(c.balloon);
    w.s.ui.LayoutNow();
    std::optional<RaycastResult> hit = w.s.ui.Raycast(c.screen);
    EXPECT_EQ(hit.has_value(), c.hit) << c.balloon.x << " " << c.screen.x;
    if (hit) {
      EXPECT_NEAR(hit->worldPosition.x, c.balloon.x, 1e-3f) << "the hit's world point";
    }
  }
  // 0.01 world units per canvas unit times 192 pixels per world unit. Text rasterised for a scale
  // of 1 would be stretched on the screen.
  EXPECT_NEAR(w.canvas->scaleFactor(), 1.92f, 1e-4f) << "text is drawn at the screen's pixels per canvas unit";
  EXPECT_EQ(w.s.ui.SortedCanvases().back(), w.canvas);
}

TEST(WorldSpaceCanvas, SortsAmongSpritesByItsLayerAndOrder) {
  WorldCanvas w;
  // Set before the step, so that the frame's draw commands are still there to read afterwards.
  w.s.ui.keepLastFrame = true;
  CreateWorldText(w.root, "A", {.size = {100, 100}, .sortingOrder = 3}, w.s.engine);
  w.s.Step();
  std::vector<int64_t> keys;
  // Keys from kUiSortBase up belong to screen-space UI; what is left is drawn among the world's
  // sprites.
  for (const DrawCommand& c : w.s.ui.lastFrame())
    if (c.sortKey < kUiSortBase) keys.push_back(c.sortKey);
  ASSERT_EQ(keys.size(), 2u) << "the canvas picture and the world text's letter";
  // Keys inside one order may differ, as long as they stay below the first key of the next order.
  for (int64_t k : keys) {
    EXPECT_GE(k, WorldSortKey(0, 3));
    EXPECT_LT(k, WorldSortKey(0, 4)) << "inside order 3, between sprites of orders 2 and 4";
  }
}

}  // namespace
}  // namespace engine
