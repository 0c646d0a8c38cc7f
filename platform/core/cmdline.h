#pragma once
// The game's command line. Parse errors are one line for the user; the
// executable prints them and exits with code 2.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct LaunchOptions {
  bool headless = false;
  std::string scene;       // empty: the first scene of the game
  int64_t frames = -1;     // stop after this many frames; -1: run until quit
  std::string screenshot;  // PNG of the last frame
  std::optional<uint64_t> seed;
  std::string dataDir;
  int width = 540, height = 960;
  std::string lang;  // EN, ES, FR, PT, IT, RU, DE, LAT
  bool mute = false;
  std::string inputFile;
  bool help = false;
};

struct ParseResult {
  LaunchOptions options;
  std::string error;  // empty when the command line was good
  bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);  // args without the program name
ParseResult ParseCommandLine(int argc, char** argv);
std::string UsageText();

}  // namespace engine
