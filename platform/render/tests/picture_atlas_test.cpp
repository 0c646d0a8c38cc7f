// Small pictures loaded by name are drawn from shared atlas pages: the same
// pixels as from their own textures, one draw call for many of them, their
// own alpha for hit tests, and pages that come and go with the pictures.
#include "platform/render/picture_atlas.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/tests/render_test_util.h"
#include "platform/resources/resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ColorNear;
using testing::HeadlessScene;

// Colour runs across and down the picture, alpha fades towards the edges
// (but not to nothing), and `blue` tells neighbours on a page apart: any
// filtering past an edge or bleeding from a neighbour changes pixels.
Pixels Gradient(int w, int h, uint8_t blue) {
  Pixels p{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = &p.rgba[(size_t(y) * w + x) * 4];
      const float dx = std::abs(x + 0.5f - w / 2.0f) / (w / 2.0f), dy = std::abs(y + 0.5f - h / 2.0f) / (h / 2.0f);
      px[0] = uint8_t(x * 255 / std::max(1, w - 1));
      px[1] = uint8_t(y * 255 / std::max(1, h - 1));
      px[2] = blue;
      px[3] = uint8_t(255 - 127 * std::max(dx, dy));
    }
  return p;
}

// Pixels whose colour differs by more than `tolerance` in some channel.
int CountDifferent(const Pixels& a, const Pixels& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.empty()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    bool differs = false;
    for (size_t c = 0; c < 3; ++c) differs = differs || std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance;
    n += differs;
  }
  return n;
}

// Pictures saved as PNG files in an assets folder of the test's own.
class PictureAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cloudhop-atlas-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "Atlas");
    Resources::SetRoot(root_);
  }
  void TearDown() override {
    Resources::SetRoot({});
    fs::remove_all(root_);
  }
  // Saves `pixels` as "Atlas/<name>" and returns the resource name.
  std::string Save(const std::string& name, Pixels pixels) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height, 32,
                                                        pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(IMG_SavePNG(s, (root_ / "Atlas" / (name + ".png")).c_str()), 0);
    SDL_FreeSurface(s);
    return "Atlas/" + name;
  }
  fs::path root_;
};

// One scene drawn twice, its pictures once from the atlas and once each from
// its own texture (same pixels): the frames must be the same to the pixel.
TEST_F(PictureAtlasTest, PicturesOnAPageDrawLikeTheirOwnTextures) {
  std::vector<Pixels> pictures;
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    pictures.push_back(Gradient(40 + 13 * i, 48 - 7 * i, uint8_t(60 * i)));
    names.push_back(Save("gradient" + std::to_string(i), pictures.back()));
  }
  using Pictures = std::vector<std::shared_ptr<Texture>>;
  struct Case {
    std::string what;
    std::function<void(HeadlessScene&, const Pictures&)> build;
  };
  const std::vector<Case> cases = {
      {"enlarged, turned and shrunk sprites",
       [](HeadlessScene& scene, const Pictures& p) {
         for (int i = 0; i < 4; ++i) {
           SpriteRenderer* s = scene.AddSprite(p[size_t(i)], {-1.5f + i, 2.0f - i * 1.3f, 0});
           s->pixelsPerUnit = i % 2 ? 12.0f : 55.0f;
           s->transform().SetRotation(float(i * 37));
           s->sortingOrder = i;
         }
       }},
      {"a flipped window of a picture",
       [](HeadlessScene& scene, const Pictures& p) {
         SpriteRenderer* s = scene.AddSprite(p[1]);
         s->sourceRect = SDL_Rect{5, 3, 30, 20};
         s->flipX = true;
         s->pixelsPerUnit = 10;
       }},
      {"through a picture's mask",
       [](HeadlessScene& scene, const Pictures& p) {
         auto mask = std::make_shared<DrawMask>();
         mask->texture = p[2];
         mask->vertices = {{{100, 300}, {0, 0}, Color::White()},
                           {{420, 300}, {1, 0}, Color::White()},
                           {{420, 620}, {1, 1}, Color::White()},
                           {{100, 620}, {0, 1}, Color::White()}};
         mask->indices = {0, 1, 2, 0, 2, 3};
         DrawCommand c;
         c.texture = p[3];
         c.vertices = {{{60, 260}, {0, 0}, Color::White()},
                       {{380, 330}, {1, 0}, Color::White()},
                       {{460, 660}, {1, 1}, Color::White()},
                       {{120, 600}, {0, 1}, Color::White()}};
         c.indices = {0, 1, 2, 0, 2, 3};
         c.mask = mask;
         scene.renderer->Submit(std::move(c));
       }},
      {"into a camera's render target shown on screen",
       [](HeadlessScene& scene, const Pictures& p) {
         constexpr int kLayer = 9;
         auto target = std::make_shared<RenderTarget>(128, 128, Color::Hex(0x334455));
         GameObject* cam = scene.engine.CreateObject("TargetCamera");
         cam->transform().SetPosition({50, 0, -10});
         auto* camera = cam->AddComponent<Camera>();
         camera->targetTexture = target;
         camera->orthographicSize = 0.64f;
         camera->cullingMask = 1u << kLayer;
         camera->clearFlags = Camera::Clear::SolidColor;
         camera->backgroundColor = Color::Hex(0x334455);
         scene.camera->cullingMask = ~(1u << kLayer);
         SpriteRenderer* s = scene.AddSprite(p[0], {50.1f, 0, 0});
         s->gameObject().SetLayer(kLayer);
         s->transform().SetRotation(20);
         s->pixelsPerUnit = 40;
         scene.AddSprite(target->texture())->pixelsPerUnit = 30;
       }},
  };
  for (bool software : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what + (software ? ", software renderer" : ""));
      Pixels frames[2];
      for (bool atlas : {true, false}) {
        HeadlessScene scene({.width = 540, .height = 960, .headless = true, .softwareRenderer = software});
        ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
        Pictures p;
        for (size_t i = 0; i < names.size(); ++i)
          p.push_back(atlas ? Texture::Load(names[i]) : Texture::FromPixels(pictures[i]));
        c.build(scene, p);
        scene.Frame();
        frames[atlas] = scene.Frame();
        EXPECT_EQ(std::any_of(p.begin(), p.end(), [](const auto& t) { return t->onAtlas(); }), atlas);
      }
      // Within one step: llvmpipe rounds its filtering weights from where a
      // pixel falls between texels, and that differs in the last bit on a page.
      EXPECT_EQ(CountDifferent(frames[0], frames[1], 1), 0);
    }
}

// Twenty pictures in turn, ten times over, at the same sorting order: each on
// its own texture this would be a draw call a sprite.
TEST_F(PictureAtlasTest, ManySmallPicturesDrawInOneCall) {
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  std::vector<std::shared_ptr<Texture>> pictures;
  for (int i = 0; i < 20; ++i) pictures.push_back(Texture::Load(Save("icon" + std::to_string(i), Gradient(32, 32, 0))));
  for (int i = 0; i < 200; ++i) {
    SpriteRenderer* s =
        scene.AddSprite(pictures[size_t(i % 20)], {float(i % 10) * 0.5f - 2.3f, float(i / 10) * 0.45f - 4.5f, 0});
    s->pixelsPerUnit = 80;
  }
  scene.Frame();
  EXPECT_EQ(scene.renderer->commandsDrawnLastFrame(), 200);
  EXPECT_EQ(scene.renderer->drawCallsLastFrame(), 1);
}

// On a page, a picture still answers for itself: hit tests by its alpha,
// its pixels read back, its size.
TEST_F(PictureAtlasTest, HitTestsAndReadBacksAnswerForThePicture) {
  Pixels half = Gradient(40, 20, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) half.rgba[(size_t(y) * 40 + x) * 4 + 3] = 0;  // the left half is clear
  const std::string name = Save("half", half);
  HeadlessScene scene;
  ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
  auto picture = Texture::Load(name);
  SpriteRenderer* sprite = scene.AddSprite(picture);
  sprite->pixelsPerUnit = 20;  // 2 x 1 world units around the origin
  sprite->alphaHitTestMinimumThreshold = 0.5f;
  scene.Frame();
  ASSERT_TRUE(picture->onAtlas());
  EXPECT_FALSE(picture->hasCpuCopy()) << "dropped once on the page";
  EXPECT_EQ(picture->width(), 40);
  EXPECT_FALSE(sprite->HitTest({-0.5f, 0})) << "the clear half";
  EXPECT_TRUE(sprite->HitTest({0.5f, 0}));
  EXPECT_EQ(picture->AlphaAt(39, 0), half.rgba[39 * 4 + 3] / 255.0f);
  Pixels read = picture->ReadPixels();
  EXPECT_EQ(read.rgba, half.rgba);
}

// A replaced renderer draws the pictures already on a page, and new ones.
TEST_F(PictureAtlasTest, ARendererReplacedMidRunStillDrawsThem) {
  const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
  std::vector<std::shared_ptr<Texture>> pictures;
  for (uint32_t c : colours)
    pictures.push_back(Texture::Load(Save("solid" + std::to_string(c), [&] {
      Pixels p = Gradient(16, 16, 0);
      for (size_t i = 0; i < p.rgba.size(); i += 4)
        p.rgba[i] = uint8_t(c >> 16), p.rgba[i + 1] = uint8_t(c >> 8), p.rgba[i + 2] = uint8_t(c), p.rgba[i + 3] = 255;
      return p;
    }())));
  auto drawn = [&](size_t count, bool software) {
    HeadlessScene scene({.width = 540, .height = 960, .headless = true, .softwareRenderer = software});
    EXPECT_TRUE(scene.renderer->ok()) << scene.renderer->error();
    for (size_t i = 0; i < count; ++i) scene.AddSprite(pictures[i], {-2.0f + 2.0f * float(i), 0, 0})->pixelsPerUnit = 8;
    Pixels frame = scene.Frame();
    for (size_t i = 0; i < count; ++i) {
      EXPECT_TRUE(pictures[i]->onAtlas());
      EXPECT_TRUE(ColorNear(frame, 270 - 192 + 192 * int(i), 480, colours[i])) << "picture " << i;
    }
  };
  drawn(2, false);
  drawn(3, false);  // the first two from the page the last renderer filled
  drawn(3, true);
}

TEST_F(PictureAtlasTest, ReleasedPicturesFreeTheirPieceAndEmptyPagesGo) {
  const int pagesBefore = PictureAtlas::Shared().pageCount(), piecesBefore = PictureAtlas::Shared().livePieces();
  {
    HeadlessScene scene;
    ASSERT_TRUE(scene.renderer->ok()) << scene.renderer->error();
    // Too many to share a page with anything: at least three pages.
    for (int i = 0; i < 50; ++i)
      scene.AddSprite(Texture::Load(Save("big" + std::to_string(i), Gradient(250, 250, uint8_t(i)))))->pixelsPerUnit =
          500;
    scene.AddSprite(Texture::Load(Save("long", Gradient(513, 8, 0))));
    scene.AddSprite(Texture::Load(Save("large", Gradient(330, 320, 0))));
    scene.Frame();
    EXPECT_EQ(PictureAtlas::Shared().livePieces(), piecesBefore + 50) << "too long or too large: on their own textures";
    EXPECT_GE(PictureAtlas::Shared().pageCount(), pagesBefore + 3);
  }
  EXPECT_EQ(PictureAtlas::Shared().livePieces(), piecesBefore);
  EXPECT_EQ(PictureAtlas::Shared().pageCount(), pagesBefore);
}

// Scene after scene, most pictures are released and one stays for good (the
// way shared buttons do). Pages with dead space are packed again, so their
// number stays put, and the pictures that stay keep their pixels.
TEST(PictureAtlasPagesTest, SceneAfterSceneThePagesDoNotGrow) {
  PictureAtlas atlas;
  struct Kept {
    std::unique_ptr<AtlasSlot> slot;
    Pixels pixels;
  };
  std::vector<Kept> kept;
  for (int scene = 0; scene < 12; ++scene) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    std::vector<std::unique_ptr<AtlasSlot>> used;
    for (int i = 0; i < 40; ++i) {
      Pixels p = Gradient(100 + (i * 7) % 60, 90 + (i * 13) % 70, uint8_t(scene * 16 + i));
      auto slot = atlas.Place(p);
      ASSERT_TRUE(slot);
      if (i == scene % 40)
        kept.push_back({std::move(slot), std::move(p)});
      else
        used.push_back(std::move(slot));
    }
    EXPECT_LE(atlas.pageCount(), 3);
    used.clear();
    std::map<const Texture*, Pixels> pages;
    for (const Kept& k : kept) {
      const SDL_Rect& r = k.slot->pixels();
      auto [at, added] = pages.try_emplace(k.slot->page().get());
      if (added) at->second = k.slot->page()->ReadPixels();
      const Pixels& page = at->second;
      for (SDL_Point p : {SDL_Point{0, 0}, {r.w - 1, r.h - 1}, {r.w / 2, r.h / 3}})
        ASSERT_EQ(page.At(r.x + p.x, r.y + p.y), k.pixels.At(p.x, p.y));
      EXPECT_NEAR(k.slot->uv().x * PictureAtlas::kPageSize, r.x, 1e-3);
    }
  }
  EXPECT_EQ(atlas.livePieces(), 12);
  kept.clear();
  EXPECT_EQ(atlas.pageCount(), 0);
  EXPECT_EQ(atlas.livePieces(), 0);
}

}  // namespace
}  // namespace engine
