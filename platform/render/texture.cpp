#include "platform/render/texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "platform/core/log.h"
#include "platform/render/picture_atlas.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"

namespace engine {
namespace {

std::vector<Texture*>& LiveTextures() {
  static std::vector<Texture*> live;
  return live;
}

std::map<std::string, std::weak_ptr<Texture>, std::less<>>& NamedCache() {
  static std::map<std::string, std::weak_ptr<Texture>, std::less<>> cache;
  return cache;
}

void WarnOnce(const std::string& name, const std::string& text) {
  static std::set<std::string> warned;
  if (warned.insert(name).second) Log::Warning(text);
}

SDL_Surface* NewRgbaSurface(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

void CopyInto(SDL_Surface* surface, const uint8_t* rgba) {
  const size_t row = size_t(surface->w) * 4;
  auto* dst = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) std::memcpy(dst + size_t(y) * surface->pitch, rgba + y * row, row);
}

Pixels PixelsOf(const SDL_Surface* surface) {
  Pixels out{surface->w, surface->h, std::vector<uint8_t>(size_t(surface->w) * surface->h * 4)};
  const size_t row = size_t(surface->w) * 4;
  const auto* src = static_cast<const uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) std::memcpy(out.rgba.data() + y * row, src + size_t(y) * surface->pitch, row);
  return out;
}

// A magenta and white checker: loud enough that a missing picture is noticed.
SDL_Surface* CheckerSurface() {
  constexpr int kSize = 64, kCell = 8;
  SDL_Surface* s = NewRgbaSurface(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch;
    for (int x = 0; x < kSize; ++x) {
      bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
      uint8_t px[4] = {255, uint8_t(magenta ? 0 : 255), 255, 255};
      std::memcpy(row + x * 4, px, 4);
    }
  }
  return s;
}

SDL_Surface* DecodePng(std::string_view name) {
  auto path = Resources::Find(name, {".png"});
  if (!path) return nullptr;  // Resources has said which name is missing
  static bool imageReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  SDL_Surface* loaded = imageReady ? IMG_Load(path->c_str()) : nullptr;
  SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (!rgba) WarnOnce(std::string(name), "picture \"" + path->string() + "\" cannot be read: " + SDL_GetError());
  SDL_FreeSurface(loaded);
  return rgba;
}

bool AllOpaque(const SDL_Surface* surface) {
  const auto* bytes = static_cast<const uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    const uint8_t* row = bytes + size_t(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x)
      if (row[x * 4 + 3] != 255) return false;
  }
  return true;
}

uint64_t& ContentChangeCount() {
  static uint64_t count = 0;
  return count;
}

}  // namespace

uint64_t Texture::ContentChanges() { return ContentChangeCount(); }
void Texture::NoteContentChange() { ++ContentChangeCount(); }

uint32_t Pixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

Texture::~Texture() {
  if (native_) SDL_DestroyTexture(native_);
  SDL_FreeSurface(pixels_);
  std::erase(LiveTextures(), this);
}

std::shared_ptr<Texture> Texture::Make(SDL_Surface* rgbaSurface, std::string name, bool placeholder) {
  std::shared_ptr<Texture> t(new Texture());
  t->name_ = std::move(name);
  t->width_ = rgbaSurface->w;
  t->height_ = rgbaSurface->h;
  t->placeholder_ = placeholder;
  t->pixels_ = rgbaSurface;
  t->opaque_ = AllOpaque(rgbaSurface);
  LiveTextures().push_back(t.get());
  return t;
}

SDL_Texture* Texture::native() const {
  Renderer* renderer = Renderer::Current();
  SDL_Renderer* target = renderer ? renderer->native() : nullptr;
  if (!target) return nullptr;
  if (native_ && nativeOwner_ == target) return native_;
  // Still made by another renderer that lives on (released ones are null).
  if (native_) SDL_DestroyTexture(native_);
  native_ = nullptr;
  if (!EnsureCpuCopy()) return nullptr;
  native_ = SDL_CreateTexture(target, SDL_PIXELFORMAT_RGBA32,
                              renderTarget_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, width_, height_);
  nativeOwner_ = native_ ? target : nullptr;
  if (!native_) {
    WarnOnce("native:" + name_, "texture \"" + name_ + "\" cannot be made: " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(native_, nullptr, pixels_->pixels, pixels_->pitch);
  SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(native_, SDL_ScaleModeLinear);
  if (DropsCpuCopy()) {
    SDL_FreeSurface(pixels_);
    pixels_ = nullptr;
  }
  return native_;
}

bool Texture::BelongsOnAtlas() const {
  return reloadable_ && !renderTarget_ && !placeholder_ && PictureAtlas::Fits(width_, height_);
}

void Texture::PlaceOnAtlas() const {
  if (slot_ || atlasTried_ || !BelongsOnAtlas()) return;
  atlasTried_ = true;  // a picture that cannot be read again is not decoded every frame
  if (!EnsureCpuCopy()) return;
  slot_ = PictureAtlas::Shared().Place(PixelsOf(pixels_));
  if (!slot_) return;
  if (native_) SDL_DestroyTexture(native_);  // the page draws it from now on
  native_ = nullptr;
  nativeOwner_ = nullptr;
  if (DropsCpuCopy()) {
    SDL_FreeSurface(pixels_);
    pixels_ = nullptr;
  }
}

Texture::Source Texture::source() const {
  if (slot_) return {slot_->page()->native(), slot_->uv(), true};
  return {native()};
}

void Texture::KeepCpuCopy() {
  keepCpuCopy_ = true;
  EnsureCpuCopy();
}

bool Texture::EnsureCpuCopy() const {
  if (pixels_) return true;
  pixels_ = DecodePng(name_);
  if (pixels_ && (pixels_->w != width_ || pixels_->h != height_)) {
    SDL_FreeSurface(pixels_);
    pixels_ = nullptr;
  }
  if (!pixels_) WarnOnce("reload:" + name_, "picture \"" + name_ + "\" cannot be read again");
  return pixels_ != nullptr;
}

void Texture::ReleaseAllNative(SDL_Renderer* renderer) {
  for (Texture* t : LiveTextures()) {
    if (t->native_ && t->nativeOwner_ == renderer) {
      if (t->renderTarget_) t->SyncFromNative();  // what was drawn survives the renderer
      SDL_DestroyTexture(t->native_);
      t->native_ = nullptr;
      t->nativeOwner_ = nullptr;
    }
  }
}

std::shared_ptr<Texture> Texture::Load(std::string_view resourceName) {
  auto& cache = NamedCache();
  if (auto it = cache.find(resourceName); it != cache.end()) {
    if (auto alive = it->second.lock()) return alive;
  }
  SDL_Surface* rgba = DecodePng(resourceName);
  auto texture =
      rgba ? Make(rgba, std::string(resourceName), false) : Make(CheckerSurface(), std::string(resourceName), true);
  texture->reloadable_ = rgba != nullptr;
  cache[std::string(resourceName)] = texture;
  return texture;
}

std::optional<Pixels> Texture::LoadPixels(std::string_view resourceName) {
  SDL_Surface* rgba = DecodePng(resourceName);
  if (!rgba) return std::nullopt;
  Pixels out = PixelsOf(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

std::shared_ptr<Texture> Texture::FromRGBA(int w, int h, const uint8_t* rgba, std::string name) {
  assert(w > 0 && h > 0 && rgba && "a texture needs pixels");
  SDL_Surface* s = NewRgbaSurface(w, h);
  CopyInto(s, rgba);
  return Make(s, std::move(name), false);
}

std::shared_ptr<Texture> Texture::FromPixels(const Pixels& pixels, std::string name) {
  return FromRGBA(pixels.width, pixels.height, pixels.rgba.data(), std::move(name));
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
  assert(surface && "FromSurface needs a surface");
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    Log::Warning("texture \"" + name + "\" cannot be converted: " + SDL_GetError());
    return Placeholder();
  }
  return Make(rgba, std::move(name), false);
}

std::shared_ptr<Texture> Texture::White() {
  static const uint8_t kWhite[4] = {255, 255, 255, 255};
  static std::shared_ptr<Texture> white = FromRGBA(1, 1, kWhite, "white");
  return white;
}

std::shared_ptr<Texture> Texture::Placeholder() {
  static std::shared_ptr<Texture> placeholder = Make(CheckerSurface(), "placeholder", true);
  return placeholder;
}

void Texture::Update(const uint8_t* rgba) {
  slot_.reset();  // pictures that change are drawn from their own texture
  if (!pixels_) pixels_ = NewRgbaSurface(width_, height_);
  reloadable_ = false;  // the file no longer holds these pixels
  CopyInto(pixels_, rgba);
  opaque_ = !renderTarget_ && AllOpaque(pixels_);
  if (native_) SDL_UpdateTexture(native_, nullptr, pixels_->pixels, pixels_->pitch);
  NoteContentChange();
}

void Texture::WriteUnusedRegion(const SDL_Rect& rect, const uint8_t* rgba) {
  assert(rect.x >= 0 && rect.y >= 0 && rect.w > 0 && rect.h > 0 && rect.x + rect.w <= width_ &&
         rect.y + rect.h <= height_ && "a region inside the texture");
  if (!EnsureCpuCopy()) return;
  reloadable_ = false;
  const size_t row = size_t(rect.w) * 4;
  auto* dst = static_cast<uint8_t*>(pixels_->pixels) + size_t(rect.y) * pixels_->pitch + size_t(rect.x) * 4;
  bool opaque = true;
  for (int y = 0; y < rect.h; ++y) {
    const uint8_t* src = rgba + y * row;
    std::memcpy(dst + size_t(y) * pixels_->pitch, src, row);
    for (int x = 0; x < rect.w && opaque; ++x) opaque = src[x * 4 + 3] == 255;
  }
  opaque_ = opaque_ && opaque;
  if (native_) SDL_UpdateTexture(native_, &rect, rgba, static_cast<int>(row));
}

std::shared_ptr<Texture> Texture::CreateTarget(int w, int h, Color clear, std::string name) {
  assert(w > 0 && h > 0 && "a render target needs a size");
  SDL_Surface* s = NewRgbaSurface(w, h);
  const Uint32 fill =
      SDL_MapRGBA(s->format, uint8_t(std::lround(Clamp01(clear.r) * 255)), uint8_t(std::lround(Clamp01(clear.g) * 255)),
                  uint8_t(std::lround(Clamp01(clear.b) * 255)), uint8_t(std::lround(Clamp01(clear.a) * 255)));
  SDL_FillRect(s, nullptr, fill);
  auto t = Make(s, std::move(name), false);
  t->renderTarget_ = true;
  t->opaque_ = false;  // what is drawn into it may be see-through
  return t;
}

void Texture::SyncFromNative() const {
  SDL_Renderer* r = nativeOwner_;
  if (!native_ || !r) return;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, native_) != 0 ||
      SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_->pixels, pixels_->pitch) != 0)
    WarnOnce("read:" + name_, "cannot read back the render target \"" + name_ + "\": " + SDL_GetError());
  SDL_SetRenderTarget(r, previous);
}

float Texture::AlphaAt(int x, int y) const {
  if (!pixels_) {
    keepCpuCopy_ = true;                // a hit test by alpha asks again soon: keep the copy from now on
    if (!EnsureCpuCopy()) return 1.0f;  // unreadable: the whole picture takes touches
  }
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const auto* row = static_cast<const uint8_t*>(pixels_->pixels) + size_t(y) * pixels_->pitch;
  return row[size_t(x) * 4 + 3] / 255.0f;
}

Pixels Texture::ReadPixels() const {
  if (renderTarget_) SyncFromNative();
  if (!EnsureCpuCopy()) return {};
  Pixels out = PixelsOf(pixels_);
  if (DropsCpuCopy()) {
    SDL_FreeSurface(pixels_);  // the renderer has its copy; the reader has its own
    pixels_ = nullptr;
  }
  return out;
}

}  // namespace engine
