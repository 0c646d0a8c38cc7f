#include "platform/ui/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace engine {

namespace {

bool EnsureTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Warning(std::string("text: SDL_ttf failed to start: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

const char* FileName(FontFamily family, bool bold) {
  if (family == FontFamily::Title) return bold ? "Comfortaa-Bold" : "Comfortaa-Regular";
  return bold ? "Andika-Bold" : "Andika-Regular";
}

const char* SystemFolder(FontFamily family) {
  return family == FontFamily::Title ? "/usr/share/fonts/truetype/comfortaa" : "/usr/share/fonts/truetype/andika";
}

int64_t FrameNow() {
  static int64_t fallback = 0;
  return Engine::HasCurrent() ? Engine::Current().time().frameCount : ++fallback;
}

}  // namespace

std::string FontPath(FontFamily family, bool bold) {
  static std::map<std::pair<int, bool>, std::string> found;
  auto key = std::make_pair(static_cast<int>(family), bold);
  if (auto it = found.find(key); it != found.end()) return it->second;
  std::string name = std::string(FileName(family, bold)) + ".ttf";
  std::error_code ec;
  std::string path;
  for (const std::filesystem::path& candidate :
       {Resources::Root() / "fonts" / name, std::filesystem::path(SystemFolder(family)) / name}) {
    if (std::filesystem::is_regular_file(candidate, ec)) {
      path = candidate.string();
      break;
    }
  }
  if (path.empty())
    Log::Warning("text: no font file " + name + " in " + (Resources::Root() / "fonts").string() + " or " +
                 SystemFolder(family));
  found[key] = path;
  return path;
}

namespace {

// Open fonts live until the process ends, then close with SDL_ttf.
struct OpenFonts {
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::set<std::string> warned;
  ~OpenFonts() {
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
  }
};

}  // namespace

TTF_Font* OpenFont(FontFamily family, bool bold, int pixelSize) {
  static OpenFonts open;
  auto& fonts = open.fonts;
  auto& warned = open.warned;
  if (!EnsureTtf()) return nullptr;
  std::string path = FontPath(family, bold);
  if (path.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 1000);
  auto key = std::make_pair(path, pixelSize);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font && warned.insert(path).second) Log::Warning("text: cannot open " + path + ": " + TTF_GetError());
  fonts[key] = font;
  return font;
}

namespace {

// Pages of glyphs. Never destroyed: at exit the texture registry may already be gone.
struct GlyphAtlas {
  int pageSize = 1024;
  int keptPages = 2;
  std::vector<std::unique_ptr<AtlasPage>> pages;
  int glyphs = 0;
  int64_t restarts = 0;
  int64_t lastRestart = std::numeric_limits<int64_t>::min() / 2;
  std::map<TTF_Font*, std::unique_ptr<GlyphFace>> faces;

  std::optional<AtlasPiece> Place(const Pixels& pixels) {
    if (!pages.empty())
      if (auto piece = pages.back()->Add(pixels)) return ++glyphs, piece;
    pages.push_back(std::make_unique<AtlasPage>(pageSize, 2, "glyphs"));
    if (auto piece = pages.back()->Add(pixels)) return ++glyphs, piece;
    Log::Warning("text: a glyph of " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) +
                 " pixels is larger than an atlas page; it is not drawn");
    return std::nullopt;
  }

  void Empty() {
    pages.clear();
    glyphs = 0;
    for (auto& [font, face] : faces) face->ForgetPlaced();
  }
};

GlyphAtlas& Atlas() {
  static auto* atlas = new GlyphAtlas();
  return *atlas;
}

// Where SDL_ttf puts the pen in a glyph's picture: right of any ink left of
// the pen, and the line's top below any ink above the ascent.
Glyph RenderGlyph(TTF_Font* font, uint32_t codePoint) {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, codePoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return {};
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
  if (!rendered) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!s) return {};
  const auto alpha = [s](int x, int y) { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (alpha(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  Glyph glyph;
  if (x1 >= 0) {
    // The ink with a clear pixel around it, so scaled or moved text fades out at its edge.
    Pixels p{x1 - x0 + 3, y1 - y0 + 3, {}};
    p.rgba.assign(size_t(p.width) * p.height * 4, 255);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const int sx = x0 + x - 1, sy = y0 + y - 1;
        const bool inside = sx >= x0 && sx <= x1 && sy >= y0 && sy <= y1;
        p.rgba[(size_t(y) * p.width + x) * 4 + 3] = inside ? alpha(sx, sy) : 0;
      }
    glyph.piece = Atlas().Place(p);
    glyph.left = x0 - 1 - std::max(0, -minx);
    glyph.top = y0 - 1 - std::max(0, maxy - TTF_FontAscent(font));
    glyph.width = p.width;
    glyph.height = p.height;
  }
  SDL_FreeSurface(s);
  return glyph;
}

}  // namespace

int GlyphFace::Advance(uint32_t codePoint) {
  if (auto it = advances_.find(codePoint); it != advances_.end()) return it->second;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, codePoint, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
  advances_[codePoint] = advance;
  return advance;
}

// The game's fonts keep their kerning where only SDL_ttf's shaper reads it
// (TTF_GetFontKerningSizeGlyphs32 finds none), so a pair is measured between
// two spaces as the shaper sets it, less the advances.
int GlyphFace::Kerning(uint32_t left, uint32_t right) {
  const uint64_t key = (uint64_t(left) << 32) | right;
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  int kerning = 0;
  if (left != ' ' && right != ' ') {
    std::string pair = " ";
    AppendUtf8(pair, left);
    AppendUtf8(pair, right);
    pair += ' ';
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_, pair.c_str(), &w, &h) == 0) kerning = w - 2 * Advance(' ') - Advance(left) - Advance(right);
    // Ink reaching past the spaces (marks that hang far out) is not kerning.
    if (std::abs(kerning) > std::max(Advance(left), Advance(right))) kerning = 0;
  }
  kerning_[key] = kerning;
  return kerning;
}

const Glyph& GlyphFace::Get(uint32_t codePoint) {
  if (auto it = placed_.find(codePoint); it != placed_.end()) return it->second;
  return placed_[codePoint] = RenderGlyph(font_, codePoint);
}

GlyphFace* Glyphs(FontFamily family, bool bold, int pixelSize) {
  // Every label asks each frame, so faces are found by a number, not the font's path.
  static auto* found = new std::unordered_map<int, GlyphFace*>();
  pixelSize = std::clamp(pixelSize, 1, 1000);
  const int key = (static_cast<int>(family) * 2 + (bold ? 1 : 0)) * 1024 + pixelSize;
  if (auto it = found->find(key); it != found->end()) return it->second;
  GlyphFace* glyphs = nullptr;
  if (TTF_Font* font = OpenFont(family, bold, pixelSize)) {
    auto& face = Atlas().faces[font];
    if (!face) face = std::make_unique<GlyphFace>(font);
    glyphs = face.get();
  }
  return (*found)[key] = glyphs;
}

GlyphAtlasInfo GlyphAtlasState() {
  const GlyphAtlas& atlas = Atlas();
  return {static_cast<int>(atlas.pages.size()), atlas.glyphs, atlas.restarts};
}

// Starting again drops every glyph, so it is held back for a second after the
// last time: a frame that needs more than the kept pages is not redrawn from
// fresh glyphs every frame.
void TrimGlyphAtlas() {
  constexpr int64_t kFramesBetweenRestarts = 60;
  GlyphAtlas& atlas = Atlas();
  if (static_cast<int>(atlas.pages.size()) <= atlas.keptPages) return;
  const int64_t since = FrameNow() - atlas.lastRestart;  // below 0: counted by an engine since gone
  if (since >= 0 && since < kFramesBetweenRestarts) return;
  atlas.Empty();
  ++atlas.restarts;
  atlas.lastRestart = FrameNow();
}

void ResetGlyphAtlas(int pageSize, int keptPages) {
  GlyphAtlas& atlas = Atlas();
  atlas.Empty();
  atlas.pageSize = std::max(64, pageSize);
  atlas.keptPages = std::max(1, keptPages);
  atlas.lastRestart = std::numeric_limits<int64_t>::min() / 2;
}

FontMeasure::FontMeasure(FontFamily family, int pixelSize, float scale)
    : family_(family),
      pixelSize_(pixelSize),
      scale_(scale > 0 ? scale : 1),
      glyphs_{Glyphs(family, false, pixelSize)} {}

GlyphFace* FontMeasure::Face(bool bold) {
  if (!bold) return glyphs_[0];
  if (!boldOpened_) {
    glyphs_[1] = Glyphs(family_, true, pixelSize_);
    boldOpened_ = true;
  }
  return glyphs_[1] ? glyphs_[1] : glyphs_[0];
}

float FontMeasure::Width(std::string_view text, bool bold) {
  GlyphFace* face = Face(bold);
  if (!face || text.empty()) return 0;
  return static_cast<float>(face->Width(text)) / scale_;
}

float FontMeasure::LineHeight() {
  return ok() ? static_cast<float>(TTF_FontLineSkip(glyphs_[0]->font())) / scale_ : pixelSize_ / scale_;
}

float FontMeasure::FontHeight() {
  return ok() ? static_cast<float>(TTF_FontHeight(glyphs_[0]->font())) / scale_ : pixelSize_ / scale_;
}

}  // namespace engine
