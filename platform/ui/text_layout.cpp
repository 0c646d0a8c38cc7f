/*
 * Turns styled text runs into measured lines. Runs become word, space and newline tokens, each
 * token is measured, and a line breaker gathers them into lines made of pieces of one style. A
 * last pass sets the line tops and the block's size, and truncation repeats it after removing
 * lines. That pass reads the block's line and font heights, so they have to be set first.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>

namespace engine {

namespace {

// A stretch of a token in one style. A word that changes style midway stays one token with several
// atoms, so the change is not a place to wrap.
struct Atom {
  std::string text;
  TextStyle style;
};

enum class TokenKind { Word, Space, Newline };

struct Token {
  TokenKind kind;
  std::vector<Atom> atoms;
  float width = 0;
};

void AppendTo(std::vector<Atom>& atoms, std::string_view piece, const TextStyle& style) {
  if (atoms.empty() || !(atoms.back().style == style)) atoms.push_back({"", style});
  atoms.back().text += piece;
}

std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
  std::vector<Token> tokens;
  for (const TextRun& run : runs) {
    std::string_view s = run.text;
    for (size_t i = 0; i < s.size();) {
      size_t n = Utf8Length(s, i);
      std::string_view ch = s.substr(i, n);
      i += n;
      if (ch == "\r") continue;
      TokenKind kind = ch == "\n" ? TokenKind::Newline : (ch == " " || ch == "\t") ? TokenKind::Space : TokenKind::Word;
      if (kind == TokenKind::Newline) {
        tokens.push_back({kind, {}, 0});
        continue;
      }
      // Characters of one kind join across runs: bold "ab" followed by plain "cd" is one word of
      // two atoms. Newlines never join, so two in a row give an empty line.
      if (tokens.empty() || tokens.back().kind != kind) tokens.push_back({kind, {}, 0});
      AppendTo(tokens.back().atoms, kind == TokenKind::Space ? std::string_view(" ") : ch, run.style);
    }
  }
  return tokens;
}

float Measure(const std::vector<Atom>& atoms, TextMeasure& m) {
  float w = 0;
  for (const Atom& a : atoms) w += m.Width(a.text, a.style.bold);
  return w;
}

// Measures each joined piece afresh, so the final width comes from whole pieces and not from the
// breaker's sum of separate tokens.
TextLine MakeLine(const std::vector<Atom>& atoms, TextMeasure& m) {
  TextLine line;
  for (const Atom& a : atoms) {
    if (line.pieces.empty() || !(line.pieces.back().style == a.style)) line.pieces.push_back({"", a.style, 0, 0});
    line.pieces.back().text += a.text;
  }
  float x = 0;
  for (TextPiece& p : line.pieces) {
    p.x = x;
    p.width = m.Width(p.text, p.style.bold);
    x += p.width;
  }
  line.width = x;
  return line;
}

class LineBreaker {
 public:
  LineBreaker(const TextLayoutSettings& s, TextMeasure& m, TextBlock& block) : s_(s), m_(m), block_(block) {}

  void Add(Token& token) {
    switch (token.kind) {
      case TokenKind::Newline:
        Finish(false);
        break;
      case TokenKind::Space:
        for (Atom& a : token.atoms) AppendTo(pending_, a.text, a.style);
        pendingWidth_ += token.width;
        break;
      case TokenKind::Word:
        AddWord(token);
        break;
    }
  }

  // Commits the line even when it is empty. Spaces still pending are dropped, so trailing spaces
  // never count towards a line's width.
  void Finish(bool wrapped) {
    block_.lines.push_back(MakeLine(line_, m_));
    line_.clear();
    width_ = 0;
    pending_.clear();
    pendingWidth_ = 0;
    wrapped_ = wrapped;
  }

 private:
  bool Wraps() const { return s_.wrap && s_.maxWidth > 0; }

  void FlushPending() {
    // Spaces at the start of a wrapped line are dropped; a paragraph keeps its indent.
    if (!(line_.empty() && wrapped_)) {
      for (Atom& a : pending_) AppendTo(line_, a.text, a.style);
      width_ += pendingWidth_;
    }
    pending_.clear();
    pendingWidth_ = 0;
  }

  void AddWord(const Token& word) {
    // With maxWidth 100, a line at 60, a pending space of 5 and a word of 40 reach 105, so the
    // word starts a new line. The small slack keeps rounding from wrapping a word that fits
    // exactly.
    if (Wraps() && !line_.empty() && width_ + pendingWidth_ + word.width > s_.maxWidth + 1e-3f) Finish(true);
    FlushPending();
    if (!Wraps() || word.width <= s_.maxWidth + 1e-3f) {
      for (const Atom& a : word.atoms) AppendTo(line_, a.text, a.style);
      width_ += word.width;
      return;
    }
    block_.brokeWords = true;
    for (const Atom& a : word.atoms) {
      std::string_view t = a.text;
      for (size_t i = 0; i < t.size();) {
        size_t n = Utf8Length(t, i);
        std::string_view ch = t.substr(i, n);
        i += n;
        float w = m_.Width(ch, a.style.bold);
        // An empty line is never ended here, so a character wider than the whole line still gets
        // placed and the loop moves on.
        if (!line_.empty() && width_ + w > s_.maxWidth + 1e-3f) Finish(true);
        AppendTo(line_, ch, a.style);
        width_ += w;
      }
    }
  }

  const TextLayoutSettings& s_;
  TextMeasure& m_;
  TextBlock& block_;
  std::vector<Atom> line_, pending_;
  float width_ = 0, pendingWidth_ = 0;
  bool wrapped_ = false;
};

void Measure(TextBlock& block) {
  block.width = 0;
  for (size_t i = 0; i < block.lines.size(); ++i) {
    block.lines[i].top = static_cast<float>(i) * block.lineHeight;
    block.width = std::max(block.width, block.lines[i].width);
  }
  // Three lines with lineHeight 50 and fontHeight 40 give 2 * 50 + 40 = 140.
  block.height = block.lines.empty() ? 0 : (block.lines.size() - 1) * block.lineHeight + block.fontHeight;
}

}  // namespace

TextBlock LayoutRuns(const std::vector<TextRun>& runs, const TextLayoutSettings& settings, TextMeasure& measure) {
  TextBlock block;
  block.lineHeight = measure.LineHeight() * settings.lineSpacing;
  block.fontHeight = measure.FontHeight();
  std::vector<Token> tokens = Tokenize(runs);
  if (tokens.empty()) return block;
  for (Token& t : tokens) t.width = t.kind == TokenKind::Newline ? 0 : Measure(t.atoms, measure);
  LineBreaker breaker(settings, measure, block);
  for (Token& t : tokens) breaker.Add(t);
  // Ends the last line, which has no newline of its own; text that finishes with a newline gets an
  // empty last line.
  breaker.Finish(false);
  Measure(block);
  return block;
}

void TruncateToHeight(TextBlock& block, float height) {
  size_t keep = 0;
  while (keep < block.lines.size() && block.lines[keep].top + block.fontHeight <= height + 0.5f) ++keep;
  block.lines.resize(std::max<size_t>(std::min<size_t>(keep, block.lines.size()), block.lines.empty() ? 0 : 1));
  Measure(block);
}

float BlockTop(const TextBlock& block, float rectHeight, TextAnchor alignment) {
  // A block taller than the rectangle makes this difference negative, so a factor above zero moves
  // its top above the rectangle.
  return (rectHeight - block.height) * AlignFromTop(alignment);
}

float LineLeft(const TextLine& line, float rectWidth, TextAnchor alignment) {
  return (rectWidth - line.width) * AlignX(alignment);
}

}  // namespace engine
