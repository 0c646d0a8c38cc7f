/*
 * Turns program arguments into LaunchOptions or a one-line error. One left-to-right pass splits
 * each argument into flag and optional value, sets the switches directly and hands the rest to
 * ApplyValue, which checks and stores them. The first error ends the pass and is returned with the
 * options gathered so far. A repeated flag overwrites its earlier value.
 */
#include "platform/core/cmdline.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/core/from_chars.h"

namespace engine {
namespace {

constexpr std::array<const char*, 8> kLanguages = {"EN", "ES", "FR", "PT", "IT", "RU", "DE", "LAT"};

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  auto [end, ec] = engine::FromChars(text.data(), text.data() + text.size(), out);
  // The whole text must be consumed: for "12x" the parse stops at the x, so end falls short and
  // the text is refused.
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSize(const std::string& text, int& w, int& h) {
  // "540x960" splits at index 3 into 540 and 960. In "640x480x2" the second part is "480x2", which
  // ParseNumber refuses.
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 8192 &&
         h <= 8192;
}

// Applies one flag that takes a value; returns an error or "".
std::string ApplyValue(LaunchOptions& o, const std::string& flag, const std::string& value) {
  if (flag == "--scene")
    o.scene = value;
  else if (flag == "--screenshot")
    o.screenshot = value;
  else if (flag == "--data-dir")
    o.dataDir = value;
  else if (flag == "--input")
    o.inputFile = value;
  else if (flag == "--frames") {
    // Negative counts are refused because -1 in LaunchOptions means no limit.
    if (!ParseNumber(value, o.frames) || o.frames < 0)
      return "--frames needs a whole number of frames, got \"" + value + "\"";
  } else if (flag == "--seed") {
    uint64_t seed = 0;
    if (!ParseNumber(value, seed)) return "--seed needs a whole number, got \"" + value + "\"";
    o.seed = seed;
  } else if (flag == "--size") {
    if (!ParseSize(value, o.width, o.height)) return "--size needs WIDTHxHEIGHT (64 to 8192), got \"" + value + "\"";
  } else if (flag == "--lang") {
    std::string upper = value;
    // toupper needs a value in the unsigned char range, hence the parameter type; "lat" is stored
    // as "LAT".
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (std::find(kLanguages.begin(), kLanguages.end(), upper) == kLanguages.end())
      return "--lang needs one of EN ES FR PT IT RU DE LAT, got \"" + value + "\"";
    o.lang = upper;
  }
  return "";
}

bool TakesValue(const std::string& flag) {
  // A flag added here needs a branch in ApplyValue too, or its value is dropped without an error.
  static const std::array<const char*, 8> flags = {"--scene",    "--frames", "--screenshot", "--seed",
                                                   "--data-dir", "--size",   "--lang",       "--input"};
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  LaunchOptions& o = result.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i], value;
    bool inlineValue = false;
    // Only the first equals sign splits, so "--scene=a=b" gives the value "a=b".
    if (size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      inlineValue = true;
    }
    if (flag == "--headless")
      o.headless = true;
    else if (flag == "--mute")
      o.mute = true;
    else if (flag == "--help" || flag == "-h")
      o.help = true;
    else if (TakesValue(flag)) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) return {o, flag + " needs a value"};
        // The next argument is taken whatever it looks like: "--scene --mute" names a scene
        // "--mute" and leaves the sound on.
        value = args[++i];
      }
      if (std::string error = ApplyValue(o, flag, value); !error.empty()) return {o, error};
    } else {
      return {o, "unknown argument \"" + args[i] + "\" (see --help)"};
    }
    if (inlineValue && !TakesValue(flag)) return {o, flag + " takes no value"};
  }
  // Runs after the loop so that the order of --frames and --screenshot does not matter; an
  // explicit 0 is kept.
  if (!o.screenshot.empty() && o.frames < 0) o.frames = 60;  // a screenshot needs an end
  return result;
}

ParseResult ParseCommandLine(int argc, char** argv) {
  // min keeps the start from passing the end when argc is 0.
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  return ParseCommandLine(args);
}

std::string UsageText() {
  return "usage: cloudhop [options]\n"
         "  --headless          run without a window or audio device\n"
         "  --scene NAME        start in scene NAME instead of the splash\n"
         "  --frames N          stop after N frames\n"
         "  --screenshot FILE   write a PNG of the last frame (implies --frames 60 unless given)\n"
         "  --seed N            seed of the game's random source\n"
         "  --data-dir DIR      where preferences and paintings are kept\n"
         "  --size WxH          window or headless frame size in pixels (default 540x960)\n"
         "  --lang CODE         language: EN ES FR PT IT RU DE LAT\n"
         "  --mute              no sound\n"
         "  --input FILE        play a script of touches and keys (see README)\n"
         "  --help              this text\n";
}

}  // namespace engine
