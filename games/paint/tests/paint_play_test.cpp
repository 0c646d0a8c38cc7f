// The scene "PaintGame" as a child meets it, through real touches: pages
// painted and kept across a restart, the bake on a colour change, the erase,
// the frame that takes no paint, the moments a picture is kept, the first
// visit's hands, and a storm of fingers and back presses.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "games/paint/pp_rules.h"
#include "games/paint/tests/paint_world.h"
#include "platform/core/log.h"

namespace cloudhop::testing {
namespace {

using engine::Vec2;

// Each TEST_F gets a fresh world, so a test does not lean on what another painted. Without a
// headless renderer there is no paint to look at, and the test body is skipped.
struct PaintScene : ::testing::Test, PaintWorld {
  void SetUp() override {
    if (!renderer.ok()) GTEST_SKIP() << "no headless renderer: " << renderer.error();
  }
};

// Tests that pick no colour look for kRed, as the colour painting starts with. Palette builds its
// list on its first call, so it can be read here before main runs.
const engine::Color kRed = paint::Palette()[0];
const engine::Color kBlue = paint::Palette()[8];

// Two worlds run one after the other and share just the file, so what the second finds has come
// through the store. The fixture would bring a world of its own, so this is a plain TEST.
TEST(PaintRestart, ABotPaintsThreePagesAndFindsThemInTheGalleryAfterARestart) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("paint_restart_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const int pages[] = {0, 1, 3};  // page 3 loads its thumbnail after the others
  // Palette indices, paired by position with the pages: page 1 is painted in colour 8, kBlue.
  const int colours[] = {0, 8, 4};
  {
    PaintWorld run;
    ASSERT_TRUE(run.renderer.ok()) << run.renderer.error();
    run.UseFile(dir / "prefs.db");
    run.Open();
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(pages[k]);
      ASSERT_TRUE(run.OpenPage(pages[k]));
      ASSERT_TRUE(run.PickColour(colours[k]));
      // Two strokes close together thicken the band around the middle, where the thumbnail is
      // read: its row 232 averages the picture's rows 512 and 513.
      run.StrokeAcross(0.5f);
      run.StrokeAcross(0.45f);
      ASSERT_TRUE(run.BackToGallery());
    }
    EXPECT_EQ(run.menuLoads, 0);
  }
  {
    PaintWorld run;
    // The file must be in place before the scene opens, or the gallery would read the preferences
    // the world came with.
    run.UseFile(dir / "prefs.db");
    run.Open();
    run.Seconds(7.5f);  // every thumbnail has loaded
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(pages[k]);
      engine::GameObject* page = run.e.Find("Page" + std::to_string(pages[k]) + "/Painting");
      ASSERT_NE(page, nullptr);
      auto* thumb = page->GetComponent<Paint_LoadPaintedSprite>();
      ASSERT_TRUE(thumb->loaded);
      const engine::Pixels shown = thumb->image->texture->ReadPixels();
      // The strokes run from 0.1 to 0.9 of the width, about 371 of 464 pixels; asking for more
      // than 232 leaves room for soft edges and JPEG loss.
      EXPECT_GT(CountNear(shown, shown.height / 2, paint::Palette()[colours[k]]), shown.width / 2)
          << "the painted band across the thumbnail's middle";
    }
    // A page never painted is white.
    auto* blank = run.e.Find("Page2/Painting")->GetComponent<Paint_LoadPaintedSprite>();
    const engine::Pixels white = blank->image->texture->ReadPixels();
    EXPECT_EQ(CountNear(white, white.height / 2, engine::Color::White()), white.width);
    // Reopened, the page shows its painting again.
    ASSERT_TRUE(run.OpenPage(1));
    EXPECT_GT(CountNear(run.game->tex, 512, kBlue), 700);
  }
  std::filesystem::remove_all(dir);
}

// Live textures whose name starts with `prefix`.
int LiveTextures(std::string_view prefix) {
  int n = 0;
  for (const engine::Texture::Residency& t : engine::Texture::Resident()) n += t.name.starts_with(prefix);
  return n;
}

// Small outlines have names that start with thumbs/, so LiveTextures with the prefix paint/pages/
// counts just the full-size ones.
TEST_F(PaintScene, TheGalleryShowsEveryPageSmallAndAPageHoldsItsFullOutlineOnlyWhileOpen) {
  Open();
  // By ThumbnailDelay page 15 is the last, 6.85 s after the gallery opens.
  Seconds(7.5f);  // every thumbnail has loaded
  std::set<std::string> outlines;
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject* outline = e.Find("Page" + std::to_string(i) + "/Painting/Outline");
    ASSERT_NE(outline, nullptr);
    const std::shared_ptr<engine::Texture>& shown = outline->GetComponent<engine::Image>()->texture;
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->name().starts_with("thumbs/paint/pages/")) << shown->name();
    EXPECT_FALSE(shown->isPlaceholder());
    // A set drops duplicates, so sixteen names at the end mean no outline is shown twice.
    outlines.insert(shown->name());
    EXPECT_EQ(game->spriteList[static_cast<size_t>(i)], shown->name().substr(std::string("thumbs/").size()))
        << "the gallery shows the page it opens";
  }
  EXPECT_EQ(outlines.size(), 16u) << "every page, each once";
  EXPECT_EQ(LiveTextures("paint/pages/"), 0) << "no full-size outline in the gallery";
  for (int page : {3, 0}) {  // pages in view as the gallery comes back
    SCOPED_TRACE(page);
    ASSERT_TRUE(OpenPage(page));
    EXPECT_EQ(LiveTextures("paint/pages/"), 1);
    EXPECT_EQ(game->plantillaImg->texture->name(), game->spriteList[static_cast<size_t>(page)]);
    StrokeAcross();
    ASSERT_TRUE(BackToGallery());
    EXPECT_EQ(LiveTextures("paint/pages/"), 0) << "back in the gallery, the page's outline goes";
    EXPECT_TRUE(game->tex.empty()) << "and its painting, kept in the preferences";
    const auto* thumb = e.Find("Page" + std::to_string(page) + "/Painting")->GetComponent<Paint_LoadPaintedSprite>();
    // No long wait is needed here: on the way back from painting ThumbnailDelay is 0.
    const engine::Pixels shown = thumb->image->texture->ReadPixels();
    EXPECT_EQ(shown.width, paint::kThumbnailSide);
    EXPECT_GT(CountNear(shown, shown.height / 2, kRed), shown.width / 2) << "its thumbnail shows the new paint";
  }
}

TEST_F(PaintScene, AColourChangeBakesAtOnceAndAQuickReleaseDoesNot) {
  Open();
  ASSERT_TRUE(OpenPage(0));
  Seconds(5.5f);  // the first release bakes: more than 5 s since the scene began
  StrokeAcross(0.3f);
  const int afterFirst = game->bakes;
  EXPECT_EQ(Brushes(), 0) << "the first release was late enough to bake";
  StrokeAcross(0.6f);
  EXPECT_EQ(game->bakes, afterFirst) << "released within 5 s of the last bake";
  EXPECT_EQ(Brushes(), 1);
  // v runs from the bottom and picture rows from the top: 0.6 of 1024 is 614, so the stroke lies
  // on row 1024 - 614 = 410.
  EXPECT_LT(CountNear(game->tex, 1024 - int(0.6f * 1024), kRed), 100) << "not in the picture yet";
  ASSERT_TRUE(PickColour(8));
  Frames(2);
  EXPECT_EQ(game->bakes, afterFirst + 1);
  EXPECT_EQ(Brushes(), 0);
  // The baked stroke keeps the red it was drawn with, though blue is now the picked colour.
  EXPECT_GT(CountNear(game->tex, 1024 - int(0.6f * 1024), kRed), 600);
  EXPECT_EQ(game->color, kBlue);
  // Strokes in the new colour after the bake waits 5 s again, then bakes on release.
  Seconds(5.2f);
  StrokeAcross(0.8f);
  EXPECT_EQ(game->bakes, afterFirst + 2);
  EXPECT_GT(CountNear(game->tex, 1024 - int(0.8f * 1024), kBlue), 600);
}

TEST_F(PaintScene, EraseThenBackStoresAWhitePicture) {
  Open();
  ASSERT_TRUE(OpenPage(2));
  StrokeAcross();
  ASSERT_TRUE(BackToGallery());
  EXPECT_GT(CountNear(paint::LoadPicture(2), 512, kRed), 600);
  ASSERT_TRUE(OpenPage(2));
  ASSERT_TRUE(TapObject("Erase"));
  Frames(2);
  EXPECT_GT(CountNear(paint::LoadPicture(2), 512, kRed), 600) << "kept only on the way back";
  ASSERT_TRUE(BackToGallery());
  const engine::Pixels stored = paint::LoadPicture(2);
  // LoadPicture also gives white for missing or unreadable text, so this check shows that a real
  // picture was stored.
  EXPECT_TRUE(paint::HoldsPicture(engine::Prefs::GetString(paint::PictureKey(2))));
  for (int y : {100, 512, 900}) EXPECT_EQ(CountNear(stored, y, engine::Color::White()), 1024) << y;
}

TEST_F(PaintScene, AStrokeThatStartsOnTheFrameWaitsUntilItReachesThePicture) {
  Open();
  ASSERT_TRUE(OpenPage(0));
  const int before = game->brushCounter;
  // Down on the frame's left edge (outside the picture, inside the surface), then in.
  const engine::Rect r = kit::ScreenRect(e.Find("PaintArea"));
  const Vec2 onFrame{r.x - 6, r.y + r.height / 2};
  // Touches are injected one by one because the finger has to go down off the paint and stay down
  // while the brushes are counted.
  input.InjectTouch(0, onFrame, engine::TouchPhase::Began);
  Frames(3);
  EXPECT_EQ(game->brushCounter, before);
  // Step leaves firstClick set until a held finger hits paint, so the stroke can still start
  // later.
  EXPECT_TRUE(game->firstClick());
  input.InjectTouch(0, onFrame + Vec2{-1, 4}, engine::TouchPhase::Moved);
  Frames(3);
  EXPECT_EQ(Brushes(), 0);
  input.InjectTouch(0, OnPainting(0.2f, 0.5f), engine::TouchPhase::Moved);
  Frames(2);
  EXPECT_EQ(game->brushCounter, before + 1);
  EXPECT_EQ(Brushes(), 1);
  EXPECT_EQ(Playing(game->lapizLoop), 1) << "the drawing sound loops while the stroke lasts";
  input.InjectTouch(0, OnPainting(0.2f, 0.5f), engine::TouchPhase::Ended);
  Frames(3);
  EXPECT_EQ(Playing(game->lapizLoop), 0);
}

TEST_F(PaintScene, ThePaintingIsKeptWhenTheGameIsPausedLosesFocusQuitsOrLeaves) {
  struct Case {
    const char* what;
    void (*happen)(PaintScene&);
  } cases[] = {
      {"paused", [](PaintScene& w) { w.e.SetApplicationPaused(true); }},
      {"focus lost", [](PaintScene& w) { w.e.SetApplicationFocus(false); }},
      {"quit",
       [](PaintScene& w) {
         w.e.RequestQuit();
         w.Frames(1);
       }},
      {"home",
       [](PaintScene& w) {
         w.TapObject("Home");
         w.Frames(2);
       }},
  };
  Open();
  int page = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!game) break;  // home leaves the scene: last in the table
    ASSERT_TRUE(OpenPage(page));
    StrokeAcross();
    // Painting alone writes no key; without this check the picture could have been kept before the
    // event.
    EXPECT_FALSE(engine::Prefs::HasKey(paint::PictureKey(page)));
    c.happen(*this);
    EXPECT_GT(CountNear(paint::LoadPicture(page), 512, kRed), 600);
    // Undone for the next case, which would otherwise start paused or without focus.
    e.SetApplicationPaused(false);
    e.SetApplicationFocus(true);
    // Home leaves the scene and its game, so the pointer is fetched again before it is used.
    game = PaintMiniGameScript::Instance();
    if (game && game->painting) {
      ASSERT_TRUE(BackToGallery());
    }
    ++page;
  }
  EXPECT_EQ(menuLoads, 1);
}

TEST_F(PaintScene, TheBackKeyTakesAPageToTheGalleryAndTheGalleryHome) {
  Open();
  ASSERT_TRUE(OpenPage(2));
  StrokeAcross();
  // The first press leaves the page and keeps its picture; the second, from the gallery, goes
  // home. The second is sent once goingLevelSelector is false, when the way back has finished.
  PressBack();
  EXPECT_TRUE(Until([&] { return Object("PaintSelector") != nullptr && !game->goingLevelSelector; }, 2));
  EXPECT_EQ(menuLoads, 0);
  EXPECT_GT(CountNear(paint::LoadPicture(2), 512, kRed), 600);
  EXPECT_EQ(interstitials, 1);
  PressBack();
  Frames(2);
  EXPECT_EQ(menuLoads, 1);
}

TEST_F(PaintScene, EveryControlAnswersATouch) {
  Open();
  ASSERT_TRUE(OpenPage(0));
  const engine::AudioClipPtr click = game->buttonSound;
  // The order matters: Sizes opens the panel that holds Size2, and Brushes the menu that holds
  // Brush4.
  struct Case {
    const char* control;
    std::function<bool(PaintScene&)> done;
  } cases[] = {
      {"Colour5", [](PaintScene& w) { return w.game->color == paint::Palette()[5]; }},
      {"Sizes", [](PaintScene& w) { return w.game->isBrushSetPanelOpen; }},
      {"Size2", [](PaintScene& w) { return !w.game->isBrushSetPanelOpen && w.game->BrushSize > 0.15f; }},
      {"Brushes", [](PaintScene& w) { return !w.game->paintable && w.Object("ParticleMenu"); }},
      {"Brush4",
       [](PaintScene& w) { return w.game->paintable && w.game->selectedBrush == 4 && !w.Object("ParticleMenu"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    Seconds(0.4f);  // panels have popped in
    // An earlier click may still be sounding, so the count is compared with the one before the
    // tap.
    const int clicks = Playing(click);
    ASSERT_TRUE(TapObject(c.control));
    Frames(1);
    EXPECT_TRUE(c.done(*this));
    if (std::string(c.control) != "Brushes") {
      EXPECT_GT(Playing(click), clicks);
    }
  }
  // The selected swatch stands out, the one before it no longer does.
  Seconds(0.3f);
  EXPECT_GT(Object("Colour5")->transform().localScale().x, 1.1f);
  EXPECT_NEAR(Object("Colour0")->transform().localScale().x, 1, 0.01f);
}

TEST_F(PaintScene, TheFirstVisitShowsAHandOnAPageThenOneThatDraws) {
  Open(false);
  Seconds(0.5f);
  EXPECT_NE(Object("TapHand"), nullptr);
  ASSERT_TRUE(OpenPage(0));
  Frames(2);
  EXPECT_EQ(Object("TapHand"), nullptr);
  EXPECT_NE(Object("DrawHand"), nullptr);
  StrokeAcross();
  EXPECT_EQ(Object("DrawHand"), nullptr);
  EXPECT_FALSE(minigame::IsFirstTime(kPaintHintKey));
  // The hint counts as seen by now, so the hand comes back because Help was tapped.
  ASSERT_TRUE(TapObject("Help"));
  Frames(2);
  EXPECT_NE(Object("DrawHand"), nullptr);
}

// Four fingers over the screen of the test world (540 x 960), or below its top bar.

TEST_F(PaintScene, AStormOfFingersLeavesTheGamePlayable) {
  Open();
  ASSERT_TRUE(OpenPage(0));
  // The area stops 120 units short of the 960 high screen, which keeps the fingers off the top
  // bar, so the menu must not have loaded and the game is still there to use below.
  FingerStorm({.seed = 29, .frames = 600, .fingers = 4, .lift = 0.15f, .step = 45, .area = {540, 840}});
  ASSERT_EQ(menuLoads, 0);
  // Whatever the storm opened or closed, a child can get back to painting.
  if (!Object("ParticleMenu") && !game->painting) {
    Until([&] { return !game->goingLevelSelector; }, 2);
    ASSERT_TRUE(OpenPage(0));
  }
  if (!Object("ParticleMenu")) {
    ASSERT_TRUE(TapObject("Brushes"));
  }
  Seconds(0.5f);
  ASSERT_TRUE(TapObject("Brush0"));
  // An open panel is closed first, so that the next tap on Sizes is sure to open it for Size1.
  if (game->isBrushSetPanelOpen) {
    ASSERT_TRUE(TapObject("Sizes"));
  }
  Seconds(0.5f);
  ASSERT_TRUE(TapObject("Sizes"));
  Seconds(0.5f);
  ASSERT_TRUE(TapObject("Size1"));
  ASSERT_TRUE(PickColour(0));
  Frames(2);
  StrokeAcross(0.5f);
  // A colour change bakes without the 5 s wait, which puts the red stroke into tex for the check
  // below.
  ASSERT_TRUE(PickColour(3));
  Frames(2);
  EXPECT_GT(CountNear(game->tex, 512, kRed), 300);
}

struct PaintStorm : PaintScene, ::testing::WithParamInterface<uint64_t> {};

TEST_P(PaintStorm, BackPressesInAStormGoHomeOnceAndKeepEveryPictureReadable) {
  // Seed 4 opens with the hint seen, seeds 3 and 5 as a first visit with its hands.
  Open(GetParam() % 2 == 0);
  engine::Log::SetEcho(false);
  // Here the fingers reach the whole 540 x 960 screen, top bar included, and back presses are
  // mixed in.
  FingerStorm({.seed = GetParam(),
               .frames = 900,
               .fingers = 4,
               .lift = 0.15f,
               .step = 45,
               .backOneIn = 100,
               .area = {540, 960}});
  engine::Log::SetEcho(true);
  // A storm may or may not get home; a second load would mean the scene was left twice.
  EXPECT_LE(menuLoads, 1);
  for (int i = 0; i < 16; ++i) {
    // The text is read from the preferences, as the game may be gone by now, and tested with
    // HoldsPicture because LoadPicture would hide a broken page behind white. Empty text means the
    // page was not kept.
    const std::string stored = engine::Prefs::GetString(paint::PictureKey(i));
    if (!stored.empty()) {
      EXPECT_TRUE(paint::HoldsPicture(stored)) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PaintStorm, ::testing::Values(3u, 4u, 5u));

}  // namespace
}  // namespace cloudhop::testing
