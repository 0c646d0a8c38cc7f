/*
 * Feeds argument lists to ParseCommandLine and checks the options it fills in or the exact error
 * text it returns. The parser reports failure through its result, so a bad list can be tested
 * without a process exit or captured output.
 */
#include "platform/core/cmdline.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CommandLine, GoodArguments) {
  auto r = ParseCommandLine({"--headless", "--scene", "Laberinto", "--frames=120", "--seed", "9", "--size", "1080x1920",
                             "--lang", "ru", "--mute", "--data-dir", "/tmp/d", "--input", "in.txt", "--screenshot",
                             "s.png"});
  ASSERT_TRUE(r.ok()) << r.error;
  const LaunchOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.mute);
  EXPECT_EQ(o.scene, "Laberinto");
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.seed, 9u);
  EXPECT_EQ(o.width, 1080);
  EXPECT_EQ(o.height, 1920);
  // Given as lower-case "ru", so this also checks the conversion to upper case.
  EXPECT_EQ(o.lang, "RU");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.inputFile, "in.txt");
  EXPECT_EQ(o.screenshot, "s.png");
}

TEST(CommandLine, ScreenshotWithoutFramesGetsAnEnd) {
  auto r = ParseCommandLine({"--screenshot", "a.png"});
  ASSERT_TRUE(r.ok());
  // No --frames was given, so the 60 comes from the parser; the test above shows that a given 120
  // is kept beside --screenshot.
  EXPECT_EQ(r.options.frames, 60);
}

TEST(CommandLine, BadArgumentsGiveOneLineErrors) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--frames", "ten"}, "--frames needs a whole number of frames, got \"ten\""},
      {{"--frames", "-3"}, "--frames needs a whole number of frames, got \"-3\""},
      {{"--size", "100"}, "--size needs WIDTHxHEIGHT (64 to 8192), got \"100\""},
      {{"--lang", "JP"}, "--lang needs one of EN ES FR PT IT RU DE LAT, got \"JP\""},
      {{"--scene"}, "--scene needs a value"},
      {{"--fly"}, "unknown argument \"--fly\" (see --help)"},
      {{"--mute=yes"}, "--mute takes no value"},
  };
  for (const auto& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_EQ(r.error, c.error) << c.args[0];
    // Equality alone would pass a line break that stood in both texts; this holds the expected
    // table to one line too.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace engine
