#include "platform/ui/font.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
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

struct CachedRun {
  std::shared_ptr<Texture> texture;
  int64_t lastUsed = 0;
};

std::unordered_map<std::string, CachedRun>& RunCache() {
  // Never destroyed: at exit the texture registry may already be gone.
  static auto* cache = new std::unordered_map<std::string, CachedRun>();
  return *cache;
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

FontMeasure::FontMeasure(FontFamily family, int pixelSize, float scale)
    : family_(family),
      pixelSize_(pixelSize),
      scale_(scale > 0 ? scale : 1),
      regular_(OpenFont(family, false, pixelSize)) {}

float FontMeasure::Width(std::string_view text, bool bold) {
  if (bold && !boldOpened_) {
    bold_ = OpenFont(family_, true, pixelSize_);
    boldOpened_ = true;
  }
  TTF_Font* font = bold && bold_ ? bold_ : regular_;
  if (!font || text.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w) / scale_;
}

float FontMeasure::LineHeight() {
  return regular_ ? static_cast<float>(TTF_FontLineSkip(regular_)) / scale_ : pixelSize_ / scale_;
}

float FontMeasure::FontHeight() {
  return regular_ ? static_cast<float>(TTF_FontHeight(regular_)) / scale_ : pixelSize_ / scale_;
}

std::shared_ptr<Texture> RenderRun(FontFamily family, bool bold, int pixelSize, std::string_view text) {
  if (text.empty()) return nullptr;
  std::string key = std::to_string(static_cast<int>(family)) + (bold ? "b" : "r") + std::to_string(pixelSize) + ":";
  key += text;
  auto& cache = RunCache();
  if (auto it = cache.find(key); it != cache.end()) {
    it->second.lastUsed = FrameNow();
    return it->second.texture;
  }
  TTF_Font* font = OpenFont(family, bold, pixelSize);
  if (!font) return nullptr;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return nullptr;
  std::shared_ptr<Texture> texture = Texture::FromSurface(surface, "text");
  SDL_FreeSurface(surface);
  cache[key] = {texture, FrameNow()};
  return texture;
}

void TrimTextCache(int frames) {
  auto& cache = RunCache();
  if (cache.size() < 256) return;
  int64_t oldest = FrameNow() - frames;
  std::erase_if(cache, [&](const auto& entry) { return entry.second.lastUsed < oldest; });
}

size_t TextCacheSize() { return RunCache().size(); }

}  // namespace engine
