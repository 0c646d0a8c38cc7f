#pragma once
// Fonts for labels: Andika for everything a child reads, Comfortaa for
// titles in Latin scripts. Files come from the generated assets
// (fonts/<Name>.ttf), else from the installed Debian font packages. Fonts
// and rendered runs are cached process-wide; everything here runs on the
// main thread.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/text_layout.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Texture;

enum class FontFamily { Body, Title };

// The font file for a family and weight; empty (with one warning) when none is found.
std::string FontPath(FontFamily family, bool bold);

// An open font at a pixel size, or nullptr (warned once) when it cannot be opened.
TTF_Font* OpenFont(FontFamily family, bool bold, int pixelSize);

// Measures with the real fonts at `pixelSize`, reporting canvas units (pixels / scale).
class FontMeasure : public TextMeasure {
 public:
  FontMeasure(FontFamily family, int pixelSize, float scale);
  float Width(std::string_view text, bool bold) override;
  float LineHeight() override;
  float FontHeight() override;
  bool ok() const { return regular_ != nullptr; }

 private:
  FontFamily family_;
  int pixelSize_;
  float scale_;
  TTF_Font* regular_;
  TTF_Font* bold_ = nullptr;
  bool boldOpened_ = false;
};

// A run of text rendered white (tinted when drawn), cached by font, size and text.
std::shared_ptr<Texture> RenderRun(FontFamily family, bool bold, int pixelSize, std::string_view text);

// Forgets cached runs not used in the last `frames` frames (the UI system calls this).
void TrimTextCache(int frames = 120);
size_t TextCacheSize();

}  // namespace engine
