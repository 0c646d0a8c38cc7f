// Draws the rules' own view of a match-3 board as an SVG, before the scene
// exists: every block at its motion's point and scale (linear, without the
// eases), with its picture from the generated assets.
//   match3_board_sketch OUT.svg ASSET_DIR [cascade|combination] SECONDS [SEED]
// cascade: a plain move on a level-0 board; combination: two Ultimate items
// swapped on a 12-row board. SECONDS is the time after the swap.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "games/match3/match3_board.h"
#include "games/match3/match3_moves.h"

namespace {

using namespace cloudhop::match3;

constexpr float kFrame = 1.0f / 60;

void Run(MatchBoard& b, float seconds) {
  for (float t = 0; t < seconds; t += kFrame) b.Step(kFrame);
}

void Write(const MatchBoard& b, const std::string& assets, const std::string& out) {
  const Layout& l = b.layout();
  const float top = l.height + float(l.blockSize) * 2;  // room for blocks waiting above the board
  std::ofstream f(out);
  f << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" << l.width
    << "\" height=\"" << top << "\" viewBox=\"" << -l.width / 2 << " " << -top << " " << l.width << " " << top
    << "\">\n<rect x=\"" << -l.width / 2 << "\" y=\"" << -l.height << "\" width=\"" << l.width << "\" height=\""
    << l.height << "\" fill=\"#D8F1FF\"/>\n";
  for (int r = 0; r < b.currentRowSize(); ++r)
    for (int c = 0; c < b.columnSize(); ++c) {
      const Block* x = b.At(r, c);
      const engine::Vec2 p = x->position.LinearAt(b.now());
      const float s = x->scale.LinearAt(b.now()) * float(l.blockSize);
      if (s <= 0) continue;
      // Board y grows upward; SVG y grows downward.
      f << "<image x=\"" << p.x - s / 2 << "\" y=\"" << -p.y - s / 2 << "\" width=\"" << s << "\" height=\"" << s
        << "\" xlink:href=\"file://" << assets << "/" << kBlockSprites[size_t(x->sprite())] << ".png\"/>\n";
    }
  f << "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: match3_board_sketch OUT.svg ASSET_DIR cascade|combination SECONDS [SEED]\n");
    return 2;
  }
  const std::string scenario = argv[3];
  engine::RandomSource rng(argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1);
  MatchBoard b({}, rng);
  if (scenario == "combination") b.lvlnum = 4;
  b.LoadGame(true, 1080, scenario == "combination" ? 1000 : 660);
  Run(b, 1.5f);
  if (scenario == "combination") {
    b.At(5, 4)->SetItem(ItemType::Ultimate);
    b.At(5, 5)->SetItem(ItemType::Ultimate);
    b.OnBeginDrag(b.At(5, 4), {0, 0});
    b.OnDrag({200, 0});
  } else if (!DragFirstLine(b)) {
    std::fprintf(stderr, "no line to make\n");
    return 1;
  }
  Run(b, std::strtof(argv[4], nullptr));
  Write(b, argv[2], argv[1]);
  return 0;
}
