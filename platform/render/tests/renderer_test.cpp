/*
 * Checks the renderer from start-up to pixels: placement, sorting, clipping, batching,
 * letterboxing, screenshots, texture loading and failure without a display. Most tests build a
 * HeadlessScene, add sprites or submit commands, step one frame and probe points whose colours
 * follow from the camera's scale. The texture tests also follow where a picture's pixels live,
 * from file to CPU copy to renderer and back, including after a renderer is destroyed.
 * TextureLoadTest changes the process-wide resource root and log echo, so its set-up and tear-down
 * must stay paired.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/render/tests/render_test_util.h"
#include "platform/resources/resources.h"

// Trying a display that does not answer makes SDL 2.26 start D-Bus, whose
// internal allocations are freed only by dbus_shutdown, which SDL never calls.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ColorNear;
using testing::HeadlessScene;
using testing::SolidTexture;
using testing::TwoToneTexture;

constexpr uint32_t kBackground = 0x204080;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

TEST(RendererTest, HeadlessRunsOnOpenGlAtTheAskedSize) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  EXPECT_EQ(scene.renderer->backendName(), "opengl") << "headless frames must come from Mesa's OpenGL, not software";
  EXPECT_TRUE(scene.renderer->headless());
  EXPECT_EQ(scene.renderer->windowSize(), Vec2(540, 960));
  // Adding the renderer to the engine is enough to make it the current one; the scene makes no
  // further call.
  EXPECT_EQ(Renderer::Current(), scene.renderer);
  EXPECT_EQ(scene.renderer->refreshRate(), 30) << "the offscreen display knows no rate";
}

// The fallback draws the same picture, within a step or two per channel.
TEST(RendererTest, SoftwareFallbackDrawsTheSamePicture) {
  // Builds the same scene on the chosen backend. A 780 x 960 window is wider than the game area
  // allows, so the frame is 720 px wide with its centre at (360, 480), and clipping is tested
  // together with the bars.
  auto draw = [](bool software, std::string* backend) {
    HeadlessScene scene({.width = 780, .height = 960, .headless = true, .softwareRenderer = software});
    EXPECT_TRUE(scene.renderer->ok()) << scene.renderer->error();
    *backend = scene.renderer->backendName();
    // At 96 px per unit the centre lands on (360 + 48, 480 - 96) = (408, 384). Turned by 30
    // degrees, the middles of the halves lie about 24 px from it along the tilted axis, at (387,
    // 396) for red and (429, 372) for green.
    auto* sprite = scene.AddSprite(TwoToneTexture(100, 100, kRed, kGreen), {0.5f, 1, 0});
    sprite->transform().SetRotation(30);
    sprite->color = Color(1, 1, 1, 0.75f);
    DrawCommand clipped;
    clipped.vertices = {{{0, 0}, {0, 0}, Color::Hex(kBlue)},
                        {{200, 0}, {1, 0}, Color::Hex(kBlue)},
                        {{0, 200}, {0, 1}, Color::Hex(kBlue)}};
    // The clip covers pixels 10 to 49 on both axes. Of the probes, (20, 20) is inside it, (5, 5)
    // is before it, and (60, 20) is in the triangle but past the clip.
    clipped.clip = SDL_Rect{10, 10, 40, 40};
    scene.renderer->Submit(clipped);
    return scene.Frame();
  };
  std::string glName, swName;
  // The scenes live inside the lambda, so the first renderer is gone before the second starts;
  // only the pixels remain for comparison.
  Pixels gl = draw(false, &glName), sw = draw(true, &swName);
  EXPECT_EQ(glName, "opengl");
  EXPECT_EQ(swName, "software");
  ASSERT_EQ(sw.width, gl.width);
  ASSERT_EQ(sw.height, gl.height);
  for (auto [x, y] : {std::pair{387, 396}, {429, 372}, {5, 5}, {20, 20}, {60, 20}, {500, 900}}) {
    EXPECT_TRUE(ColorNear(sw, x, y, gl.At(x, y) >> 8, 3)) << "at " << x << "," << y;
  }
  // Red is 0.75 * 255 + 0.25 * 0x20, about 199 or 0xC7; green and blue keep a quarter of the
  // background, 0x10 and 0x20. This fixed value guards against both backends being wrong in the
  // same way.
  EXPECT_TRUE(ColorNear(sw, 387, 396, 0xC71020, 6)) << "the red half, three quarters opaque";
  EXPECT_TRUE(ColorNear(sw, 20, 20, kBlue)) << "clip inside the letterboxed game area";
  EXPECT_TRUE(ColorNear(sw, 5, 5, kBackground));
}

TEST(RendererTest, RedSpriteInTheCentreOverTheBackground) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  scene.AddSprite(SolidTexture(100, 100, kRed));  // one world unit: 96 px of a 960 px high screen
  Pixels frame = scene.Frame();
  ASSERT_EQ(frame.width, 540);
  ASSERT_EQ(frame.height, 960);
  EXPECT_TRUE(ColorNear(frame, 270, 480, kRed));
  EXPECT_TRUE(ColorNear(frame, 270 - 45, 480 - 45, kRed)) << "the square reaches 48 px out";
  EXPECT_TRUE(ColorNear(frame, 270 + 44, 480 + 44, kRed));
  EXPECT_TRUE(ColorNear(frame, 270 + 52, 480, kBackground));
  EXPECT_TRUE(ColorNear(frame, 270, 480 - 52, kBackground));
  EXPECT_TRUE(ColorNear(frame, 5, 5, kBackground));
  EXPECT_TRUE(ColorNear(frame, 534, 954, kBackground));
}

// Each case builds one sprite and names the colours expected at points of the frame.
TEST(RendererTest, SpriteSettingsShowInThePixels) {
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  // The build function sets up a scene whose renderer has already been checked; the frame is drawn
  // after it returns, so settings made on the sprite afterwards still count.
  struct Case {
    const char* name;
    std::function<void(HeadlessScene&)> build;
    std::vector<Probe> probes;
  };
  // Points are offsets from the frame's centre (270, 480), at 96 px per world unit. A 100 px
  // texture at the default scale is one unit, so it ends 48 px from its centre. The half
  // transparent case expects the midpoint of white and background: for red, (255 + 0x20) / 2 is
  // about 0x90.
  const std::vector<Case> cases = {
      {"pivot at the bottom-left puts the sprite up and right of its position",
       [](HeadlessScene& s) {
         // With the pivot in its corner the sprite covers 96 px right and up from the centre, so
         // the probes at 10 and 90 are both inside.
         s.AddSprite(SolidTexture(100, 100, kRed))->pivot = {0, 0};
       },
       {{270 + 10, 480 - 10, kRed}, {270 + 90, 480 - 90, kRed}, {270 - 10, 480 + 10, kBackground}}},
      {"half the pixels per unit doubles the size",
       [](HeadlessScene& s) { s.AddSprite(SolidTexture(100, 100, kRed))->pixelsPerUnit = 50; },
       {{270 + 90, 480, kRed}, {270 + 100, 480, kBackground}}},
      {"tint multiplies the picture",
       [](HeadlessScene& s) { s.AddSprite(SolidTexture(100, 100, kWhite))->color = Color::Hex(kGreen); },
       {{270, 480, kGreen}}},
      {"half transparent blends with the background",
       [](HeadlessScene& s) { s.AddSprite(SolidTexture(100, 100, kWhite))->color = Color(1, 1, 1, 0.5f); },
       {{270, 480, 0x90A0C0}}},
      {"flipX swaps the halves",
       [](HeadlessScene& s) { s.AddSprite(TwoToneTexture(100, 100, kRed, kGreen))->flipX = true; },
       {{270 - 30, 480, kGreen}, {270 + 30, 480, kRed}}},
      {"a source rect shows only its window, at its own size",
       [](HeadlessScene& s) {
         auto* sprite = s.AddSprite(TwoToneTexture(200, 100, kRed, kGreen));
         // The window is 100 of the texture's 200 px, so the sprite is one unit wide, not two: 40
         // px from the centre is inside and 52 px is outside.
         sprite->sourceRect = SDL_Rect{100, 0, 100, 100};
       },
       {{270 - 40, 480, kGreen}, {270 + 40, 480, kGreen}, {270 + 52, 480, kBackground}}},
      {"position in world units, y up",
       [](HeadlessScene& s) {
         s.AddSprite(SolidTexture(100, 100, kRed), {1, 2, 0});
       },
       {{270 + 96, 480 - 192, kRed}, {270, 480, kBackground}}},
      {"rotation and scale come from the transform",
       [](HeadlessScene& s) {
         auto* sprite = s.AddSprite(TwoToneTexture(100, 100, kRed, kGreen));
         sprite->transform().SetRotation(90);
         // The scale stretches the sprite along its own x axis, which the rotation has turned
         // upright. It therefore reaches 96 px up and down but only 48 px sideways, so 80 px above
         // is inside and 56 px to the right is outside.
         sprite->transform().SetLocalScale({2, 1, 1});
       },
       // Turned a quarter left: the right half (green) is on top, and it is two units tall.
       {{270, 480 - 80, kGreen}, {270, 480 + 80, kRed}, {270 + 56, 480, kBackground}}},
      {"a camera moved right shows the sprite to the left",
       [](HeadlessScene& s) {
         // Moving the view one unit right moves the sprite 96 px left, which leaves the centre of
         // the frame empty.
         s.camera->transform().SetPosition({1, 0, -10});
         s.AddSprite(SolidTexture(100, 100, kRed));
       },
       {{270 - 96, 480, kRed}, {270, 480, kBackground}}},
      {"a disabled sprite or an inactive object draws nothing",
       [](HeadlessScene& s) {
         // The two sprites are hidden by different switches, the component's and the object's, and
         // different colours tell which one showed if a probe fails.
         s.AddSprite(SolidTexture(100, 100, kRed))->enabled = false;
         s.AddSprite(SolidTexture(100, 100, kGreen))->gameObject().SetActive(false);
       },
       {{270, 480, kBackground}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case keeps sprites and camera changes from reaching the next one.
    HeadlessScene scene;
    ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
    c.build(scene);
    Pixels frame = scene.Frame();
    for (const Probe& p : c.probes) EXPECT_TRUE(ColorNear(frame, p.x, p.y, p.rgb, 4));
  }
}

TEST(RendererTest, SortingLayerThenOrderThenDepthDecideWhatIsOnTop) {
  struct Sprite {
    uint32_t rgb;
    int layer, order;
    float z;
  };
  struct Case {
    const char* name;
    std::vector<Sprite> sprites;  // in creation order
    uint32_t onTop;
  };
  // The sprites overlap fully at the centre, so one pixel names the winner. The camera sits at z =
  // -10, so the lower z is nearer. Most cases list the expected winner first, so that creation
  // order alone would give the wrong answer.
  const std::vector<Case> cases = {
      {"later creation on top when all else is equal", {{kRed, 0, 0, 0}, {kGreen, 0, 0, 0}}, kGreen},
      {"higher order on top although created first", {{kRed, 0, 5, 0}, {kGreen, 0, 1, 0}}, kRed},
      {"layer beats order", {{kRed, 1, -5, 0}, {kGreen, 0, 30, 0}}, kRed},
      {"negative order under zero", {{kRed, 0, 0, 0}, {kGreen, 0, -1, 0}}, kRed},
      {"nearer the camera on top within one order", {{kRed, 0, 0, -1}, {kGreen, 0, 0, 2}}, kRed},
      {"order beats depth", {{kRed, 0, 0, -1}, {kGreen, 0, 1, 5}}, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessScene scene;
    ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
    for (const Sprite& s : c.sprites) {
      auto* sprite = scene.AddSprite(SolidTexture(100, 100, s.rgb), {0, 0, s.z});
      sprite->sortingLayer = s.layer;
      sprite->sortingOrder = s.order;
    }
    EXPECT_TRUE(ColorNear(scene.Frame(), 270, 480, c.onTop));
  }
}

TEST(RendererTest, SubmittedCommandsSortAboveSpritesAndClip) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  // A high order within the world's sprites, to show that UI keys still sort above it.
  scene.AddSprite(SolidTexture(100, 100, kRed))->sortingOrder = 100;
  auto quad = [](float x0, float y0, float x1, float y1, uint32_t rgb) {
    Color c = Color::Hex(rgb);
    DrawCommand d;
    d.vertices = {{{x0, y0}, {0, 0}, c}, {{x1, y0}, {1, 0}, c}, {{x1, y1}, {1, 1}, c}, {{x0, y1}, {0, 1}, c}};
    d.indices = {0, 1, 2, 0, 2, 3};
    return d;
  };
  DrawCommand ui = quad(0, 0, 540, 960, kGreen);
  ui.sortKey = UiSortKey(0, 0);
  ui.clip = SDL_Rect{0, 0, 270, 960};  // the left half only
  // Covers the bottom 60 rows. It stays visible at (400, 950), since the sprite does not reach
  // that far and the green quad is clipped to the left half.
  DrawCommand under = quad(0, 900, 540, 960, kBlue);
  under.sortKey = WorldSortKey(-1, 0);
  DrawCommand empty = quad(0, 0, 540, 960, kWhite);
  empty.sortKey = UiSortKey(5, 0);
  empty.clip = SDL_Rect{0, 0, 0, 0};                  // an empty mask hides everything
  DrawCommand corner = quad(0, 0, 540, 960, kWhite);  // same texture as `ui`, its own clip
  corner.sortKey = UiSortKey(0, 1);
  // Covers x from 400 to 539 and y from 0 to 49. Probe (450, 20) falls inside, while (400, 100) is
  // below it and right of the green clip, so the background shows.
  corner.clip = SDL_Rect{400, 0, 140, 50};
  // Submitted out of order: the renderer sorts.
  scene.renderer->Submit(corner);
  scene.renderer->Submit(ui);
  scene.renderer->Submit(empty);
  scene.renderer->Submit(under);
  Pixels frame = scene.Frame();
  EXPECT_TRUE(ColorNear(frame, 260, 480, kGreen)) << "UI over the world sprite, inside its clip";
  EXPECT_TRUE(ColorNear(frame, 280, 480, kRed)) << "outside the clip the sprite shows";
  EXPECT_TRUE(ColorNear(frame, 400, 950, kBlue));
  EXPECT_TRUE(ColorNear(frame, 400, 100, kBackground));
  EXPECT_TRUE(ColorNear(frame, 450, 20, kWhite)) << "a new clip starts a new batch";
  EXPECT_EQ(scene.renderer->drawCallsLastFrame(), 4) << "under, sprite, two clips; the empty mask draws nothing";
}

TEST(RendererTest, ManySpritesOfOneTextureAreOneDrawCall) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  auto a = SolidTexture(16, 16, kRed), b = SolidTexture(16, 16, kGreen);
  // Lays out 20 columns from x = -2.5 to 2.25 and 15 rows from y = -4 to 3. That fits the view,
  // about 5.6 by 10 units, so the sprites are all on screen and the single call is not the result
  // of sprites being out of view.
  for (int i = 0; i < 300; ++i) scene.AddSprite(a, {float(i % 20) * 0.25f - 2.5f, float(i / 20) * 0.5f - 4, 0});
  scene.Frame();
  EXPECT_EQ(scene.renderer->drawCallsLastFrame(), 1);

  // Another texture in a higher order adds one call; interleaved textures cannot batch.
  for (int i = 0; i < 10; ++i) scene.AddSprite(b)->sortingOrder = 1;
  scene.Frame();
  EXPECT_EQ(scene.renderer->drawCallsLastFrame(), 2);
  // The orders run from 2 to 11, which forces the textures to alternate. The first one, i = 0,
  // uses b and extends the existing b batch; the other nine each need a new call, so 2 + 9 = 11.
  for (int i = 0; i < 10; ++i) scene.AddSprite(i % 2 ? a : b)->sortingOrder = 2 + i;
  scene.Frame();
  EXPECT_EQ(scene.renderer->drawCallsLastFrame(), 11) << "the first of them joins the batch before it";
}

// Portrait windows from aspect 0.45 to 0.75 are filled; wider or taller ones get
// bars around the nearest filled shape. Everything keeps to the game area.
TEST(RendererTest, LetterboxedWindowDrawsIntoTheGameArea) {
  struct Case {
    int w, h;
    SDL_Rect area;
  };
  // The limits give the areas: 1300 px is too tall for 540, so the height becomes 540 / 0.45 =
  // 1200 with 50 px bars. 800 is too wide for 960, so the width becomes 960 * 0.75 = 720 with 40
  // px bars. 540 x 1200 sits exactly on the limit and gets no bars.
  const std::vector<Case> cases = {
      {540, 960, {0, 0, 540, 960}},      {540, 1170, {0, 0, 540, 1170}},  {768, 1024, {0, 0, 768, 1024}},
      {540, 1200, {0, 0, 540, 1200}},    {540, 1300, {0, 50, 540, 1200}}, {800, 960, {40, 0, 720, 960}},
      {1000, 1000, {125, 0, 750, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    HeadlessScene scene({.width = c.w, .height = c.h, .headless = true});
    ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
    SDL_Rect area = scene.renderer->gameArea();
    // SDL_Rect is a plain C struct without an equality operator, so the fields are compared as
    // tuples.
    EXPECT_EQ(std::tie(area.x, area.y, area.w, area.h), std::tie(c.area.x, c.area.y, c.area.w, c.area.h));
    EXPECT_EQ(scene.renderer->windowSize(), Vec2(float(c.area.w), float(c.area.h)));
    scene.AddSprite(SolidTexture(20, 20, kRed), {2, 4, 0});
    DrawCommand clipped;
    clipped.vertices = {{{0, 0}, {0, 0}, Color::Hex(kGreen)},
                        {{50, 0}, {1, 0}, Color::Hex(kGreen)},
                        {{0, 50}, {0, 1}, Color::Hex(kGreen)}};
    // Smaller than the triangle, so (15, 5) lies in the triangle but outside the clip and must
    // stay background.
    clipped.clip = SDL_Rect{0, 0, 10, 10};
    scene.renderer->Submit(clipped);
    Pixels frame = scene.Frame();
    ASSERT_EQ(frame.width, c.area.w);
    ASSERT_EQ(frame.height, c.area.h);
    // The sprite's centre, where the camera says it is (screen y up, frame y down).
    Vec2 at = scene.camera->WorldToScreenPoint({2, 4, 0});
    // The flip subtracts from the last row, not from the height. At 540 x 960 the point is (462,
    // 864) in screen coordinates, so the row is 960 - 1 - 864 = 95.
    EXPECT_TRUE(ColorNear(frame, int(at.x), c.area.h - 1 - int(at.y), kRed));
    EXPECT_TRUE(ColorNear(frame, 5, 5, kGreen)) << "clip rectangles are game-area pixels";
    EXPECT_TRUE(ColorNear(frame, 15, 5, kBackground));
  }
}

TEST(RendererTest, ScreenshotIsAPngOfTheLastFrame) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  // Must come before the first Frame call, since it checks the answer when there is nothing to
  // save.
  EXPECT_FALSE(scene.renderer->SaveScreenshot("/nonexistent/never.png")) << "no frame yet";
  scene.AddSprite(SolidTexture(100, 100, kRed));
  scene.Frame();
  // The process id keeps test runs going on at the same time from writing to one file.
  fs::path path = fs::temp_directory_path() / ("cloudhop-shot-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(scene.renderer->SaveScreenshot(path.string()));
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // IMG_Load returns whatever pixel format suits the file, so the surface is converted to a known
  // byte order before its pixels are compared.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  auto shot = Texture::FromSurface(rgba)->ReadPixels();
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  fs::remove(path);
  EXPECT_EQ(shot.width, 540);
  EXPECT_EQ(shot.height, 960);
  EXPECT_TRUE(ColorNear(shot, 270, 480, kRed));
  EXPECT_TRUE(ColorNear(shot, 20, 20, kBackground));
  // The capture records the expected error while the echo is off. The echo is a global setting and
  // is turned on again before the check, so later tests log as usual.
  LogCapture log;
  Log::SetEcho(false);
  EXPECT_FALSE(scene.renderer->SaveScreenshot("/nonexistent-dir/shot.png"));
  Log::SetEcho(true);
  EXPECT_TRUE(log.ContainsPart("/nonexistent-dir/shot.png"));
}

TEST(RendererTest, TexturesOutliveTheRendererThatDrewThem) {
  // Held outside both scenes, so the texture lives on when the first renderer is destroyed at the
  // end of the inner block.
  auto red = SolidTexture(100, 100, kRed);
  {
    HeadlessScene first;
    ASSERT_TRUE(first.renderer->ok()) << first.renderer->error();
    first.AddSprite(red);
    EXPECT_TRUE(ColorNear(first.Frame(), 270, 480, kRed));
  }
  HeadlessScene second;
  ASSERT_TRUE(second.renderer->ok()) << second.renderer->error();
  second.AddSprite(red);
  EXPECT_TRUE(ColorNear(second.Frame(), 270, 480, kRed)) << "rebuilt for the new renderer";
  // The vector is a temporary that is gone after this statement, so Update has to take the pixels
  // during the call. Four bytes of 255 per pixel make opaque white.
  red->Update(std::vector<uint8_t>(100 * 100 * 4, 255).data());
  EXPECT_TRUE(ColorNear(second.Frame(), 270, 480, kWhite)) << "updated pixels reach the GPU";
}

// Pictures from an assets folder of our own.
class TextureLoadTest : public ::testing::Test {
 protected:
  // Builds a temporary assets folder with good, broken and cut-off pictures, then points Resources
  // at it. Echo is turned off last, because several tests load bad pictures on purpose.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cloudhop-textures-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so it needs the string's own
    // writable buffer.
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "Cards");
    auto green = SolidTexture(8, 4, kGreen)->ReadPixels();
    // The surface borrows the pixels without copying them, so `green` must stay alive until the
    // surface is freed. The pitch of 32 is 8 pixels of 4 bytes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(green.rgba.data(), 8, 4, 32, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, (root_ / "Cards" / "green.png").c_str());
    SDL_FreeSurface(s);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a test reads it.
    std::ofstream(root_ / "broken.png") << "not a png";
    // The same picture without an alpha channel, and one cut short after its header.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 0, 255, 0));
    IMG_SavePNG(rgb, (root_ / "Cards" / "green_rgb.png").c_str());
    SDL_FreeSurface(rgb);
    std::ifstream whole(root_ / "Cards" / "green.png", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(whole), {}};
    // A PNG's signature takes 8 bytes and its header chunk 25, so 45 bytes keep the size readable
    // and break off 12 bytes into what follows.
    std::ofstream(root_ / "cut.png", std::ios::binary) << bytes.substr(0, 45);
    Resources::SetRoot(root_);
    Log::SetEcho(false);
  }
  // Puts the global echo and root back before deleting the folder, so later tests do not look for
  // pictures in a place that is gone.
  void TearDown() override {
    Log::SetEcho(true);
    Resources::SetRoot({});
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(TextureLoadTest, PngLoadsByNameAndIsCached) {
  auto a = Texture::Load("Cards/green");
  EXPECT_FALSE(a->isPlaceholder());
  EXPECT_EQ(a->width(), 8);
  EXPECT_EQ(a->height(), 4);
  EXPECT_EQ(a->name(), "Cards/green");
  // The value is RGBA with alpha in the lowest byte: opaque green.
  EXPECT_EQ(a->ReadPixels().At(3, 2), 0x00FF00FFu);
  EXPECT_EQ(Texture::Load("Cards/green"), a) << "one texture per name while it is held";
  auto pixels = Texture::LoadPixels("Cards/green");
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(pixels->At(7, 3), 0x00FF00FFu);
}

TEST_F(TextureLoadTest, MissingOrBrokenPictureIsThePlaceholderWithOneWarning) {
  // One name has no file and the other has a file that is not a picture; both must end the same
  // way.
  for (const char* name : {"Cards/nothing", "broken"}) {
    SCOPED_TRACE(name);
    // A new capture in each round, so the count of one warning belongs to this name alone.
    LogCapture log;
    auto first = Texture::Load(name);
    auto second = Texture::Load(name);
    EXPECT_TRUE(first->isPlaceholder());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->name(), name) << "the placeholder says which picture is missing";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsPart(name));
    // Loud on screen: magenta and white cells.
    auto px = first->ReadPixels();
    EXPECT_EQ(px.At(0, 0), 0xFF00FFFFu);
    // The cells are 8 texels wide, so x = 0 is in a magenta one and x = 8 starts the white one
    // beside it.
    EXPECT_EQ(px.At(8, 0), 0xFFFFFFFFu);
  }
  // The textures from the loop are gone by now, so the record of names already warned about must
  // outlive them. This check depends on the loop having loaded "Cards/nothing" first.
  LogCapture log;
  EXPECT_FALSE(Texture::LoadPixels("Cards/nothing").has_value());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "already warned about that name";
}

// A loaded picture the renderer holds needs no CPU copy; readers still get its
// pixels, and a renderer made later still draws it.
TEST_F(TextureLoadTest, DrawnPictureDropsItsCpuCopyYetStaysReadableAndDrawable) {
  auto green = Texture::Load("Cards/green");
  auto made = SolidTexture(4, 4, kRed);
  EXPECT_FALSE(green->hasCpuCopy()) << "not decoded before anything needs it";
  // The file has an alpha channel, so the header cannot settle the question and the pixels are
  // decoded to look.
  EXPECT_TRUE(green->opaque());
  EXPECT_TRUE(green->hasCpuCopy()) << "its alpha channel was looked at";
  {
    HeadlessScene scene;
    ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
    scene.AddSprite(green)->pixelsPerUnit = 1;
    // At 1 pixel per unit this 4 x 4 texture covers y from 1 to 5, which leaves the centre of the
    // frame to the green picture.
    scene.AddSprite(made, {0, 3, 0})->pixelsPerUnit = 1;
    EXPECT_TRUE(ColorNear(scene.Frame(), 270, 480, kGreen));
    EXPECT_FALSE(green->hasCpuCopy());
    EXPECT_FALSE(made->hasCpuCopy()) << "made from pixels, drawn, read by nothing";
    EXPECT_EQ(green->ReadPixels().At(7, 3), 0x00FF00FFu);
    EXPECT_FALSE(green->hasCpuCopy()) << "the reader got its own copy";
    EXPECT_EQ(green->AlphaAt(7, 3), 1.0f) << "a hit test by alpha reads the picture again";
    EXPECT_TRUE(green->hasCpuCopy()) << "and keeps it for the next touch";
    // Unlike the copy left by AlphaAt, this one is asked to stay: the last check finds it still
    // there after another renderer has drawn the picture.
    green->KeepCpuCopy();
    EXPECT_TRUE(green->hasCpuCopy());
  }
  HeadlessScene later;
  ASSERT_TRUE(later.renderer->ok()) << later.renderer->error();
  // `green` is still held, so loading by name gives the same object and its kept copy with it.
  auto again = Texture::Load("Cards/green");
  EXPECT_EQ(again, green);
  later.AddSprite(again)->pixelsPerUnit = 1;
  EXPECT_TRUE(ColorNear(later.Frame(), 270, 480, kGreen));
  EXPECT_TRUE(green->hasCpuCopy()) << "kept, as asked";
}

// Pixels made in code have no file to come back from: readers, hit tests and
// the next renderer get them back from the renderer's copy, exactly (colour
// under clear pixels and half-clear alpha included), on either backend.
TEST(TextureCpuCopy, PixelsMadeInCodeComeBackFromTheRendererExactly) {
  // The four texels are opaque red, green at alpha 128, a colour at alpha 0 and a colour at alpha
  // 1. The last two would not survive a trip through premultiplied alpha: 200 at alpha 1 rounds to
  // 1 and comes back as 255.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 10, 20, 30, 0, 200, 100, 50, 1};
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "default");
    // Three textures with equal pixels differ only in use: one is read, one is hit-tested, and one
    // is left alone until the renderer goes.
    auto read = Texture::FromRGBA(2, 2, rgba.data(), "read");
    auto touched = Texture::FromRGBA(2, 2, rgba.data(), "touched");
    auto kept = Texture::FromRGBA(2, 2, rgba.data(), "kept");
    {
      HeadlessScene scene({.width = 540, .height = 960, .headless = true, .softwareRenderer = software});
      ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
      for (const auto& t : {read, touched, kept}) scene.AddSprite(t)->pixelsPerUnit = 1;
      scene.Frame();
      for (const auto& t : {read, touched, kept}) EXPECT_FALSE(t->hasCpuCopy()) << t->name();
      EXPECT_EQ(read->ReadPixels().rgba, rgba);
      EXPECT_FALSE(read->hasCpuCopy()) << "the reader got its own copy";
      // Column 1 of the top row is the second texel, whose alpha byte is 128.
      EXPECT_FLOAT_EQ(touched->AlphaAt(1, 0), 128 / 255.0f);
      EXPECT_TRUE(touched->hasCpuCopy()) << "a hit test by alpha keeps it for the next touch";
    }
    // Nothing asked for these pixels while the scene lived, and its check found no CPU copy, so
    // the copy must have been made during the renderer's destruction.
    EXPECT_TRUE(kept->hasCpuCopy()) << "taken back as the renderer went";
    EXPECT_EQ(kept->ReadPixels().rgba, rgba);
    HeadlessScene later({.width = 540, .height = 960, .headless = true, .softwareRenderer = software});
    ASSERT_TRUE(later.renderer->ok()) << later.renderer->error();
    for (const auto& t : {read, kept}) later.AddSprite(t)->pixelsPerUnit = 1;  // 96 px a texel
    // The 2 x 2 picture spans 192 px around the centre, so its top-left texel, the opaque red one,
    // has its middle 48 px left and up.
    EXPECT_TRUE(ColorNear(later.Frame(), 270 - 48, 480 - 48, kRed)) << "the next renderer draws them";
    EXPECT_EQ(read->ReadPixels().rgba, rgba);
  }
}

// A scene's pictures take no memory before they are needed: the file's
// header gives the size, and whether it can be see-through at all.
TEST_F(TextureLoadTest, APictureIsDecodedOnlyWhenFirstNeeded) {
  // The flag says whether opaque() has to decode the pixels. Without an alpha channel the header
  // is enough; with one, the pixels must be looked at, even though both pictures turn out opaque.
  struct Case {
    const char* name;
    bool decodedToTellOpaque;
  };
  for (const Case& c : {Case{"Cards/green_rgb", false}, Case{"Cards/green", true}}) {
    SCOPED_TRACE(c.name);
    auto picture = Texture::Load(c.name);
    EXPECT_FALSE(picture->hasCpuCopy());
    EXPECT_EQ(picture->width(), 8);
    EXPECT_EQ(picture->height(), 4);
    EXPECT_TRUE(picture->opaque());
    EXPECT_EQ(picture->hasCpuCopy(), c.decodedToTellOpaque);
    EXPECT_EQ(picture->ReadPixels().At(7, 3), 0x00FF00FFu);
  }
}

// A file whose header reads well and whose pixels do not is as loud as a missing one.
TEST_F(TextureLoadTest, APictureBrokenAfterItsHeaderIsDrawnAsThePlaceholder) {
  LogCapture log;
  auto cut = Texture::Load("cut");
  // The width comes from the intact header, so loading alone does not reveal the damage; the frame
  // below forces the decoding.
  EXPECT_EQ(cut->width(), 8);
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  scene.AddSprite(cut);
  scene.Frame();
  EXPECT_TRUE(cut->isPlaceholder()) << "found out when first drawn";
  EXPECT_EQ(cut->ReadPixels().At(0, 0), 0xFF00FFFFu);
  // The capture was opened before the load, so this counts loading, drawing and reading together.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.ContainsPart("cut"));
}

TEST_F(TextureLoadTest, PlaceholderIsDrawnWhereTheSpriteIs) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  auto* sprite = scene.AddSprite(Texture::Load("Cards/unknown"));
  sprite->pixelsPerUnit = 64;  // one world unit, 96 px: 12 px cells
  Pixels frame = scene.Frame();
  // The picture starts 48 px left and up of the centre. With 12 px cells, 42 px out is the middle
  // of the first cell, magenta, and 30 px out is the middle of the next one, white.
  EXPECT_TRUE(ColorNear(frame, 270 - 42, 480 - 42, 0xFF00FF, 8));
  EXPECT_TRUE(ColorNear(frame, 270 - 30, 480 - 42, kWhite, 8));
}

// With no display SDL 2.26 quietly picks its offscreen driver; a window must not.
TEST(RendererTest, WindowWithoutADisplaySaysSo) {
  // Any of these variables could give SDL a display or choose its driver, and then the failure
  // under test would not occur.
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER"))
    GTEST_SKIP() << "a display is available here";
  for (const char* display : {"", ":987"}) {  // none set, or one that does not answer
    SCOPED_TRACE(display);
    // The empty string leaves DISPLAY unset, which is the first case. The variable is removed
    // again right after construction, before the checks, so it cannot reach the next round or the
    // scene at the end.
    if (*display) ::setenv("DISPLAY", display, 1);
    Renderer windowed({.width = 540, .height = 960, .headless = false});
    ::unsetenv("DISPLAY");
    EXPECT_FALSE(windowed.ok());
    EXPECT_NE(windowed.error().find("no display found"), std::string::npos) << windowed.error();
    EXPECT_NE(windowed.error().find("--headless"), std::string::npos) << windowed.error();
    EXPECT_EQ(windowed.error().find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(windowed.windowSize(), Vec2(0, 0));
    // A renderer that failed to start must still accept the usual calls: submitting and rendering
    // do not crash, and the capture comes back empty.
    windowed.Submit({});
    windowed.OnRender();
    EXPECT_TRUE(windowed.CaptureLastFrame().empty());
  }
  HeadlessScene after;
  EXPECT_TRUE(after.renderer->ok()) << "a failed window leaves SDL ready for the next try: " << after.renderer->error();
}

}  // namespace
}  // namespace engine
