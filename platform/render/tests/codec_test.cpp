/*
 * Checks Base64 against known texts and JPEG against small generated pictures, with colours
 * compared within a tolerance. The round trip sends the JPEG bytes through Base64 as well, so it
 * covers both codecs together. Malformed input must give no value, while a file cut short must
 * still give the part it holds. Tests that provoke decoder warnings capture the log and switch its
 * echo off meanwhile.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/render/base64.h"
#include "platform/render/jpeg.h"
#include "platform/render/tests/render_test_util.h"

namespace engine {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64Test, KnownVectorsBothWays) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  // Lengths 0 to 6 meet each remainder by three at least twice: one byte left over ends in two
  // padding signs, two bytes left over in one.
  const std::vector<Case> cases = {{"", ""},
                                   {"f", "Zg=="},
                                   {"fo", "Zm8="},
                                   {"foo", "Zm9v"},
                                   {"foob", "Zm9vYg=="},
                                   {"fooba", "Zm9vYmE="},
                                   {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(Base64Encode(Bytes(c.plain)), c.encoded);
    EXPECT_EQ(Base64Decode(c.encoded), Bytes(c.plain));
  }
  // 256 is 85 * 3 + 1, so this run through the byte values also ends in padding.
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = uint8_t(255 - i);
  std::string text = Base64Encode(all);
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  EXPECT_EQ(Base64Decode(text), all) << "every byte value survives";
}

TEST(Base64Test, DecodeSkipsWhitespaceAcceptsNoPaddingAndRefusesTheRest) {
  EXPECT_EQ(Base64Decode("Zm9v\nYmE=\r\n"), Bytes("fooba"));
  EXPECT_EQ(Base64Decode(" Zm 9v Yg "), Bytes("foob"));
  EXPECT_EQ(Base64Decode("Zm9vYg"), Bytes("foob"));
  // These cover text after padding, too much or too little padding, characters outside the
  // alphabet, and a lone last character, whose 6 bits cannot make a byte. "Zh==" is refused
  // because h leaves a bit set that belongs to no byte, where the g of "Zg==" leaves zeros.
  for (const char* bad : {"Zg=a", "Z", "Zm9vY", "Zm9v!", "Zg===", "Zm9=v", "Zh==", "Z===", "Zm-v", "Zm_v"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Base64Decode(bad).has_value());
  }
}

// A small picture with blocks of colour (JPEG is lossy: compare with a tolerance).
Pixels Blocks() {
  Pixels p{64, 48, std::vector<uint8_t>(64 * 48 * 4)};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      uint32_t c = x < 32 ? (y < 24 ? 0xE03030 : 0x30C060) : (y < 24 ? 0x3050E0 : 0xF0F0F0);
      uint8_t* px = &p.rgba[(y * 64 + x) * 4];
      // Alpha is 200 rather than 255 so that the opaque result after decoding proves the codec
      // dropped it.
      px[0] = uint8_t(c >> 16), px[1] = uint8_t(c >> 8), px[2] = uint8_t(c), px[3] = 200;
    }
  return p;
}

TEST(JpegTest, PictureRoundTripsThroughJpegAndBase64) {
  std::vector<uint8_t> jpeg = EncodeJpeg(Blocks(), 90);
  ASSERT_GT(jpeg.size(), 100u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8) << "a JPEG starts with SOI";
  // As a painting is stored: JPEG bytes as Base64 text, and back.
  auto bytes = Base64Decode(Base64Encode(jpeg));
  ASSERT_TRUE(bytes.has_value());
  auto back = DecodeJpeg(*bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 64);
  EXPECT_EQ(back->height, 48);
  // The sample points lie at least 8 pixels from a change of colour, where JPEG blurs the most.
  for (auto [x, y, rgb] : {std::tuple{8, 8, 0xE03030u}, {40, 8, 0x3050E0u}, {8, 40, 0x30C060u}, {56, 40, 0xF0F0F0u}}) {
    EXPECT_TRUE(testing::ColorNear(*back, x, y, rgb, 12));
    EXPECT_EQ(back->At(x, y) & 0xFF, 0xFFu) << "JPEG keeps no alpha: decoded pictures are opaque";
  }
  EXPECT_LT(EncodeJpeg(Blocks(), 20).size(), jpeg.size()) << "lower quality, fewer bytes";
}

TEST(JpegTest, BadBytesAreRefusedWithAWarningAndCutOffFilesShowWhatTheyHave) {
  LogCapture log;
  Log::SetEcho(false);
  EXPECT_FALSE(DecodeJpeg(Bytes("not a jpeg at all")).has_value());
  EXPECT_FALSE(DecodeJpeg({}).has_value());
  // One warning for each of the two refused inputs, the empty one included.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(EncodeJpeg(Pixels{}).empty());

  // Red on top, busy below, so most of the file is the lower half.
  Pixels busy{128, 128, std::vector<uint8_t>(128 * 128 * 4)};
  for (size_t i = 0; i < busy.rgba.size(); ++i) {
    size_t row = i / (128 * 4), channel = i % 4;
    // Rows 0 to 31 are flat red, which compresses to very little. Below them each byte takes bits
    // 24 to 31 of a large product, which gives noise that compresses badly, so the cut at two
    // thirds falls well after the red rows.
    busy.rgba[i] = row < 32 ? uint8_t(channel == 1 || channel == 2 ? 0x30 : 0xE0) : uint8_t(i * 2654435761u >> 24);
  }
  std::vector<uint8_t> jpeg = EncodeJpeg(busy, 90);
  jpeg.resize(jpeg.size() * 2 / 3);
  // Drops the two warnings from above, so the check for "damaged" sees just the cut-off file.
  log.Clear();
  auto partial = DecodeJpeg(jpeg);
  // The echo comes back before the ASSERT, which would leave the test at once on failure.
  Log::SetEcho(true);
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->width, 128);
  EXPECT_TRUE(testing::ColorNear(*partial, 8, 8, 0xE03030, 12)) << "the top survives";
  EXPECT_TRUE(log.ContainsPart("damaged"));
}

std::vector<uint8_t> FoundInput(const std::string& name) {
  // FUZZ_INPUTS must be defined by the build as a string literal. A file that cannot be opened
  // reads as no bytes, which the caller asserts against, so a wrong path does not pass for a
  // refused picture.
  std::ifstream in(std::string(FUZZ_INPUTS) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Files that once decoded wrongly. Each still gives an opaque picture or none.
TEST(JpegTest, FilesThatOnceDecodedWronglyGiveOpaquePicturesOrNone) {
  struct Case {
    const char* file;
    bool picture;
  };
  const std::vector<Case> cases = {
      {"jpeg/stops_before_the_end.jpg", true},  // progressive, its scans end early
      {"jpeg/claims_60000_square.jpg", false},  // a 1.7 KB file asking for 14 GB of pixels
  };
  LogCapture log;
  Log::SetEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = FoundInput(c.file);
    ASSERT_FALSE(bytes.empty());
    const std::optional<Pixels> picture = DecodeJpeg(bytes);
    ASSERT_EQ(picture.has_value(), c.picture);
    if (!picture) continue;
    int transparent = 0;
    // Alpha is the fourth byte of a pixel. Counting first gives one failure with a total instead
    // of one for each pixel.
    for (size_t i = 3; i < picture->rgba.size(); i += 4) transparent += picture->rgba[i] != 255;
    EXPECT_EQ(transparent, 0) << "what the file does not reach is blank paper";
  }
  Log::SetEcho(true);
}

}  // namespace
}  // namespace engine
