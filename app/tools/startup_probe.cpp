// Runs the game headless from process start until the main menu's first frame
// has been drawn, then prints that moment as wall-clock nanoseconds since the
// epoch (so a script can subtract its own start) and exits.
//   cloudhop_startup_probe [--no-jingle] [--data-dir DIR]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/game_host.h"
#include "platform/core/log.h"
#include "services/minigame/minigame_row.h"

int main(int argc, char** argv) {
  bool noJingle = false;
  std::string dataDir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-jingle") == 0)
      noJingle = true;
    else if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc)
      dataDir = argv[++i];
    else {
      std::fprintf(stderr, "usage: cloudhop_startup_probe [--no-jingle] [--data-dir DIR]\n");
      return 2;
    }
  }
  engine::Log::SetEcho(false);
  cloudhop::GameHostSettings settings{
      .window = {.headless = true},
      .runtime = {.dataDir = dataDir, .mute = true},
      .seed = 1,  // every probe run starts the same game
  };
  if (noJingle) settings.content.jingleSeconds = 0.0;
  cloudhop::GameHost host(settings);
  if (!host.ok()) {
    std::fprintf(stderr, "cloudhop_startup_probe: %s\n", host.error().c_str());
    return 1;
  }
  engine::Engine& e = host.engine();
  e.LoadFirstScene(std::string(cloudhop::kSplashScene));
  constexpr int kLimit = 60 * 60;
  int frame = 0;
  while (frame < kLimit && e.activeScene().name() != cloudhop::kMainMenuScene) {
    e.Step(1.0f / 60.0f);
    ++frame;
  }
  e.Step(1.0f / 60.0f);  // the menu's first frame
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  if (frame >= kLimit) {
    std::fprintf(stderr, "cloudhop_startup_probe: the menu never came\n");
    return 1;
  }
  std::printf("%lld %d\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
              frame + 1);
  return 0;
}
