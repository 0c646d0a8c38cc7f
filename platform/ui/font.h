#pragma once
// Fonts for labels: Andika for everything a child reads, Comfortaa for
// titles in Latin scripts. Files come from the generated assets
// (fonts/<Name>.ttf), else from the installed Debian font packages. Fonts
// and glyphs are cached process-wide; everything here runs on the main thread.
//
// Letters are drawn one glyph at a time from shared atlas pages, so every
// label of a canvas draws from one texture. Widths are the sum of the same
// advances and kerning the drawing uses, so what is measured is what is drawn.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/atlas.h"
#include "platform/ui/text_layout.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontFamily { Body, Title };

// The font file for a family and weight; empty (with one warning) when none is found.
std::string FontPath(FontFamily family, bool bold);

// An open font at a pixel size, or nullptr (warned once) when it cannot be opened.
TTF_Font* OpenFont(FontFamily family, bool bold, int pixelSize);

// A letter rendered white (tinted when drawn) on an atlas page. Offsets are
// whole pixels from the pen at the top of the line box.
struct Glyph {
  std::optional<AtlasPiece> piece;  // none: nothing to draw (a space)
  int left = 0, top = 0;
  int width = 0, height = 0;
};

// The glyphs of one face and weight at one pixel size.
class GlyphFace {
 public:
  explicit GlyphFace(TTF_Font* font) : font_(font) {}
  TTF_Font* font() const { return font_; }
  int Advance(uint32_t codePoint);
  // The pen's shift between two letters (usually 0 or negative).
  int Kerning(uint32_t left, uint32_t right);
  // Rendered and placed on the atlas the first time it is asked for.
  const Glyph& Get(uint32_t codePoint);

  // Walks `text` from pen 0: calls `each(codePoint, pen)` for every letter and
  // returns where the pen ends (the width), in pixels.
  template <class Each>
  int Walk(std::string_view text, Each&& each);
  int Width(std::string_view text) {
    return Walk(text, [](uint32_t, int) {});
  }
  // The atlas started again from empty pages: glyphs are placed anew when next asked for.
  void ForgetPlaced() { placed_.clear(); }

 private:
  TTF_Font* font_;
  std::unordered_map<uint32_t, int> advances_;
  std::unordered_map<uint64_t, int> kerning_;
  std::unordered_map<uint32_t, Glyph> placed_;  // on the atlas's current pages
};

// The glyphs of a face, or nullptr (warned once) when its font cannot be opened.
GlyphFace* Glyphs(FontFamily family, bool bold, int pixelSize);

// Measures with the real fonts at `pixelSize`, reporting canvas units (pixels / scale).
class FontMeasure : public TextMeasure {
 public:
  FontMeasure(FontFamily family, int pixelSize, float scale);
  float Width(std::string_view text, bool bold) override;
  float LineHeight() override;
  float FontHeight() override;
  bool ok() const { return glyphs_[0] != nullptr; }
  // The glyphs measured (bold falls back to regular when its font is missing).
  GlyphFace* Face(bool bold);

 private:
  FontFamily family_;
  int pixelSize_;
  float scale_;
  GlyphFace* glyphs_[2] = {nullptr, nullptr};  // regular, and bold once measured
  bool boldOpened_ = false;
};

// The atlas pages glyphs are placed on. Pages are added as they fill; once a
// frame the UI system trims: when more than `keptPages` are in use, every
// glyph is dropped and the next frame places what it draws on fresh pages
// (what is already on screen keeps its old pages until it is drawn again).
struct GlyphAtlasInfo {
  int pages = 0;
  int glyphs = 0;        // placed on the current pages
  int64_t restarts = 0;  // times it started again from empty pages
};
GlyphAtlasInfo GlyphAtlasState();
void TrimGlyphAtlas();
// Empties the atlas and sets its page size and kept pages (tests use small ones).
void ResetGlyphAtlas(int pageSize = 1024, int keptPages = 2);

template <class Each>
int GlyphFace::Walk(std::string_view text, Each&& each) {
  int pen = 0;
  uint32_t previous = 0;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    uint32_t codePoint = DecodeUtf8(text, i, &n);
    i += n;
    if (previous) pen += Kerning(previous, codePoint);
    each(codePoint, pen);
    pen += Advance(codePoint);
    previous = codePoint;
  }
  return pen;
}

}  // namespace engine
