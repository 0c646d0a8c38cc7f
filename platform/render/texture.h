#pragma once
// Pictures for the renderer. Held by std::shared_ptr<Texture>; sizes are in
// texture pixels. A texture can be made before any renderer exists and
// survives a renderer being replaced (tests make one per case); the
// renderer's copy is made when first drawn. A picture loaded by name is
// decoded when first needed (drawn, read, or asked whether it is opaque), so
// a scene's pictures not shown yet take no memory. Once the renderer has its copy,
// a texture drops its CPU copy unless something reads it (KeepCpuCopy, a hit
// test by alpha) or it is a render target: a picture loaded by name decodes
// its file again when a reader or a new renderer needs the pixels, any other
// texture reads them back from the renderer (before that renderer goes).
// Small pictures loaded by name are drawn from shared atlas pages
// (picture_atlas.h) and drop their CPU copy once on a page.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class AtlasSlot;

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at (x, y) from the top-left as 0xRRGGBBAA; 0 outside.
  uint32_t At(int x, int y) const;
};

class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  bool isPlaceholder() const { return placeholder_; }
  // Every pixel has full alpha (drawn without blending where nothing else is see-through).
  bool opaque() const;
  // Whether the CPU copy is in memory now.
  bool hasCpuCopy() const { return pixels_ != nullptr; }
  // For readers that look at the pixels often (hit tests by alpha): the CPU
  // copy stays in memory from now on.
  void KeepCpuCopy();
  // Counts every change of any texture's pixels after it was made (updates
  // and drawing into render targets), so the renderer knows a frame is stale.
  static uint64_t ContentChanges();
  static void NoteContentChange();
  // The renderer's texture (nullptr while no renderer exists). Owned here.
  SDL_Texture* native() const;
  // Where the renderer draws this picture from: its own texture with uv as
  // given, or its atlas page with uv 0..1 mapped into `uv`.
  struct Source {
    SDL_Texture* native = nullptr;
    Rect uv{0, 0, 1, 1};
    bool onPage = false;
  };
  Source source() const;
  // Puts a small picture loaded by name on an atlas page (once; the renderer
  // calls it before drawing a frame, as placing may repack a page).
  void PlaceOnAtlas() const;
  bool onAtlas() const { return slot_ != nullptr; }

  // A PNG of the generated assets by resource name ("PC_Cards/cat"), cached
  // by name while anyone holds it. A missing or broken picture gives the
  // magenta/white checker placeholder and one warning for that name.
  static std::shared_ptr<Texture> Load(std::string_view resourceName);
  // The CPU pixels of a PNG resource (for effects done once on the CPU);
  // nullopt, with one warning per name, when it is missing or broken.
  static std::optional<Pixels> LoadPixels(std::string_view resourceName);
  // Copies `rgba` (w*h*4 bytes, straight alpha, top row first).
  static std::shared_ptr<Texture> FromRGBA(int w, int h, const uint8_t* rgba, std::string name = "");
  static std::shared_ptr<Texture> FromPixels(const Pixels& pixels, std::string name = "");
  // Copies the surface (any format); the caller keeps ownership of it.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = "");
  // 1x1 opaque white, shared.
  static std::shared_ptr<Texture> White();
  // The missing-picture checker, shared.
  static std::shared_ptr<Texture> Placeholder();

  // Replaces every pixel (same size; w*h*4 bytes).
  void Update(const uint8_t* rgba);
  // Writes `rect` (inside the texture; rect.w*rect.h*4 bytes) where no frame
  // has drawn from yet (atlas pages): frames already drawn stay valid, so
  // unlike Update this does not make the renderer draw a whole frame again.
  void WriteUnusedRegion(const SDL_Rect& rect, const uint8_t* rgba);
  // A texture the renderer can draw into (see render_target.h), cleared to `clear`.
  static std::shared_ptr<Texture> CreateTarget(int w, int h, Color clear, std::string name = "");
  bool isRenderTarget() const { return renderTarget_; }

  // Frees every texture made by `renderer` (it calls this as it goes; the
  // CPU pixels stay, so the next renderer rebuilds what is still in use).
  static void ReleaseAllNative(SDL_Renderer* renderer);
  // What is resident now, texture by texture (memory figures and tests).
  struct Residency {
    std::string name;
    int width = 0, height = 0;
    bool cpuCopy = false, native = false;
  };
  static std::vector<Residency> Resident();

  // The pixels (a render target's are read back from the renderer first).
  Pixels ReadPixels() const;
  // Alpha 0..1 of the CPU copy at (x, y) from the top-left, clamped to the
  // picture (hit tests; a render target answers for its last read-back).
  float AlphaAt(int x, int y) const;

 private:
  Texture() = default;
  static std::shared_ptr<Texture> Make(SDL_Surface* rgbaSurface, std::string name, bool placeholder);
  static std::shared_ptr<Texture> Undecoded(std::string name, int w, int h, std::optional<bool> opaque);

  std::string name_;
  int width_ = 0, height_ = 0;
  mutable bool placeholder_ = false;
  bool renderTarget_ = false;
  mutable bool opaque_ = false;
  mutable bool opaqueKnown_ = true;  // false until a picture whose file has alpha is decoded
  mutable bool reloadable_ = false;  // loaded by name: the CPU copy can be decoded again
  mutable bool keepCpuCopy_ = false;
  bool DropsCpuCopy() const { return !keepCpuCopy_ && !renderTarget_ && (native_ || slot_); }
  void DropCpuCopyIfUnread() const;
  bool BelongsOnAtlas() const;
  mutable SDL_Texture* native_ = nullptr;
  mutable SDL_Renderer* nativeOwner_ = nullptr;
  mutable SDL_Surface* pixels_ = nullptr;    // the CPU copy (RGBA32); null once dropped
  mutable std::unique_ptr<AtlasSlot> slot_;  // its piece of an atlas page, if drawn from one
  mutable bool atlasTried_ = false;
  void SyncFromNative() const;
  SDL_Surface* ReadBackNative() const;
  bool EnsureCpuCopy() const;
};

}  // namespace engine
