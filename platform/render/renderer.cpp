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
#include <unordered_map>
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

Texture::Source SourceOf(const std::shared_ptr<Texture>& texture) {
  return (texture ? texture : Texture::White())->source();
}

// A vertex for SDL, its uv moved into the picture's piece when drawn from an atlas page.
SDL_Vertex ToSdl(const Vertex& v, const Texture::Source& source) {
  SDL_FPoint uv{v.uv.x, v.uv.y};
  if (source.onPage) {
    const Rect& r = source.uv;
    uv = {r.x + Clamp01(v.uv.x) * r.width, r.y + Clamp01(v.uv.y) * r.height};
  }
  return {{v.position.x, v.position.y}, ToSdl(v.color), uv};
}

// Small pictures go onto their atlas pages before a frame draws from any page.
void PlaceOnAtlas(const std::vector<DrawCommand>& commands) {
  for (const DrawCommand& c : commands) {
    if (c.texture) c.texture->PlaceOnAtlas();
    if (c.mask && c.mask->texture) c.mask->texture->PlaceOnAtlas();
  }
}

bool FullAlpha(Color c) { return Channel(c.a) == 255; }

// Nothing see-through: an opaque picture (or plain colour) at full alpha.
bool Opaque(const DrawCommand& c) {
  if (c.mask || (c.texture && !c.texture->opaque())) return false;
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

SDL_Rect IntersectRects(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (!SDL_IntersectRect(&a, &b, &out)) return {a.x, a.y, 0, 0};
  return out;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// The pixels a command may touch, inside its clip.
SDL_Rect Footprint(const DrawCommand& c) {
  Box b = BoxOf(c.vertices);
  // One pixel of margin for edges that round outwards.
  int x0 = int(std::floor(b.x0)) - 1, y0 = int(std::floor(b.y0)) - 1;
  SDL_Rect r{x0, y0, int(std::ceil(b.x1)) + 1 - x0, int(std::ceil(b.y1)) + 1 - y0};
  return c.clip ? IntersectRects(r, *c.clip) : r;
}

// Shows nothing in `region`: fully transparent, or nowhere inside it and its clip.
bool ShowsNothing(const DrawCommand& c, const SDL_Rect& region) {
  if (c.clip && (c.clip->w <= 0 || c.clip->h <= 0)) return true;  // SDL reads an empty clip as "no clip"
  if (std::none_of(c.vertices.begin(), c.vertices.end(), [](const Vertex& v) { return Channel(v.color.a) > 0; }))
    return true;
  SDL_Rect r = IntersectRects(Footprint(c), region);
  return r.w <= 0 || r.h <= 0;
}

// An opaque axis-aligned rectangle over the whole of `region`, not clipped inside it.
bool Covers(const DrawCommand& c, const SDL_Rect& region) {
  if ((c.clip && !Contains(*c.clip, region)) || c.vertices.size() != 4 || !Opaque(c)) return false;
  Box b = BoxOf(c.vertices);
  if (b.x0 > float(region.x) || b.y0 > float(region.y) || b.x1 < float(region.x + region.w) ||
      b.y1 < float(region.y + region.h))
    return false;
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

bool SameMask(const DrawMask* a, const DrawMask* b) {
  if (!a || !b) return a == b;
  return a->texture == b->texture && a->indices == b->indices && a->vertices.size() == b->vertices.size() &&
         std::memcmp(a->vertices.data(), b->vertices.data(), a->vertices.size() * sizeof(Vertex)) == 0;
}

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
  return a.texture == b.texture && SameClip(a.clip, b.clip) && SameMask(a.mask.get(), b.mask.get()) &&
         a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
         std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)) == 0;
}

uint64_t HashOf(const DrawCommand& c) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  auto mixWord = [&h](uint64_t w) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
  };
  auto mix = [&](const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t w = 0;
    for (; bytes >= 8; bytes -= 8, p += 8) {
      std::memcpy(&w, p, 8);
      mixWord(w);
    }
    w = 0;
    std::memcpy(&w, p, bytes);
    mixWord(w ^ bytes);
  };
  mixWord(reinterpret_cast<uintptr_t>(c.texture.get()));
  if (c.clip) mix(&*c.clip, sizeof(SDL_Rect));
  mix(c.vertices.data(), c.vertices.size() * sizeof(Vertex));
  mix(c.indices.data(), c.indices.size() * sizeof(int));
  if (c.mask) {  // masks are made anew each frame: their shape counts, not their address
    mixWord(reinterpret_cast<uintptr_t>(c.mask->texture.get()));
    mix(c.mask->vertices.data(), c.mask->vertices.size() * sizeof(Vertex));
    mix(c.mask->indices.data(), c.mask->indices.size() * sizeof(int));
  }
  return h;
}

// Adds `r` to the regions, joining it with any it overlaps; past a handful
// of regions they all become one.
void AddRegion(std::vector<SDL_Rect>& regions, SDL_Rect r) {
  if (r.w <= 0 || r.h <= 0) return;
  for (size_t i = 0; i < regions.size();) {
    if (SDL_HasIntersection(&regions[i], &r)) {
      SDL_UnionRect(&regions[i], &r, &r);
      regions.erase(regions.begin() + long(i));
      i = 0;
    } else {
      ++i;
    }
  }
  regions.push_back(r);
  constexpr size_t kMostRegions = 8;
  if (regions.size() > kMostRegions) {
    for (size_t i = 1; i < regions.size(); ++i) SDL_UnionRect(&regions[0], &regions[i], &regions[0]);
    regions.resize(1);
  }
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
  if (maskScratch_) SDL_DestroyTexture(maskScratch_);
  if (frame_) SDL_DestroyTexture(frame_);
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
#if defined(__EMSCRIPTEN__)
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");  // WebGL
#else
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
#endif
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
  keepsBackBuffer_ = !settings_.frameInTexture && (backend_ == "software" || RasterisesOnTheCpu());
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

// Mesa's CPU rasterisers keep the back buffer in plain memory that stays as
// drawn across presents (the headless pbuffer is single-buffered; the X11
// software path copies it to the window): changed regions are drawn straight
// into it. Graphics cards swap buffers whose contents are then unknown, so
// there the frame is kept in a texture and copied, which costs them little.
bool Renderer::RasterisesOnTheCpu() const {
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  std::string_view text = name ? reinterpret_cast<const char*>(name) : "";
  return text.find("llvmpipe") != std::string_view::npos || text.find("softpipe") != std::string_view::npos;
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

void Renderer::AppendSprites(const Camera* camera, std::vector<DrawCommand>& out) {
  struct Entry {
    int layer, order;
    float depth;  // nearer the camera (smaller z) draws later
    const SpriteRenderer* sprite;
  };
  std::vector<Entry> sprites;
  for (SpriteRenderer* s : SpriteRenderer::Active()) {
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

void Renderer::RenderCameraTargets() {
  for (Camera* camera : Camera::Active()) {
    if (!camera->targetTexture) continue;
    std::vector<DrawCommand> commands;
    AppendSprites(camera, commands);
    for (CameraTargetSource* source : Engine::Current().FindSystems<CameraTargetSource>())
      source->AppendForTarget(*camera, commands);
    std::optional<Color> clear;
    if (camera->clearFlags == Camera::Clear::SolidColor) clear = camera->backgroundColor;
    if (commands.empty() && !clear) continue;  // nothing drawn, the picture stays as it is
    DrawToTarget(*camera->targetTexture->texture(), std::move(commands), clear);
  }
}

std::vector<SDL_Rect> Renderer::Damage(Color background) const {
  SDL_Rect area = gameArea();
  const SDL_Rect whole{0, 0, area.w, area.h};
  SDL_Color now = ToSdl(background), before = ToSdl(lastBackground_);
  bool sameBackground = now.r == before.r && now.g == before.g && now.b == before.b;
  if (redraw_ || frames_ == 0 || (!keepsBackBuffer_ && !frame_) || Texture::ContentChanges() != lastTextureChanges_ ||
      !sameBackground || area.w != lastArea_.w || area.h != lastArea_.h)
    return {whole};
  if (std::equal(pending_.begin(), pending_.end(), lastFrame_.begin(), lastFrame_.end(), SameCommand)) return {};
  // Commands only in one of the two frames are what changed; the ones in both
  // must keep their order, or what overlaps them may have changed too.
  std::unordered_map<uint64_t, int> before_, after_;
  std::vector<uint64_t> oldHashes, newHashes;
  for (const DrawCommand& c : lastFrame_) ++before_[oldHashes.emplace_back(HashOf(c))];
  for (const DrawCommand& c : pending_) ++after_[newHashes.emplace_back(HashOf(c))];
  std::vector<SDL_Rect> regions;
  std::vector<uint64_t> keptOld, keptNew;
  auto sort = [&](const std::vector<DrawCommand>& frame, const std::vector<uint64_t>& hashes,
                  std::unordered_map<uint64_t, int>& other, std::vector<uint64_t>& kept) {
    for (size_t i = 0; i < frame.size(); ++i) {
      auto it = other.find(hashes[i]);
      if (it != other.end() && it->second > 0) {
        --it->second;
        kept.push_back(hashes[i]);
      } else if (!ShowsNothing(frame[i], whole)) {
        AddRegion(regions, IntersectRects(Footprint(frame[i]), whole));
      }
    }
  };
  sort(lastFrame_, oldHashes, after_, keptOld);
  sort(pending_, newHashes, before_, keptNew);
  if (keptOld != keptNew) return {whole};
  return regions;
}

void Renderer::OnRender() {
  if (!renderer_) {
    pending_.clear();
    return;
  }
  RenderCameraTargets();  // drawing there counts as a texture change
  Camera* camera = Camera::main();
  AppendSprites(camera, pending_);
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.sortKey < b.sortKey; });
  Color background = camera ? camera->backgroundColor : Color::Black();
  std::vector<SDL_Rect> damage = Damage(background);
  redrawnShare_ = 0;
  if (damage.empty()) {
    pending_.clear();
    ++unchanged_;
    return;
  }
  const SDL_Rect area = gameArea();
  for (const SDL_Rect& r : damage)
    redrawnShare_ += float(r.w) * float(r.h) / std::max(1.0f, float(area.w) * float(area.h));
  lastBackground_ = background;
  lastArea_ = gameArea();
  lastTextureChanges_ = Texture::ContentChanges();
  redraw_ = false;
  drawCalls_ = DrawFrame(pending_, background, damage);
  Present();
  lastFrame_ = std::move(pending_);
  pending_.clear();
  ++frames_;
}

void Renderer::DrawToTarget(const Texture& target, std::vector<DrawCommand> commands, std::optional<Color> clear) {
  SDL_Texture* native = renderer_ && target.isRenderTarget() ? target.native() : nullptr;
  if (!native) return;
  std::stable_sort(commands.begin(), commands.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.sortKey < b.sortKey; });
  PlaceOnAtlas(commands);
  SDL_SetRenderTarget(renderer_, native);
  SDL_RenderSetViewport(renderer_, nullptr);
  if (clear) {
    SDL_Color c = ToSdl(*clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  }
  DrawCommands(commands, {0, 0, target.width(), target.height()});
  SDL_SetRenderTarget(renderer_, nullptr);
  Texture::NoteContentChange();
}

bool Renderer::EnsureFrameTexture(int w, int h) {
  int fw = 0, fh = 0;
  if (frame_ && SDL_QueryTexture(frame_, nullptr, nullptr, &fw, &fh) == 0 && fw == w && fh == h) return true;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, std::max(w, 1), std::max(h, 1));
  if (!frame_) {
    Log::Warning(std::string("cannot make the frame texture: ") + SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  return true;
}

int Renderer::DrawFrame(const std::vector<DrawCommand>& commands, Color background,
                        const std::vector<SDL_Rect>& regions) {
  PlaceOnAtlas(commands);
  SDL_Rect area = gameArea();
  if (keepsBackBuffer_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    bool whole = regions.size() == 1 && regions[0].w >= area.w && regions[0].h >= area.h;
    if (whole) {  // the bars too
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderSetViewport(renderer_, &area);
  } else {
    if (!EnsureFrameTexture(area.w, area.h)) return 0;
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetViewport(renderer_, nullptr);
  }
  SDL_Color bg = ToSdl(background);
  int calls = 0;
  commandsDrawn_ = 0;
  for (const SDL_Rect& region : regions) {
    bool covered =
        std::any_of(commands.begin(), commands.end(), [&](const DrawCommand& c) { return Covers(c, region); });
    if (!covered) {
      SDL_RenderSetClipRect(renderer_, &region);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
      SDL_RenderFillRect(renderer_, &region);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    calls += DrawCommands(commands, region);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!keepsBackBuffer_) SDL_SetRenderTarget(renderer_, nullptr);
  return calls;
}

void Renderer::Present() {
  if (!keepsBackBuffer_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect area = gameArea();
    SDL_RenderCopy(renderer_, frame_, nullptr, &area);
  }
  SDL_RenderPresent(renderer_);
  WaitUntilDrawn();
}

int Renderer::DrawCommands(const std::vector<DrawCommand>& commands, const SDL_Rect& region) {
  size_t first = 0;
  for (size_t i = commands.size(); i-- > 0;)
    if (Covers(commands[i], region)) {
      first = i;
      break;
    }
  int calls = DrawRange(commands, first, commands.size(), region, true);
  SDL_RenderSetClipRect(renderer_, nullptr);
  return calls;
}

int Renderer::DrawRange(const std::vector<DrawCommand>& commands, size_t first, size_t end, const SDL_Rect& region,
                        bool masks) {
  int calls = 0;
  SDL_Texture* batchTexture = nullptr;
  std::optional<SDL_Rect> batchClip;
  bool batchBlend = true;
  batchVertices_.clear();
  batchIndices_.clear();
  for (size_t at = first; at < end; ++at) {
    const DrawCommand& c = commands[at];
    if (masks && c.mask) {
      size_t runEnd = at + 1;
      while (runEnd < end && commands[runEnd].mask == c.mask) ++runEnd;
      if (!batchVertices_.empty()) {
        DrawBatch(batchTexture, batchClip, batchBlend);
        ++calls;
      }
      calls += DrawMasked(commands, at, runEnd, region);
      at = runEnd - 1;
      continue;
    }
    if (ShowsNothing(c, region)) continue;
    // Plain colour is drawn untextured: a CPU rasteriser samples even a 1 x 1 picture at every pixel.
    const Texture::Source source = c.texture ? c.texture->source() : Texture::Source{};
    SDL_Texture* texture = source.native;
    if (c.texture && !texture) continue;
    bool blend = !Opaque(c);
    std::optional<SDL_Rect> clip = c.clip ? IntersectRects(*c.clip, region) : region;
    if (!batchVertices_.empty() && (texture != batchTexture || blend != batchBlend || !SameClip(clip, batchClip))) {
      DrawBatch(batchTexture, batchClip, batchBlend);
      ++calls;
    }
    ++commandsDrawn_;
    batchTexture = texture;
    batchClip = clip;
    batchBlend = blend;
    const int base = int(batchVertices_.size());
    for (const Vertex& v : c.vertices) batchVertices_.push_back(ToSdl(v, source));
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

int Renderer::DrawMasked(const std::vector<DrawCommand>& commands, size_t first, size_t end, const SDL_Rect& region) {
  const DrawMask& mask = *commands[first].mask;
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_Texture* scratch = viewport.w > 0 && viewport.h > 0 ? MaskScratch(viewport.w, viewport.h) : nullptr;
  const Texture::Source shapeSource = SourceOf(mask.texture);
  SDL_Texture* shape = shapeSource.native;
  // Keeps what is drawn in proportion to the mask's alpha (colour and alpha alike).
  const SDL_BlendMode keepByAlpha =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  if (!scratch || !shape || SDL_SetTextureBlendMode(shape, keepByAlpha) != 0) {
    if (!std::exchange(warnedNoMasks_, true))
      Log::Warning("picture masks need blending the \"" + backend_ + "\" renderer lacks; drawing unmasked");
    if (shape) SDL_SetTextureBlendMode(shape, SDL_BLENDMODE_BLEND);
    return DrawRange(commands, first, end, region, false);
  }
  std::vector<SDL_Vertex> outline;
  outline.reserve(mask.vertices.size());
  for (const Vertex& v : mask.vertices) outline.push_back(ToSdl(v, shapeSource));

  SDL_SetRenderTarget(renderer_, scratch);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  int calls = DrawRange(commands, first, end, region, false);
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

void Renderer::DrawBatch(SDL_Texture* texture, const std::optional<SDL_Rect>& clip, bool blend) {
  SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
  const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (texture)
    SDL_SetTextureBlendMode(texture, mode);
  else
    SDL_SetRenderDrawBlendMode(renderer_, mode);  // what untextured geometry blends by
  SDL_RenderGeometry(renderer_, texture, batchVertices_.data(), int(batchVertices_.size()), batchIndices_.data(),
                     int(batchIndices_.size()));
  if (!texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  batchVertices_.clear();
  batchIndices_.clear();
}

Pixels Renderer::CaptureLastFrame() {
  if (!renderer_ || frames_ == 0) return {};
  SDL_Rect area = gameArea();
  int w = area.w, h = area.h;
  if (keepsBackBuffer_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, &area);  // a null rectangle reads exactly the game area
  } else if (!frame_ || SDL_QueryTexture(frame_, nullptr, nullptr, &w, &h) != 0) {
    return {};
  } else {
    SDL_SetRenderTarget(renderer_, frame_);
  }
  Pixels out{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (read != 0) {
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
