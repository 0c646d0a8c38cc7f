/*
 * Keeps a picture's pixels in up to three places, a CPU surface, a renderer texture and a piece of
 * an atlas page, and moves them between these on demand. Load usually reads only a PNG's header;
 * EnsureCpuCopy brings in the pixels when drawing, atlas placement or a reader needs them, and
 * DropCpuCopyIfUnread frees them once another copy exists. While reloadable_ is set they come back
 * from the file, otherwise from the renderer's texture. ReleaseAllNative walks the list of live
 * textures and has to run before a renderer is destroyed, while pixels held only there can still
 * be read. The list, the cache and the counter are shared without locks.
 */
#include "platform/render/texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/core/log.h"
#include "platform/render/picture_atlas.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"

namespace engine {
namespace {

// Holds plain pointers that own nothing: Make and Undecoded add them, the destructor erases them.
// The list is built before the White and Placeholder statics are finished, so it is destroyed
// after them and their destructors can still use it.
std::vector<Texture*>& LiveTextures() {
  static std::vector<Texture*> live;
  return live;
}

// Weak pointers let a picture go when its last holder does; the expired entry stays until Load
// replaces it. std::less<> allows a lookup by string_view without building a string.
std::map<std::string, std::weak_ptr<Texture>, std::less<>>& NamedCache() {
  static std::map<std::string, std::weak_ptr<Texture>, std::less<>> cache;
  return cache;
}

// The key is separate from the text: "native:" and "read:" prefixes give each kind of failure its
// own warning. DecodePng and EnsureCpuCopy share the plain name, so a failed decode is not
// reported a second time as a placeholder.
void WarnOnce(const std::string& name, const std::string& text) {
  static std::set<std::string> warned;
  if (warned.insert(name).second) Log::Warning(text);
}

// RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, which the byte-wise
// code below depends on. The caller owns the surface.
SDL_Surface* NewRgbaSurface(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

// Goes row by row because SDL may pad surface rows (pitch > w * 4), while `rgba` is packed and
// must hold w * h * 4 bytes.
void CopyInto(SDL_Surface* surface, const uint8_t* rgba) {
  const size_t row = size_t(surface->w) * 4;
  auto* dst = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) std::memcpy(dst + size_t(y) * surface->pitch, rgba + y * row, row);
}

// The reverse of CopyInto: row padding is left out, so the result is packed and independent of the
// surface.
Pixels PixelsOf(const SDL_Surface* surface) {
  Pixels out{surface->w, surface->h, std::vector<uint8_t>(size_t(surface->w) * surface->h * 4)};
  const size_t row = size_t(surface->w) * 4;
  const auto* src = static_cast<const uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) std::memcpy(out.rgba.data() + y * row, src + size_t(y) * surface->pitch, row);
  return out;
}

// A magenta and white checker: loud enough that a missing picture is noticed.
SDL_Surface* CheckerSurface(int w = 64, int h = 64) {
  constexpr int kCell = 8;
  SDL_Surface* s = NewRgbaSurface(w, h);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch;
    for (int x = 0; x < w; ++x) {
      // Cells whose column and row numbers add up to an even number are magenta: (10, 9) is in
      // cell 1 + 1 = 2, magenta; (10, 3) is in cell 1 + 0 = 1, white.
      bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
      uint8_t px[4] = {255, uint8_t(magenta ? 0 : 255), 255, 255};
      std::memcpy(row + x * 4, px, 4);
    }
  }
  return s;
}

// Gives a surface the caller must free, or null. Whatever format the PNG has, the result is
// converted to RGBA32, so callers can treat every fourth byte as alpha.
SDL_Surface* DecodePng(std::string_view name) {
  auto path = Resources::Find(name, {".png"});
  if (!path) return nullptr;  // Resources has said which name is missing
  // Runs once; if the PNG support cannot start, each later decode fails too.
  static bool imageReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  SDL_Surface* loaded = imageReady ? IMG_Load(path->c_str()) : nullptr;
  SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (!rgba) WarnOnce(std::string(name), "picture \"" + path->string() + "\" cannot be read: " + SDL_GetError());
  // The conversion made a new surface, so the loaded one goes in either case; SDL accepts null
  // here.
  SDL_FreeSurface(loaded);
  return rgba;
}

// What a PNG's header says, read without decoding it: its size, and whether
// it is opaque when its colour type leaves no doubt (no alpha channel and no
// transparency chunk before the image data).
struct PngHeader {
  int width = 0, height = 0;
  // Empty when only the decoded pixels can tell; Undecoded then leaves opaqueKnown_ false.
  std::optional<bool> opaque;
};

uint32_t BigEndian(const unsigned char* p) {
  // The casts come before the shifts, as a byte of 0x80 or more shifted by 24 would not fit an
  // int. Bytes 00 00 01 2C give 300.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// nullopt makes Load try a full decode at once, so a refused header does not yet mean a missing
// picture.
std::optional<PngHeader> ReadPngHeader(const std::filesystem::path& path) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr uint32_t kMaxSide = 1 << 14;
  std::ifstream in(path, std::ios::binary);
  // The signature (8), the first chunk's length and type (8) and the IHDR data (13). Width is
  // therefore at 16, height at 20, and the colour type at 25, after one byte of bit depth.
  unsigned char head[8 + 8 + 13];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head, kSignature, 8) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0)
    return std::nullopt;
  const uint32_t w = BigEndian(head + 16), h = BigEndian(head + 20);
  // Compared while still unsigned, so a huge value cannot turn negative in the cast to int. The
  // largest side accepted is 16384.
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
  PngHeader out{int(w), int(h), std::nullopt};
  const unsigned colourType = head[25];
  if (colourType != 0 && colourType != 2 && colourType != 3) return out;  // an alpha channel: look at the pixels
  in.seekg(4, std::ios::cur);                                             // the header's checksum
  // Each chunk starts with a 4-byte length and a 4-byte type. The walk ends at the first tRNS or
  // IDAT, or when the file runs out, which leaves `opaque` empty.
  for (unsigned char chunk[8]; in.read(reinterpret_cast<char*>(chunk), 8);) {
    if (std::memcmp(chunk + 4, "tRNS", 4) == 0) return out;
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
      out.opaque = true;
      return out;
    }
    // Skips the data and its 4-byte checksum: a palette of 768 bytes moves the position by 772, to
    // the next chunk's length.
    in.seekg(std::streamoff(BigEndian(chunk)) + 4, std::ios::cur);
  }
  return out;
}

// Stops at the first pixel whose alpha is below 255, so only an opaque picture costs a full scan.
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
  // Rows are packed, so with width 4 the pixel (2, 1) starts at byte (1 * 4 + 2) * 4 = 24.
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

Texture::~Texture() {
  // ReleaseAllNative clears native_ for a renderer that is going, so this does not destroy a
  // texture a second time after SDL has freed it along with its renderer.
  if (native_) SDL_DestroyTexture(native_);
  SDL_FreeSurface(pixels_);
  std::erase(LiveTextures(), this);
}

// Takes ownership of the surface, which must be non-null and RGBA32. Its opacity is settled here,
// so opaqueKnown_ keeps its default of true.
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

// Holds a size but no pixels, so layout can use width and height without a decode. EnsureCpuCopy
// later checks the decoded picture against this size.
std::shared_ptr<Texture> Texture::Undecoded(std::string name, int w, int h, std::optional<bool> opaque) {
  std::shared_ptr<Texture> t(new Texture());
  t->name_ = std::move(name);
  t->width_ = w;
  t->height_ = h;
  t->reloadable_ = true;
  // The false is provisional when the header left doubt; opaque() decodes the picture before it
  // answers from this field.
  t->opaque_ = opaque.value_or(false);
  t->opaqueKnown_ = opaque.has_value();
  LiveTextures().push_back(t.get());
  return t;
}

bool Texture::opaque() const {
  if (!opaqueKnown_) EnsureCpuCopy();
  return opaque_;
}

SDL_Texture* Texture::native() const {
  Renderer* renderer = Renderer::Current();
  SDL_Renderer* target = renderer ? renderer->native() : nullptr;
  if (!target) return nullptr;
  if (native_ && nativeOwner_ == target) return native_;
  // Still made by another renderer that lives on (released ones are null):
  // its pixels may be only there.
  const bool readable = EnsureCpuCopy();
  // Waits until EnsureCpuCopy has run, since the old texture may be what it reads from.
  if (native_) SDL_DestroyTexture(native_);
  native_ = nullptr;
  nativeOwner_ = nullptr;
  if (!readable) return nullptr;
  // SDL only draws into textures made with target access, so renderTarget_ has to be set before
  // the first call of native().
  native_ = SDL_CreateTexture(target, SDL_PIXELFORMAT_RGBA32,
                              renderTarget_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, width_, height_);
  // Texture and owner are set and cleared together; the read-back code reaches the renderer
  // through the owner.
  nativeOwner_ = native_ ? target : nullptr;
  if (!native_) {
    WarnOnce("native:" + name_, "texture \"" + name_ + "\" cannot be made: " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(native_, nullptr, pixels_->pixels, pixels_->pitch);
  SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(native_, SDL_ScaleModeLinear);
  // Comes last because the upload reads pixels_. From here a picture that nobody keeps lives in
  // the renderer alone.
  DropCpuCopyIfUnread();
  return native_;
}

// Update and WriteUnusedRegion clear reloadable_, so a picture whose pixels no longer match its
// file does not qualify.
bool Texture::BelongsOnAtlas() const {
  return reloadable_ && !renderTarget_ && !placeholder_ && PictureAtlas::Fits(width_, height_);
}

void Texture::PlaceOnAtlas() const {
  if (slot_ || atlasTried_ || !BelongsOnAtlas()) return;
  atlasTried_ = true;  // a picture that cannot be read again is not decoded every frame
  if (!EnsureCpuCopy()) return;
  slot_ = PictureAtlas::Shared().Place(PixelsOf(pixels_));
  // Without a slot the picture goes on being drawn from its own texture, and atlasTried_ stops
  // further attempts.
  if (!slot_) return;
  if (native_) SDL_DestroyTexture(native_);  // the page draws it from now on
  native_ = nullptr;
  nativeOwner_ = nullptr;
  // The slot now counts as the other copy for DropsCpuCopy. A later reader decodes the file again.
  DropCpuCopyIfUnread();
}

// The slot is asked first, so a picture on a page does not get a texture of its own made by
// native(). The short form keeps the defaults: full uv, not on a page.
Texture::Source Texture::source() const {
  if (slot_) return {slot_->page()->native(), slot_->uv(), true};
  return {native()};
}

// Frees the pixels only when native_ or slot_ holds them too. Call it after the last use of
// pixels_ in a method, since the pointer may be null afterwards.
void Texture::DropCpuCopyIfUnread() const {
  if (!DropsCpuCopy()) return;
  SDL_FreeSurface(pixels_);
  pixels_ = nullptr;
}

void Texture::KeepCpuCopy() {
  keepCpuCopy_ = true;
  EnsureCpuCopy();
}

// After true, pixels_ is set. A reloadable picture always ends up with pixels, if need be a
// checker; false comes only from a texture whose pixels cannot be read back from a renderer.
bool Texture::EnsureCpuCopy() const {
  if (pixels_) return true;
  if (!reloadable_) {
    pixels_ = native_ ? ReadBackNative() : nullptr;
    return pixels_ != nullptr;
  }
  pixels_ = DecodePng(name_);
  // The file may have changed since its header was read. The size has been given out already and
  // native() creates its texture with it, so a picture of another size counts as unreadable.
  if (pixels_ && (pixels_->w != width_ || pixels_->h != height_)) {
    SDL_FreeSurface(pixels_);
    pixels_ = nullptr;
  }
  if (!pixels_) {
    // Its header read well, the rest did not: loud on screen, like a missing picture.
    WarnOnce(name_, "picture \"" + name_ + "\" cannot be read; drawn as the placeholder");
    // The checker takes the promised size, so the layout does not move. With reloadable_ off and
    // the copy kept, the broken file is not decoded again.
    pixels_ = CheckerSurface(width_, height_);
    placeholder_ = true;
    reloadable_ = false;
    keepCpuCopy_ = true;
  }
  // Runs after the checker may have been put in, so the answer describes the pixels really held.
  if (!opaqueKnown_) {
    opaque_ = AllOpaque(pixels_);
    opaqueKnown_ = true;
  }
  return true;
}

// The pixels have to be rescued before each SDL_DestroyTexture. Nothing in the loop may create or
// destroy a Texture, as that would change the list being walked. Reloadable pictures need no
// rescue: they decode their file when next needed.
void Texture::ReleaseAllNative(SDL_Renderer* renderer) {
  for (Texture* t : LiveTextures()) {
    if (t->native_ && t->nativeOwner_ == renderer) {
      if (t->renderTarget_) t->SyncFromNative();  // what was drawn survives the renderer
      if (!t->reloadable_) t->EnsureCpuCopy();    // so do pixels made in code
      SDL_DestroyTexture(t->native_);
      t->native_ = nullptr;
      t->nativeOwner_ = nullptr;
    }
  }
}

std::shared_ptr<Texture> Texture::Load(std::string_view resourceName) {
  auto& cache = NamedCache();
  if (auto it = cache.find(resourceName); it != cache.end()) {
    // An expired entry falls through and is loaded afresh.
    if (auto alive = it->second.lock()) return alive;
  }
  std::shared_ptr<Texture> texture;
  auto path = Resources::Find(resourceName, {".png"});
  if (auto header = path ? ReadPngHeader(*path) : std::nullopt) {
    texture = Undecoded(std::string(resourceName), header->width, header->height, header->opaque);
  } else {
    // Reached with a path when the header was refused, for example for a side above 16384: such a
    // picture is decoded right away instead of on first use.
    SDL_Surface* rgba = path ? DecodePng(resourceName) : nullptr;
    texture =
        rgba ? Make(rgba, std::string(resourceName), false) : Make(CheckerSurface(), std::string(resourceName), true);
    // A checker must not be reloadable, or its name would send later reads back to a file that
    // failed.
    texture->reloadable_ = rgba != nullptr;
  }
  // Placeholders are cached too: while one is held, asking for the same missing name gives the
  // same texture without another search.
  cache[std::string(resourceName)] = texture;
  return texture;
}

// Goes round the cache and makes no Texture, so each call decodes the file again.
std::optional<Pixels> Texture::LoadPixels(std::string_view resourceName) {
  SDL_Surface* rgba = DecodePng(resourceName);
  if (!rgba) return std::nullopt;
  Pixels out = PixelsOf(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

// The result is not reloadable: once it is uploaded and the CPU copy dropped, the renderer's
// texture is the only source of its pixels.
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
  // Makes a new surface even when the format already matches, so Make can own the result while the
  // caller keeps the original.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    Log::Warning("texture \"" + name + "\" cannot be converted: " + SDL_GetError());
    return Placeholder();
  }
  return Make(rgba, std::move(name), false);
}

std::shared_ptr<Texture> Texture::White() {
  static const uint8_t kWhite[4] = {255, 255, 255, 255};
  // The static holds a reference, so this texture lives until the program ends and is rebuilt for
  // each new renderer.
  static std::shared_ptr<Texture> white = FromRGBA(1, 1, kWhite, "white");
  return white;
}

std::shared_ptr<Texture> Texture::Placeholder() {
  static std::shared_ptr<Texture> placeholder = Make(CheckerSurface(), "placeholder", true);
  return placeholder;
}

void Texture::Update(const uint8_t* rgba) {
  slot_.reset();  // pictures that change are drawn from their own texture
  // A blank surface is enough, as every pixel is about to be overwritten; EnsureCpuCopy would
  // decode or read back pixels for nothing.
  if (!pixels_) pixels_ = NewRgbaSurface(width_, height_);
  reloadable_ = false;  // the file no longer holds these pixels
  CopyInto(pixels_, rgba);
  opaque_ = !renderTarget_ && AllOpaque(pixels_);
  opaqueKnown_ = true;
  // With no renderer texture yet there is nothing to refresh; native() uploads pixels_ when it
  // makes one.
  if (native_) SDL_UpdateTexture(native_, nullptr, pixels_->pixels, pixels_->pitch);
  NoteContentChange();
}

void Texture::WriteUnusedRegion(const SDL_Rect& rect, const uint8_t* rgba) {
  assert(rect.x >= 0 && rect.y >= 0 && rect.w > 0 && rect.h > 0 && rect.x + rect.w <= width_ &&
         rect.y + rect.h <= height_ && "a region inside the texture");
  const size_t row = size_t(rect.w) * 4;
  bool opaque = true;
  for (int y = 0; y < rect.h && opaque; ++y)
    for (int x = 0; x < rect.w && opaque; ++x) opaque = rgba[y * row + size_t(x) * 4 + 3] == 255;
  // Can only turn opaque_ off: an opaque patch says nothing about the pixels around it.
  opaque_ = opaque_ && opaque;
  if (!pixels_ && native_ && !reloadable_) {  // the renderer holds the only copy: no need to read it back
    SDL_UpdateTexture(native_, &rect, rgba, static_cast<int>(row));
    return;
  }
  if (!EnsureCpuCopy()) return;
  reloadable_ = false;  // the file no longer holds these pixels
  // First byte of the region: with a pitch of 64 and rect at (2, 3) it is 3 * 64 + 2 * 4 = 200.
  auto* dst = static_cast<uint8_t*>(pixels_->pixels) + size_t(rect.y) * pixels_->pitch + size_t(rect.x) * 4;
  for (int y = 0; y < rect.h; ++y) std::memcpy(dst + size_t(y) * pixels_->pitch, rgba + y * row, row);
  // The pitch is that of the packed input, not of the surface.
  if (native_) SDL_UpdateTexture(native_, &rect, rgba, static_cast<int>(row));
}

std::shared_ptr<Texture> Texture::CreateTarget(int w, int h, Color clear, std::string name) {
  assert(w > 0 && h > 0 && "a render target needs a size");
  SDL_Surface* s = NewRgbaSurface(w, h);
  // Channels are rounded, not cut off: 0.5 gives lround(127.5) = 128.
  const Uint32 fill =
      SDL_MapRGBA(s->format, uint8_t(std::lround(Clamp01(clear.r) * 255)), uint8_t(std::lround(Clamp01(clear.g) * 255)),
                  uint8_t(std::lround(Clamp01(clear.b) * 255)), uint8_t(std::lround(Clamp01(clear.a) * 255)));
  SDL_FillRect(s, nullptr, fill);
  auto t = Make(s, std::move(name), false);
  // Besides choosing target access, this keeps DropsCpuCopy from freeing pixels_, which
  // SyncFromNative writes into without a check.
  t->renderTarget_ = true;
  t->opaque_ = false;  // what is drawn into it may be see-through
  return t;
}

void Texture::SyncFromNative() const {
  SDL_Renderer* r = nativeOwner_;
  if (!native_ || !r) return;
  // Reading needs the texture bound as the target. The previous one is put back even after a
  // failure, so a read in the middle of a frame does not redirect later drawing.
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, native_) != 0 ||
      SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_->pixels, pixels_->pitch) != 0)
    WarnOnce("read:" + name_, "cannot read back the render target \"" + name_ + "\": " + SDL_GetError());
  SDL_SetRenderTarget(r, previous);
}

// A static texture cannot be read directly: it is copied unblended into a
// scratch target of its size, which can.
SDL_Surface* Texture::ReadBackNative() const {
  SDL_Renderer* r = nativeOwner_;
  // Each step depends on the one before: no owner gives no surface, no surface no scratch, and no
  // scratch leaves `ok` false.
  SDL_Surface* out = r ? NewRgbaSurface(width_, height_) : nullptr;
  SDL_Texture* scratch =
      out ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_) : nullptr;
  SDL_Texture* previous = r ? SDL_GetRenderTarget(r) : nullptr;
  Uint8 cr = 0, cg = 0, cb = 0, ca = 0;
  if (r) SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
  bool ok = scratch && SDL_SetRenderTarget(r, scratch) == 0;
  if (ok) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    // Blending onto the cleared scratch would scale colours by alpha: 200 at alpha 128 would come
    // back as about 100. The mode set by native() is restored below.
    SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_NONE);
    ok = SDL_RenderCopy(r, native_, nullptr, nullptr) == 0 &&
         SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) == 0;
    SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
    // The target and draw colour return to the caller's before the scratch is destroyed.
    SDL_SetRenderTarget(r, previous);
    SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
  }
  if (scratch) SDL_DestroyTexture(scratch);
  if (!ok) {
    WarnOnce("read:" + name_, "cannot read back the texture \"" + name_ + "\": " + SDL_GetError());
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

// A snapshot in order of creation. A picture that lives only on an atlas page, or is not decoded
// yet, shows neither copy.
std::vector<Texture::Residency> Texture::Resident() {
  std::vector<Residency> out;
  for (const Texture* t : LiveTextures())
    out.push_back({t->name_, t->width_, t->height_, t->pixels_ != nullptr, t->native_ != nullptr});
  return out;
}

float Texture::AlphaAt(int x, int y) const {
  if (!pixels_) {
    keepCpuCopy_ = true;                // a hit test by alpha asks again soon: keep the copy from now on
    if (!EnsureCpuCopy()) return 1.0f;  // unreadable: the whole picture takes touches
  }
  // Points outside take the nearest edge: in a picture 64 wide, x = -3 reads column 0 and x = 100
  // reads column 63.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const auto* row = static_cast<const uint8_t*>(pixels_->pixels) + size_t(y) * pixels_->pitch;
  return row[size_t(x) * 4 + 3] / 255.0f;
}

Pixels Texture::ReadPixels() const {
  if (renderTarget_) SyncFromNative();
  // A failed read gives a Pixels of size 0, for which empty() is true.
  if (!EnsureCpuCopy()) return {};
  Pixels out = PixelsOf(pixels_);
  DropCpuCopyIfUnread();  // the renderer has its copy; the reader has its own
  return out;
}

}  // namespace engine
