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

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
  return a.texture == b.texture && SameClip(a.clip, b.clip) && a.indices == b.indices &&
         a.vertices.size() == b.vertices.size() &&
         std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)) == 0;
}

bool FullAlpha(Color c) { return Channel(c.a) == 255; }

// Nothing see-through: an opaque picture (or plain colour) at full alpha.
bool Opaque(const DrawCommand& c) {
  if (c.texture && !c.texture->opaque()) return false;
  return std::all_of(c.vertices.begin(), c.vertices.end(), [](const Vertex& v) { return FullAlpha(v.color); });
}

struct Box {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
};

Box BoxOf(const std::vector<Vertex>& vertices) {
  Box b;
  for (const Vertex& v : vertices) {
    b.x0 = std::min(b.x0, v.position.x), b.y0 = std::min(b.y0, v.position.y);
    b.x1 = std::max(b.x1, v.position.x), b.y1 = std::max(b.y1, v.position.y);
  }
  return b;
}

// Shows nothing: fully transparent, or nowhere inside the target and its clip.
bool ShowsNothing(const DrawCommand& c, Vec2 size) {
  if (c.clip && (c.clip->w <= 0 || c.clip->h <= 0)) return true;  // SDL reads an empty clip as "no clip"
  if (std::none_of(c.vertices.begin(), c.vertices.end(), [](const Vertex& v) { return Channel(v.color.a) > 0; }))
    return true;
  Box b = BoxOf(c.vertices);
  float x0 = 0, y0 = 0, x1 = size.x, y1 = size.y;
  if (c.clip) {
    x0 = std::max(x0, float(c.clip->x)), y0 = std::max(y0, float(c.clip->y));
    x1 = std::min(x1, float(c.clip->x + c.clip->w)), y1 = std::min(y1, float(c.clip->y + c.clip->h));
  }
  return b.x1 <= x0 || b.x0 >= x1 || b.y1 <= y0 || b.y0 >= y1;
}

// An opaque axis-aligned rectangle over the whole target, unclipped.
bool CoversTarget(const DrawCommand& c, Vec2 size) {
  if (c.clip || c.vertices.size() != 4 || !Opaque(c)) return false;
  Box b = BoxOf(c.vertices);
  if (b.x0 > 0 || b.y0 > 0 || b.x1 < size.x || b.y1 < size.y) return false;
  for (const Vertex& v : c.vertices)
    if ((v.position.x != b.x0 && v.position.x != b.x1) || (v.position.y != b.y0 && v.position.y != b.y1)) return false;
  if (c.indices.size() != 6) return false;
  // A triangle over three of the four corners leaves out the fourth; two
  // triangles fill the rectangle when they leave out opposite corners.
  int missing[2];
  for (int t = 0; t < 2; ++t) {
    const int* i = &c.indices[size_t(t) * 3];
    if (i[0] == i[1] || i[1] == i[2] || i[0] == i[2]) return false;
    missing[t] = 6 - (i[0] + i[1] + i[2]);
  }
  const Vec2 p = c.vertices[size_t(missing[0])].position, q = c.vertices[size_t(missing[1])].position;
  return p.x != q.x && p.y != q.y;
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
  if (renderer_ && !settings_.headless) SDL_DelEventWatch(&Renderer::OnWindowEvent, this);
  pending_.clear();
  lastFrame_.clear();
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
  // llvmpipe queues frames faster than its threads finish them, and each one
  // holds memory: a headless run waits for every frame to be drawn.
  if (settings_.headless && backend_.rfind("opengl", 0) == 0)
    glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  if (!settings_.headless) SDL_AddEventWatch(&Renderer::OnWindowEvent, this);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

int Renderer::OnWindowEvent(void* self, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      static_cast<Renderer*>(self)->redraw_ = true;
      break;
    default:
      break;
  }
  return 0;
}

void Renderer::WaitUntilDrawn() {
  if (glFinish_) glFinish_();
}

SDL_Rect Renderer::gameArea() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) return {0, 0, w, h};
  float aspect = float(w) / float(h);
  if (settings_.maxAspect > 0 && aspect > settings_.maxAspect) {
    int gw = std::max(1, int(std::lround(h * settings_.maxAspect)));
    return {(w - gw) / 2, 0, gw, h};
  }
  if (settings_.minAspect > 0 && aspect < settings_.minAspect) {
    int gh = std::max(1, int(std::lround(w / settings_.minAspect)));
    return {0, (h - gh) / 2, w, gh};
  }
  return {0, 0, w, h};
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
    std::optional<Color> clear;
    if (camera->clearFlags == Camera::Clear::SolidColor) clear = camera->backgroundColor;
    if (commands.empty() && !clear) continue;  // nothing drawn, the picture stays as it is
    DrawToTarget(*camera->targetTexture->texture(), std::move(commands), clear);
  }
}

bool Renderer::FrameUnchanged(Color background) const {
  SDL_Rect area = gameArea();
  if (redraw_ || frames_ == 0 || Texture::ContentChanges() != lastTextureChanges_) return false;
  SDL_Color now = ToSdl(background), before = ToSdl(lastBackground_);
  if (now.r != before.r || now.g != before.g || now.b != before.b) return false;
  if (area.x != lastArea_.x || area.y != lastArea_.y || area.w != lastArea_.w || area.h != lastArea_.h) return false;
  return std::equal(pending_.begin(), pending_.end(), lastFrame_.begin(), lastFrame_.end(), SameCommand);
}

void Renderer::OnRender() {
  if (!renderer_) {
    pending_.clear();
    return;
  }
  Engine& engine = Engine::Current();
  RenderCameraTargets(engine);  // drawing there counts as a texture change
  Camera* camera = Camera::main();
  AppendSprites(engine, camera, pending_);
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.sortKey < b.sortKey; });
  Color background = camera ? camera->backgroundColor : Color::Black();
  if (FrameUnchanged(background)) {
    pending_.clear();
    ++unchanged_;
    return;
  }
  lastBackground_ = background;
  lastArea_ = gameArea();
  lastTextureChanges_ = Texture::ContentChanges();
  redraw_ = false;
  drawCalls_ = DrawFrame(pending_, lastBackground_);
  SDL_RenderPresent(renderer_);
  WaitUntilDrawn();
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
  DrawCommands(commands, {float(target.width()), float(target.height())});
  SDL_SetRenderTarget(renderer_, nullptr);
  Texture::NoteContentChange();
}

int Renderer::DrawFrame(const std::vector<DrawCommand>& commands, Color background) {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Rect area = gameArea();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  bool bars = area.x != 0 || area.y != 0 || area.w != w || area.h != h;
  SDL_Color bg = ToSdl(background);
  if (bars)
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  else
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderSetViewport(renderer_, &area);
  const Vec2 size{float(area.w), float(area.h)};
  bool covered = std::any_of(commands.begin(), commands.end(), [&](const DrawCommand& c) { return CoversTarget(c, size); });
  if (bars && !covered) {
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, nullptr);
  }
  return DrawCommands(commands, size);
}

int Renderer::DrawCommands(const std::vector<DrawCommand>& commands, Vec2 size) {
  size_t first = 0;
  for (size_t i = commands.size(); i-- > 0;)
    if (CoversTarget(commands[i], size)) {
      first = i;
      break;
    }
  int calls = 0;
  commandsDrawn_ = 0;
  SDL_Texture* batchTexture = nullptr;
  std::optional<SDL_Rect> batchClip;
  bool batchBlend = true;
  batchVertices_.clear();
  batchIndices_.clear();
  for (size_t k = first; k < commands.size(); ++k) {
    const DrawCommand& c = commands[k];
    if (ShowsNothing(c, size)) continue;
    SDL_Texture* texture = NativeOf(c.texture);
    if (!texture) continue;
    bool blend = !Opaque(c);
    if (!batchVertices_.empty() && (texture != batchTexture || blend != batchBlend || !SameClip(c.clip, batchClip))) {
      DrawBatch(batchTexture, batchClip, batchBlend);
      ++calls;
    }
    ++commandsDrawn_;
    batchTexture = texture;
    batchClip = c.clip;
    batchBlend = blend;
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
    DrawBatch(batchTexture, batchClip, batchBlend);
    ++calls;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  return calls;
}

void Renderer::DrawBatch(SDL_Texture* texture, const std::optional<SDL_Rect>& clip, bool blend) {
  SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
  SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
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
