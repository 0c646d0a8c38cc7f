/*
 * Exercises the painting game's rules without building a scene: how a page becomes a stored string
 * and comes back, when its thumbnail is reused or rebuilt, when a stroke starts, moves, stops and
 * bakes, and the brush, palette and gallery-delay tables. The picture tests paint flat or two-tone
 * squares, send them through JPEG and Base64, and probe a few points of the result. Storage goes
 * through the global Prefs, so a test first points it at a store of its own and sets it back to
 * null before that store is destroyed.
 */
#include "games/paint/pp_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/base64.h"
#include "platform/render/jpeg.h"

namespace cloudhop::paint {
namespace {

// The colour is 0xRRGGBB and the bytes go out as R, G, B, A, so 0x3D8BFF becomes 3D 8B FF FF.
// Alpha is fixed at 255.
engine::Pixels Filled(int side, uint32_t rgb) {
  engine::Pixels p{side, side, std::vector<uint8_t>(size_t(side) * size_t(side) * 4)};
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = uint8_t(rgb >> 16), p.rgba[i + 1] = uint8_t(rgb >> 8), p.rgba[i + 2] = uint8_t(rgb),
    p.rgba[i + 3] = 255;
  }
  return p;
}

// JPEG is lossy: a flat colour comes back within a few steps per channel.
bool Near(uint32_t rgba, uint32_t rgb) {
  // The picture's value carries alpha in its low byte and the expected colour has none, hence the
  // shift - 8: at shift 24 both sides give red. A difference of 6 in a channel still passes, 7
  // fails.
  for (int shift : {8, 16, 24})
    if (std::abs(int((rgba >> shift) & 0xFF) - int((rgb >> (shift - 8)) & 0xFF)) > 6) return false;
  // Alpha gets no tolerance: JPEG stores none, so a decoded pixel must be fully opaque.
  return (rgba & 0xFF) == 0xFF;
}

// The whole key is spelled out because a page already saved is found only under exactly this text.
// The index is not padded: 0 gives one digit, 15 gives two.
TEST(PaintStoredPicture, KeysArePrefixAndDecimalIndex) {
  EXPECT_EQ(PictureKey(0), "fJBPOFGspgjbskfu756r8fs0");
  EXPECT_EQ(PictureKey(15), "fJBPOFGspgjbskfu756r8fs15");
}

TEST(PaintStoredPicture, IsBase64OfAJpegThatComesBackAsPainted) {
  engine::Pixels painted = Filled(kPictureSide, 0xFFFFFF);
  for (int y = 0; y < 512; ++y)  // the top half painted coral
    for (int x = 0; x < kPictureSide; ++x) {
      uint8_t* px = &painted.rgba[(size_t(y) * kPictureSide + size_t(x)) * 4];
      px[0] = 0xFF, px[1] = 0x6B, px[2] = 0x6B;
    }
  const std::string stored = EncodePicture(painted);
  const std::optional<std::vector<uint8_t>> bytes = engine::Base64Decode(stored);
  // ASSERT leaves the test here, so the lines below never dereference an empty optional or index
  // too few bytes.
  ASSERT_TRUE(bytes);
  ASSERT_GE(bytes->size(), 4u);
  EXPECT_EQ((*bytes)[0], 0xFF);
  EXPECT_EQ((*bytes)[1], 0xD8) << "a JPEG's start-of-image marker";
  EXPECT_TRUE(engine::DecodeJpeg(*bytes));
  EXPECT_TRUE(HoldsPicture(stored));
  const engine::Pixels back = DecodePicture(stored);
  ASSERT_EQ(back.width, kPictureSide);
  ASSERT_EQ(back.height, kPictureSide);
  // Both probes lie far from the colour edge at row 512, where JPEG's loss would blur coral into
  // white.
  EXPECT_TRUE(Near(back.At(100, 100), 0xFF6B6B));
  EXPECT_TRUE(Near(back.At(900, 900), 0xFFFFFF));
}

TEST(PaintStoredPicture, AnythingButAPictureReadsAsWhite) {
  engine::Log::SetEcho(false);
  const std::string jpeg = EncodePicture(Filled(64, 0x3D8BFF));
  const uint8_t hello[] = {'h', 'e', 'l', 'l', 'o'};
  // Each case gets further through decoding than the one before: no text, text that is not Base64,
  // Base64 whose bytes are no JPEG, and a JPEG that ends early. The cut at 40 characters is a
  // multiple of 4, so it is still whole Base64 (30 bytes) and the failure has to come from the
  // JPEG decoder.
  struct Case {
    const char* what;
    std::string stored;
  } cases[] = {
      {"missing", ""},
      {"not Base64", "@@not*base64@@"},
      {"Base64 of text", engine::Base64Encode(hello)},
      {"a cut-off JPEG", jpeg.substr(0, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(HoldsPicture(c.stored));
    const engine::Pixels picture = DecodePicture(c.stored);
    ASSERT_EQ(picture.width, kPictureSide);
    ASSERT_EQ(picture.height, kPictureSide);
    for (auto [x, y] : {std::pair{0, 0}, {512, 512}, {1023, 1023}}) EXPECT_EQ(picture.At(x, y), 0xFFFFFFFFu);
  }
  engine::Log::SetEcho(true);
}

// Probing (1023, 1023) is what proves the stretch: a 64-pixel picture merely copied into a corner
// would leave that point another colour.
TEST(PaintStoredPicture, APictureOfAnotherSizeIsStretchedToThePainting) {
  const engine::Pixels back = DecodePicture(EncodePicture(Filled(64, 0x3D8BFF)));
  ASSERT_EQ(back.width, kPictureSide);
  EXPECT_TRUE(Near(back.At(0, 0), 0x3D8BFF));
  EXPECT_TRUE(Near(back.At(1023, 1023), 0x3D8BFF));
}

TEST(PaintStoredPicture, StoringCommitsToTheFile) {
  // The process id in the name keeps test runs going on at the same time out of each other's file.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("paint_store_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "prefs.db";
  {
    // The inner block closes both connections before the directory is removed.
    auto store = engine::PrefsStore::Open(file);
    engine::Prefs::Use(store.get());
    EXPECT_EQ(LoadPicture(3).At(10, 10), 0xFFFFFFFFu) << "never painted: white";
    StorePicture(3, Filled(kPictureSide, 0x7CCB5B));
    // A second connection sees only what was committed.
    auto reader = engine::PrefsStore::Open(file);
    EXPECT_TRUE(Near(DecodePicture(reader->GetString(PictureKey(3))).At(10, 10), 0x7CCB5B));
    // Storing page 3 must write under page 3's keys only.
    EXPECT_FALSE(reader->HasKey(PictureKey(2)));
    EXPECT_TRUE(reader->HasKey(ThumbnailKey(3))) << "the thumbnail is committed with its page";
    engine::Prefs::Use(nullptr);
  }
  std::filesystem::remove_all(dir);
}

// Each test of the thumbnails on a store of its own.
struct PaintThumbnail : ::testing::Test {
  std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
  engine::LogCapture log;
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Prefs::Use(store.get());
  }
  void TearDown() override { engine::Prefs::Use(nullptr); }
  int Remade() const {
    int n = 0;
    // Rebuilds are counted by the wording of their log line, each match adding 1, so a change to
    // that message must be made here too.
    for (const engine::LogLine& line : log.lines()) n += line.text.find("is made again") != std::string::npos;
    return n;
  }
};

// The left half coral, the right half blue.
engine::Pixels TwoHalves() {
  engine::Pixels p = Filled(kPictureSide, 0x3D8BFF);
  for (int y = 0; y < kPictureSide; ++y)
    for (int x = 0; x < kPictureSide / 2; ++x) {
      uint8_t* px = &p.rgba[(size_t(y) * kPictureSide + size_t(x)) * 4];
      px[0] = 0xFF, px[1] = 0x6B, px[2] = 0x6B;
    }
  return p;
}

// Two colours rather than one, so that a thumbnail showing only part of the page, or mirrored,
// would fail. The probes at one and three quarters of the width are the middles of the two halves.
TEST_F(PaintThumbnail, StoringAPageKeepsItsThumbnailAndTheGalleryReadsItAsKept) {
  StorePicture(5, TwoHalves());
  const std::string kept = engine::Prefs::GetString(ThumbnailKey(5));
  ASSERT_FALSE(kept.empty());
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    const std::optional<engine::Pixels> thumb = LoadThumbnail(5);
    ASSERT_TRUE(thumb);
    ASSERT_EQ(thumb->width, kThumbnailSide);
    ASSERT_EQ(thumb->height, kThumbnailSide);
    EXPECT_TRUE(Near(thumb->At(kThumbnailSide / 4, kThumbnailSide / 2), 0xFF6B6B));
    EXPECT_TRUE(Near(thumb->At(3 * kThumbnailSide / 4, kThumbnailSide / 2), 0x3D8BFF));
  }
  EXPECT_EQ(engine::Prefs::GetString(ThumbnailKey(5)), kept) << "read, never written again";
  EXPECT_EQ(Remade(), 0);
}

TEST_F(PaintThumbnail, AMissingOrBrokenThumbnailIsMadeAgainFromThePageWhichStaysAsItWas) {
  StorePicture(1, Filled(kPictureSide, 0xFFD23F));
  // A well-formed thumbnail that decodes without trouble; only its fingerprint tells that it does
  // not belong to page 2.
  const std::string otherPage = engine::Prefs::GetString(ThumbnailKey(1));  // of another picture on page 1
  const std::string small = EncodePicture(Filled(256, 0x7CCB5B));
  struct Case {
    const char* what;
    std::optional<std::string> thumbnail;  // nullopt: none kept (a page saved before thumbnails)
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", ""},
      {"not Base64", "@@not*base64@@"},
      {"no fingerprint", small},
      {"made from another version of the page", otherPage},
      {"of another size", ":" + small},
      {"a cut-off JPEG", otherPage.substr(0, otherPage.size() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the log makes Remade() count for this case alone.
    log.Clear();
    // Storing also writes a good thumbnail, so each case starts from a sound page and then spoils
    // or deletes the thumbnail.
    StorePicture(2, Filled(kPictureSide, 0x7CCB5B));
    const std::string page = engine::Prefs::GetString(PictureKey(2));
    // A leading ":" asks for the page's real fingerprint in front, giving fingerprint, colon,
    // picture. That thumbnail matches its page and can be refused only for its size; the other
    // texts are stored unchanged.
    if (c.thumbnail)
      engine::Prefs::SetString(ThumbnailKey(2),
                               std::string(c.thumbnail->starts_with(":") ? Fingerprint(page) : "") + *c.thumbnail);
    else
      engine::Prefs::DeleteKey(ThumbnailKey(2));
    const std::optional<engine::Pixels> thumb = LoadThumbnail(2);
    ASSERT_TRUE(thumb);
    // Several cases use the page's own green, so colour alone could not show that they were
    // refused; the size and the rebuild count do.
    EXPECT_EQ(thumb->width, kThumbnailSide);
    EXPECT_TRUE(Near(thumb->At(kThumbnailSide / 2, kThumbnailSide / 2), 0x7CCB5B)) << "the page's own colour";
    EXPECT_EQ(Remade(), 1);
    EXPECT_EQ(engine::Prefs::GetString(PictureKey(2)), page) << "the page is never touched";
    // A second load that adds no log line shows the rebuilt thumbnail was written back.
    ASSERT_TRUE(LoadThumbnail(2));
    EXPECT_EQ(Remade(), 1) << "made once, then kept";
  }
}

TEST_F(PaintThumbnail, APageThatHoldsNoPictureHasNone) {
  StorePicture(4, Filled(kPictureSide, 0x9B6BFF));
  const std::string thumbnail = engine::Prefs::GetString(ThumbnailKey(4));
  const struct {
    const char* what;
    std::string page;
  } cases[] = {{"never painted", ""}, {"not Base64", "@@not*base64@@"}, {"a cut-off JPEG", "/9j/4AAQ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::SetString(PictureKey(4), c.page);
    // Put back each time, so every case has a thumbnail of a real picture beside a page that holds
    // none.
    engine::Prefs::SetString(ThumbnailKey(4), thumbnail);  // left from an older picture
    EXPECT_FALSE(LoadThumbnail(4)) << "a thumbnail alone shows nothing: the gallery shows white";
  }
}

TEST(PaintStrokes, AStrokeStartsOnPaintFollowsTheFingerAndEndsOnRelease) {
  using H = PP_Hit;
  // One call of Step: its inputs and the result expected. Fields left out of the step are false.
  struct Frame {
    bool held, paintable;
    H hit;
    PP_StrokeStep step;
  };
  // Frames of a case share one PP_Strokes, so the order matters. In the third case the finger
  // crosses a control without ending the stroke, which is why the return to the paint gives a move
  // but no second startStroke.
  struct Case {
    const char* what;
    std::vector<Frame> frames;
  } cases[] = {
      {"a stroke",
       {{true, true, H::Paintable, {.startStroke = true, .move = true}},
        {true, true, H::Paintable, {.move = true}},
        {false, true, H::None, {.stopSound = true}},
        {false, true, H::None, {}}}},
      {"starts off the paint, then reaches it",
       {{true, true, H::NotPaintable, {}},
        {true, true, H::None, {}},
        {true, true, H::Paintable, {.startStroke = true, .move = true}}}},
      {"the brush waits over a control and jumps on",
       {{true, true, H::Paintable, {.startStroke = true, .move = true}},
        {true, true, H::NotPaintable, {}},
        {true, true, H::Paintable, {.move = true}}}},
      {"nothing while painting is off", {{true, false, H::Paintable, {}}, {false, false, H::Paintable, {}}}},
      {"a release with no stroke is nothing", {{false, true, H::Paintable, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PP_Strokes strokes;
    strokes.lastCleanTime = 100;  // no bake due in these
    int i = 0;
    for (const Frame& f : c.frames) {
      SCOPED_TRACE(i++);
      EXPECT_EQ(strokes.Step(f.held, f.paintable, f.hit, 101), f.step);
    }
  }
}

TEST(PaintStrokes, AReleaseBakesOnlyMoreThanFiveSecondsAfterTheLastBake) {
  struct Case {
    // The limit is strict: 5.0 s after the last bake does nothing, 5.05 s bakes. Times count from
    // the last bake, so 10 to 16 is 6 s and bakes.
    float lastBake, releaseAt;
    bool bakes;
  } cases[] = {
      {0, 4.9f, false}, {0, 5.0f, false}, {0, 5.05f, true}, {10, 16, true}, {10, 14, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.releaseAt);
    PP_Strokes strokes;
    strokes.lastCleanTime = c.lastBake;
    // The press opens the stroke that the next line releases; a release without one yields
    // nothing.
    strokes.Step(true, true, PP_Hit::Paintable, c.releaseAt - 1);
    EXPECT_EQ(strokes.Step(false, true, PP_Hit::None, c.releaseAt).bake, c.bakes);
    // Only a release that bakes moves the time on; otherwise the wait keeps counting from the
    // earlier bake.
    EXPECT_EQ(strokes.lastCleanTime, c.bakes ? c.releaseAt : c.lastBake);
  }
}

TEST(PaintStrokes, OneBakeAtATime) {
  PP_Strokes strokes;
  EXPECT_TRUE(strokes.BeginBake());
  EXPECT_FALSE(strokes.BeginBake()) << "a colour change while a bake runs waits for none";
  // Ending the bake records its time and lets the next BeginBake succeed.
  strokes.EndBake(7);
  EXPECT_EQ(strokes.lastCleanTime, 7);
  EXPECT_TRUE(strokes.BeginBake());
}

TEST(PaintBrushes, EachBrushTakesTheColourItsOwnWay) {
  using C = PP_Colouring;
  // Indexed by brush number, so the order of the entries is the rule being tested.
  const C expected[kBrushes] = {C::StartColourAndSize, C::StartColour, C::StartColour, C::Own,
                                C::OverLifetime,       C::OverLifetime};
  for (int b = 0; b < kBrushes; ++b) EXPECT_EQ(BrushColouring(b), expected[b]) << b;
}

TEST(PaintBrushes, ThePaletteHoldsAtLeastTwelveDifferentColours) {
  std::set<uint32_t> seen;
  for (const engine::Color& c : Palette())
    seen.insert(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255));
  EXPECT_GE(seen.size(), 12u);
  // The set drops repeats after rounding down to 8 bits a channel, so equal sizes mean no two
  // entries look the same.
  EXPECT_EQ(seen.size(), Palette().size());
}

TEST(PaintGallery, TheFirstThreeThumbnailsLoadAtOnceTheOthersInTurn) {
  // From index 3 on, each later thumbnail waits 0.1 s more: 5.65 s for 3, and 5.65 + 12 * 0.1 =
  // 6.85 s for 15. When fromStart is false the delay is 0.
  struct Case {
    int index;
    bool fromStart;
    float delay;
  } cases[] = {
      {0, true, 0.05f}, {2, true, 0.05f}, {3, true, 5.65f}, {4, true, 5.75f}, {15, true, 6.85f}, {7, false, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(ThumbnailDelay(c.index, c.fromStart), c.delay, 1e-4f) << c.index;
}

}  // namespace
}  // namespace cloudhop::paint
