#include "platform/render/renderer.h"

#include <SDL_image.h>
#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace engine {
namespace {

// Live renderers, newest last (one normally; tests nest them).
std::vector<Renderer*>& LiveRenderers() {
  static std::vector<Renderer*> live;
  return live;
}

std::string Driver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

// SDL 2.26 quietly falls back to "offscreen" when no display answers; a
// windowed run must not pretend to be one.
bool NoRealDisplay(const std::string& driver) {
  if (driver != "offscreen" && driver != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !(asked && driver == asked);
}

uint8_t Channel(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

bool SameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

SDL_Texture* NativeOf(const std::shared_ptr<Texture>& texture) {
  return (texture ? texture : Texture::White())->native();
}

// SDL unloads the GL driver with the last GL window. Keeping it loaded lets
// later renderers (tests make one per case) start without reloading Mesa and
// LLVM, and keeps the driver's own allocations named in leak reports.
void KeepGlDriverLoaded() {
#ifdef __linux__
  static bool done = false;
  if (std::exchange(done, true)) return;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        std::string_view path = info->dlpi_name ? info->dlpi_name : "";
        bool gl = path.find("/dri/") != std::string_view::npos || path.find("libGL") != std::string_view::npos ||
                  path.find("libEGL") != std::string_view::npos;
        if (gl) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace

Renderer::Renderer(WindowSettings settings) : settings_(std::move(settings)) {
  LiveRenderers().push_back(this);
  if (!Open()) {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
  }
}

Renderer::~Renderer() {
  pending_.clear();
  lastFrame_.clear();
  if (maskScratch_) SDL_DestroyTexture(maskScratch_);
  if (renderer_) {
    Texture::ReleaseAllNative(renderer_);
    SDL_DestroyRenderer(renderer_);
  }
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  std::erase(LiveRenderers(), this);
}

Renderer* Renderer::Current() { return LiveRenderers().empty() ? nullptr : LiveRenderers().back(); }

bool Renderer::Open() {
#ifdef __linux__
  // Asking SDL would also let Wayland's client library print its own complaint.
  if (!settings_.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("SDL_VIDEODRIVER")) {
    error_ = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless to run without one";
    return false;
  }
#endif
  if (settings_.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (settings_.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!videoStarted_) {
    error_ = settings_.headless
                 ? std::string("cannot start headless video: ") + SDL_GetError()
                 : std::string("no display found (") + SDL_GetError() + "); use --headless to run without one";
    return false;
  }
  if (!settings_.headless && NoRealDisplay(Driver())) {
    error_ =
        "no display found (SDL offers only the \"" + Driver() + "\" video driver); use --headless to run without one";
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // We turn mouse into touch ourselves; SDL's own copies would double every tap.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  Uint32 flags = SDL_WINDOW_RESIZABLE | (settings_.softwareRenderer ? 0 : SDL_WINDOW_OPENGL);
  window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(settings_.width, 1), std::max(settings_.height, 1), flags);
  if (!window_) {
    error_ = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  return CreateNativeRenderer();
}

bool Renderer::CreateNativeRenderer() {
  if (!settings_.softwareRenderer) {
    // Flags 0, not ACCELERATED: the offscreen driver refuses that flag.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    if (!renderer_)
      Log::Warning(std::string("OpenGL renderer unavailable (") + SDL_GetError() + "); drawing in software");
  }
  if (!renderer_) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  }
  if (!renderer_) {
    error_ = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  backend_ = info.name ? info.name : "";
  if (backend_ != "software") KeepGlDriverLoaded();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

SDL_Rect Renderer::gameArea() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (settings_.aspect <= 0 || w <= 0 || h <= 0) return {0, 0, w, h};
  if (float(w) / float(h) > settings_.aspect) {
    int gw = std::max(1, int(std::lround(h * settings_.aspect)));
    return {(w - gw) / 2, 0, gw, h};
  }
  int gh = std::max(1, int(std::lround(w / settings_.aspect)));
  return {0, (h - gh) / 2, w, gh};
}

Vec2 Renderer::windowSize() const {
  SDL_Rect area = gameArea();
  return {float(area.w), float(area.h)};
}

void Renderer::Submit(DrawCommand command) {
#ifndef NDEBUG
  for (int i : command.indices) assert(i >= 0 && size_t(i) < command.vertices.size() && "index outside the vertices");
#endif
  if (command.vertices.empty()) return;
  pending_.push_back(std::move(command));
}

void Renderer::AppendSprites(Engine& engine, const Camera* camera, std::vector<DrawCommand>& out) {
  struct Entry {
    int layer, order;
    float depth;  // nearer the camera (smaller z) draws later
    const SpriteRenderer* sprite;
  };
  std::vector<Entry> sprites;
  for (SpriteRenderer* s : engine.FindObjectsOfType<SpriteRenderer>()) {
    if (!s->visible() || (camera && !camera->Sees(s->gameObject()))) continue;
    sprites.push_back({s->sortingLayer, s->sortingOrder, -s->transform().position().z, s});
  }
  std::stable_sort(sprites.begin(), sprites.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.layer, a.order, a.depth) < std::tie(b.layer, b.order, b.depth);
  });

  CameraView view = camera ? camera->view() : CameraView{{0, 0}, 5, windowSize()};
  int64_t index = 0;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const Entry& e = sprites[i];
    bool newGroup = i == 0 || e.layer != sprites[i - 1].layer || e.order != sprites[i - 1].order;
    index = newGroup ? 0 : std::min<int64_t>(index + 1, 0xFFFF);
    auto quad = e.sprite->ScreenQuad(view);
    DrawCommand c;
    c.texture = e.sprite->texture;
    c.vertices.assign(quad.begin(), quad.end());
    c.indices = {0, 1, 2, 0, 2, 3};
    c.sortKey = WorldSortKey(e.layer, e.order) + index;
    out.push_back(std::move(c));
  }
}

void Renderer::RenderCameraTargets(Engine& engine) {
  for (Camera* camera : engine.FindObjectsOfType<Camera>()) {
    if (!camera->targetTexture) continue;
    std::vector<DrawCommand> commands;
    AppendSprites(engine, camera, commands);
    for (CameraTargetSource* source : engine.FindSystems<CameraTargetSource>())
      source->AppendForTarget(*camera, commands);
    std::optional<Color> clear;
    if (camera->clearFlags == Camera::Clear::SolidColor) clear = camera->backgroundColor;
    DrawToTarget(*camera->targetTexture->texture(), std::move(commands), clear);
  }
}

void Renderer::OnRender() {
  if (!renderer_) {
    pending_.clear();
    return;
  }
  Engine& engine = Engine::Current();
  RenderCameraTargets(engine);
  Camera* camera = Camera::main();
  AppendSprites(engine, camera, pending_);
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.sortKey < b.sortKey; });
  lastBackground_ = camera ? camera->backgroundColor : Color::Black();
  drawCalls_ = DrawFrame(pending_, lastBackground_);
  SDL_RenderPresent(renderer_);
  lastFrame_ = std::move(pending_);
  pending_.clear();
  ++frames_;
}

void Renderer::DrawToTarget(const Texture& target, std::vector<DrawCommand> commands, std::optional<Color> clear) {
  SDL_Texture* native = renderer_ && target.isRenderTarget() ? target.native() : nullptr;
  if (!native) return;
  std::stable_sort(commands.begin(), commands.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.sortKey < b.sortKey; });
  SDL_SetRenderTarget(renderer_, native);
  SDL_RenderSetViewport(renderer_, nullptr);
  if (clear) {
    SDL_Color c = ToSdl(*clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  }
  DrawCommands(commands);
  SDL_SetRenderTarget(renderer_, nullptr);
}

int Renderer::DrawFrame(const std::vector<DrawCommand>& commands, Color background) {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect area = gameArea();
  SDL_RenderSetViewport(renderer_, &area);
  SDL_Color bg = ToSdl(background);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderFillRect(renderer_, nullptr);
  return DrawCommands(commands);
}

int Renderer::DrawCommands(const std::vector<DrawCommand>& commands) {
  int calls = DrawRange(commands, 0, commands.size(), true);
  SDL_RenderSetClipRect(renderer_, nullptr);
  return calls;
}

int Renderer::DrawRange(const std::vector<DrawCommand>& commands, size_t first, size_t end, bool masks) {
  int calls = 0;
  SDL_Texture* batchTexture = nullptr;
  std::optional<SDL_Rect> batchClip;
  batchVertices_.clear();
  batchIndices_.clear();
  for (size_t at = first; at < end; ++at) {
    const DrawCommand& c = commands[at];
    if (masks && c.mask) {
      size_t runEnd = at + 1;
      while (runEnd < end && commands[runEnd].mask == c.mask) ++runEnd;
      if (!batchVertices_.empty()) {
        DrawBatch(batchTexture, batchClip);
        ++calls;
      }
      calls += DrawMasked(commands, at, runEnd);
      at = runEnd - 1;
      continue;
    }
    // SDL reads an empty clip as "no clip"; an empty mask shows nothing.
    if (c.clip && (c.clip->w <= 0 || c.clip->h <= 0)) continue;
    SDL_Texture* texture = NativeOf(c.texture);
    if (!texture) continue;
    if (!batchVertices_.empty() && (texture != batchTexture || !SameClip(c.clip, batchClip))) {
      DrawBatch(batchTexture, batchClip);
      ++calls;
    }
    batchTexture = texture;
    batchClip = c.clip;
    const int base = int(batchVertices_.size());
    for (const Vertex& v : c.vertices)
      batchVertices_.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
    if (c.indices.empty()) {
      for (size_t i = 0; i + 2 < c.vertices.size(); i += 3)
        batchIndices_.insert(batchIndices_.end(), {base + int(i), base + int(i) + 1, base + int(i) + 2});
    } else {
      for (int i : c.indices) batchIndices_.push_back(base + i);
    }
  }
  if (!batchVertices_.empty()) {
    DrawBatch(batchTexture, batchClip);
    ++calls;
  }
  return calls;
}

SDL_Texture* Renderer::MaskScratch(int w, int h) {
  int tw = 0, th = 0;
  if (maskScratch_) SDL_QueryTexture(maskScratch_, nullptr, nullptr, &tw, &th);
  if (maskScratch_ && tw == w && th == h) return maskScratch_;
  if (maskScratch_) SDL_DestroyTexture(maskScratch_);
  maskScratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!maskScratch_) return nullptr;
  // What is drawn into a clear target is premultiplied: lay it on as such.
  SDL_BlendMode premultiplied =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  if (SDL_SetTextureBlendMode(maskScratch_, premultiplied) != 0) {
    SDL_DestroyTexture(maskScratch_);
    maskScratch_ = nullptr;
    return nullptr;
  }
  SDL_SetTextureScaleMode(maskScratch_, SDL_ScaleModeNearest);
  return maskScratch_;
}

int Renderer::DrawMasked(const std::vector<DrawCommand>& commands, size_t first, size_t end) {
  const DrawMask& mask = *commands[first].mask;
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_Texture* scratch = viewport.w > 0 && viewport.h > 0 ? MaskScratch(viewport.w, viewport.h) : nullptr;
  SDL_Texture* shape = NativeOf(mask.texture);
  // Keeps what is drawn in proportion to the mask's alpha (colour and alpha alike).
  const SDL_BlendMode keepByAlpha =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  if (!scratch || !shape || SDL_SetTextureBlendMode(shape, keepByAlpha) != 0) {
    if (!std::exchange(warnedNoMasks_, true))
      Log::Warning("picture masks need blending the \"" + backend_ + "\" renderer lacks; drawing unmasked");
    if (shape) SDL_SetTextureBlendMode(shape, SDL_BLENDMODE_BLEND);
    return DrawRange(commands, first, end, false);
  }
  std::vector<SDL_Vertex> outline;
  outline.reserve(mask.vertices.size());
  for (const Vertex& v : mask.vertices)
    outline.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});

  SDL_SetRenderTarget(renderer_, scratch);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  int calls = DrawRange(commands, first, end, false);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderGeometry(renderer_, shape, outline.data(), int(outline.size()), mask.indices.data(),
                     int(mask.indices.size()));
  SDL_SetTextureBlendMode(shape, SDL_BLENDMODE_BLEND);

  SDL_SetRenderTarget(renderer_, previous);
  SDL_RenderSetViewport(renderer_, &viewport);
  // Back through the mask's own triangles, pixel for pixel.
  for (SDL_Vertex& v : outline) {
    v.color = {255, 255, 255, 255};
    v.tex_coord = {v.position.x / float(viewport.w), v.position.y / float(viewport.h)};
  }
  SDL_RenderGeometry(renderer_, scratch, outline.data(), int(outline.size()), mask.indices.data(),
                     int(mask.indices.size()));
  return calls + 2;
}

void Renderer::DrawBatch(SDL_Texture* texture, const std::optional<SDL_Rect>& clip) {
  SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
  SDL_RenderGeometry(renderer_, texture, batchVertices_.data(), int(batchVertices_.size()), batchIndices_.data(),
                     int(batchIndices_.size()));
  batchVertices_.clear();
  batchIndices_.clear();
}

Pixels Renderer::CaptureLastFrame() {
  if (!renderer_ || frames_ == 0) return {};
  DrawFrame(lastFrame_, lastBackground_);
  SDL_Rect area = gameArea();
  Pixels out{area.w, area.h, std::vector<uint8_t>(size_t(area.w) * area.h * 4)};
  // With the viewport on the game area, a null rectangle reads exactly it.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), area.w * 4) != 0) {
    Log::Warning(std::string("cannot read the frame back: ") + SDL_GetError());
    return {};
  }
  return out;
}

bool Renderer::SaveScreenshot(const std::string& pngPath) {
  Pixels frame = CaptureLastFrame();
  if (frame.empty()) {
    Log::Warning("no frame to save as \"" + pngPath + "\"");
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.rgba.data(), frame.width, frame.height, 32,
                                                            frame.width * 4, SDL_PIXELFORMAT_RGBA32);
  bool saved = surface && IMG_SavePNG(surface, pngPath.c_str()) == 0;
  if (!saved) Log::Warning("cannot save the screenshot \"" + pngPath + "\": " + SDL_GetError());
  SDL_FreeSurface(surface);
  return saved;
}

int Renderer::refreshRate() const {
  if (!window_) return 30;
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 30;
  return mode.refresh_rate;
}

bool Renderer::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Renderer::ToggleFullscreen() {
  if (!window_ || settings_.headless) return;
  if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
}

Vec2 ScreenSize() {
  Renderer* r = Renderer::Current();
  return r && r->ok() ? r->windowSize() : kReferenceSize;
}

}  // namespace engine
