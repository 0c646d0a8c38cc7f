#pragma once
// Breaking styled runs into lines, in canvas units, through a measuring
// interface (fonts in the game, a fixed-width stand-in in tests).
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/layout.h"
#include "platform/ui/rich_text.h"

namespace engine {

struct TextMeasure {
  virtual ~TextMeasure() = default;
  virtual float Width(std::string_view text, bool bold) = 0;
  virtual float LineHeight() = 0;  // baseline to baseline at line spacing 1
  virtual float FontHeight() = 0;  // height of one drawn line
};

struct TextPiece {
  std::string text;
  TextStyle style;
  float x = 0;  // from the line's left end
  float width = 0;
};

struct TextLine {
  std::vector<TextPiece> pieces;
  float width = 0;
  float top = 0;  // from the top of the block, downwards
};

struct TextLayoutSettings {
  float maxWidth = 0;  // wrapping width
  bool wrap = true;
  float lineSpacing = 1;
};

struct TextBlock {
  std::vector<TextLine> lines;
  float width = 0;   // widest line
  float height = 0;  // top of the first line to the bottom of the last
  float lineHeight = 0;
  float fontHeight = 0;
  bool brokeWords = false;  // a word was wider than the line and was cut
};

// Lays out runs: '\n' breaks a line; with wrap, lines break at spaces before
// the width is passed (spaces at a break are dropped) and a word wider than
// a line is cut between letters.
TextBlock LayoutRuns(const std::vector<TextRun>& runs, const TextLayoutSettings& settings, TextMeasure& measure);

// Keeps the lines that fit in `height` (always the first).
void TruncateToHeight(TextBlock& block, float height);

// Offset of the block's top-left from the rectangle's top-left, and of each line from the block's left.
float BlockTop(const TextBlock& block, float rectHeight, TextAnchor alignment);
float LineLeft(const TextLine& line, float rectWidth, TextAnchor alignment);

}  // namespace engine
