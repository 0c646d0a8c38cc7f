// Cloudhop: the game executable.
#include <cstdio>

#include "app/game.h"
#include "platform/core/cmdline.h"

int main(int argc, char** argv) {
  engine::ParseResult parsed = engine::ParseCommandLine(argc, argv);
  // Tested before help, so a parse error exits with 2 whatever else was asked.
  if (!parsed.ok()) {
    std::fprintf(stderr, "cloudhop: %s\n", parsed.error.c_str());
    return 2;
  }
  // Answered before RunGame, so no host is built.
  if (parsed.options.help) {
    std::fputs(engine::UsageText().c_str(), stdout);
    return 0;
  }
  return cloudhop::RunGame(parsed.options);
}
