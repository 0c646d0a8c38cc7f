/*
 * Turns queued draw commands into a picture in the window, redrawing only what changed. Submit
 * gathers commands in pending_; OnRender first fills the cameras' render targets, then adds the
 * world's sprites, sorts by key and asks Damage which regions differ from lastFrame_. DrawFrame
 * repaints those regions through DrawRange, which merges neighbours into batches, and Present
 * shows the result. The picture survives between frames either in the back buffer or in frame_,
 * and the saved commands, shapes, background and area must describe that same picture, or the next
 * comparison goes wrong.
 */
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
  // Getting one of these drivers is fine when SDL_VIDEODRIVER names it: asking for "dummy" and
  // getting "dummy" returns false, getting "offscreen" without asking returns true.
  if (driver != "offscreen" && driver != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !(asked && driver == asked);
}

// Clamps before scaling, since a value above 1 would not fit the byte. 0.5 gives 127.5, which
// rounds to 128.
uint8_t Channel(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

Texture::Source SourceOf(const std::shared_ptr<Texture>& texture) {
  return (texture ? texture : Texture::White())->source();
}

// A vertex for SDL, its uv moved into the picture's piece when drawn from an atlas page.
SDL_Vertex ToSdl(const Vertex& v, const Texture::Source& source) {
  SDL_FPoint uv{v.uv.x, v.uv.y};
  if (source.onPage) {
    const Rect& r = source.uv;
    // The clamp keeps sampling inside this picture's piece, because its neighbours on the page
    // belong to other pictures. With a piece at x 0.25 of width 0.125, u 0.5 becomes 0.3125.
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

// Sorts by key, equal keys in submission order: what sorts is keys and
// positions, not the commands (already sorted, as most frames are, costs one pass).
void SortByKey(std::vector<DrawCommand>& commands, std::vector<std::pair<int64_t, uint32_t>>& order,
               std::vector<DrawCommand>& scratch) {
  auto byKey = [](const DrawCommand& a, const DrawCommand& b) { return a.sortKey < b.sortKey; };
  if (std::is_sorted(commands.begin(), commands.end(), byKey)) return;
  order.clear();
  for (size_t i = 0; i < commands.size(); ++i) order.emplace_back(commands[i].sortKey, uint32_t(i));
  // The position is the second half of each pair, so equal keys keep submission order though
  // std::sort is not stable. Keys 5, 3, 5 sort to (3,1), (5,0), (5,2).
  std::sort(order.begin(), order.end());
  scratch.clear();
  scratch.reserve(commands.size());
  for (const auto& [key, at] : order) scratch.push_back(std::move(commands[at]));
  // After the swap scratch holds the moved-from commands. Clearing it drops them but keeps the
  // storage for the next sort.
  commands.swap(scratch);
  scratch.clear();
}

// The last command at or under which nothing shows in `region`, or `shapes.size()` when none covers it.
size_t TopCover(const std::vector<CommandShape>& shapes, const SDL_Rect& region) {
  // Searches from the top down, so the first hit is the highest cover and hides the most commands
  // below it.
  for (size_t i = shapes.size(); i-- > 0;)
    if (Covers(shapes[i], region)) return i;
  return shapes.size();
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
        // RTLD_NOLOAD finds a library that is already loaded instead of loading one, and
        // RTLD_NODELETE then pins it. The handle is never closed. Returning 0 lets the walk go on
        // to the next library.
        if (gl) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace

// A failed start leaves the object alive with null handles. It stays in the live list, so
// Current() can return a renderer whose ok() is false and callers have to test both.
Renderer::Renderer(WindowSettings settings) : settings_(std::move(settings)) {
  LiveRenderers().push_back(this);
  if (!Open()) {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // The null handles and the cleared flag keep the destructor from releasing the same things
    // again; SDL counts subsystem starts, so a second quit would take away someone else's.
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
  }
}

// Tears down in reverse order of creation: textures before the native renderer, the renderer
// before its window, the video subsystem last.
Renderer::~Renderer() {
  // The watch holds a pointer to this object, so it goes first, before window events from the
  // teardown can reach it. The condition matches the one under which it was added.
  if (renderer_ && !settings_.headless) SDL_DelEventWatch(&Renderer::OnWindowEvent, this);
  // Commands share ownership of their textures; these references are let go while the native
  // renderer still exists.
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
  // The override is needed for a set SDL_VIDEODRIVER not to win over headless mode. The hint is
  // reset right after the start, so a later windowed renderer in the same process chooses its
  // driver freely.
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
  // SDL reads this hint when a texture is created, so it is set before any texture of this
  // renderer is made. The frame and mask textures choose nearest sampling for themselves.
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

// Tries OpenGL unless software was asked for, then falls back to software. The driver hint is set
// just around each creation so it does not leak into other renderers.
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
  // Decided after the renderer exists, because RasterisesOnTheCpu asks the GL context that
  // creating it made current.
  keepsBackBuffer_ = !settings_.frameInTexture && (backend_ == "software" || RasterisesOnTheCpu());
  // Added once nothing can fail any more; the constructor's cleanup after a failed Open does not
  // remove a watch.
  if (!settings_.headless) SDL_AddEventWatch(&Renderer::OnWindowEvent, this);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

// Runs as SDL queues events, apart from the game's own event loop. It only raises a flag and
// leaves the drawing to the next OnRender. SDL ignores what a watch returns.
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

// Narrows a window that is too wide and shortens one that is too tall, centring the area. With
// limits 0.45 and 0.75, a 1000 x 1000 window gives 750 x 1000 at x 125, and 400 x 1000 gives 400 x
// 889 at y 55. SDL reports the size of a bound render target instead of the window's, so ask while
// the window is the target.
SDL_Rect Renderer::gameArea() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Returns before the division by the height when there is no renderer or the window has no size.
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
  // A command without vertices can show nothing, so it is kept out of sorting and comparing.
  if (command.vertices.empty()) return;
  pending_.push_back(std::move(command));
}

// Adds one quad for each visible sprite the camera sees, or for each visible sprite when camera is
// null. Sprites are ordered by layer, then order, then depth; full ties keep the order of
// Active().
void Renderer::AppendSprites(const Camera* camera, std::vector<DrawCommand>& out) {
  struct Entry {
    int layer, order;
    float depth;  // nearer the camera (smaller z) draws later
    const SpriteRenderer* sprite;
  };
  std::vector<Entry> sprites;
  for (SpriteRenderer* s : SpriteRenderer::Active()) {
    if (!s->visible() || (camera && !camera->Sees(s->gameObject()))) continue;
    // Negating z makes the farther sprite sort first: z 5 becomes -5 and is drawn before z 1,
    // which becomes -1.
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
    // The index fills the low 16 bits of the key, below the order. Capping it at 65535 stops a
    // huge group from spilling into the next order; sprites past the cap share a key and keep the
    // order they were appended in.
    index = newGroup ? 0 : std::min<int64_t>(index + 1, 0xFFFF);
    auto quad = e.sprite->ScreenQuad(view);
    DrawCommand c;
    c.texture = e.sprite->texture;
    c.vertices.assign(quad.begin(), quad.end());
    c.indices = {0, 1, 2, 0, 2, 3};
    // Layer 1, order 2, third sprite of its group: 4294967296 + 131072 + 2.
    c.sortKey = WorldSortKey(e.layer, e.order) + index;
    out.push_back(std::move(c));
  }
}

// Renders each active camera that has a target texture. Sprites and the other sources land in one
// list, which DrawToTarget sorts, so the order of the sources matters only between equal keys.
void Renderer::RenderCameraTargets() {
  for (Camera* camera : Camera::Active()) {
    if (!camera->targetTexture) continue;
    std::vector<DrawCommand> commands;
    AppendSprites(camera, commands);
    for (CameraTargetSource* source : Engine::Current().FindSystems<CameraTargetSource>())
      source->AppendForTarget(*camera, commands);
    // An empty value means no clearing, so what is new is painted over the old picture. A camera
    // that clears still draws when it sees nothing.
    std::optional<Color> clear;
    if (camera->clearFlags == Camera::Clear::SolidColor) clear = camera->backgroundColor;
    if (commands.empty() && !clear) continue;  // nothing drawn, the picture stays as it is
    DrawToTarget(*camera->targetTexture->texture(), std::move(commands), clear);
  }
}

// Compares cheap facts first and returns the whole area when one of them rules out a partial
// redraw. Otherwise the commands are compared with the last drawn ones.
std::vector<SDL_Rect> Renderer::Damage(Color background) {
  SDL_Rect area = gameArea();
  const SDL_Rect whole{0, 0, area.w, area.h};
  SDL_Color now = ToSdl(background), before = ToSdl(lastBackground_);
  // Compares the rounded bytes, so a colour change too small to show costs nothing. Alpha is left
  // out because the background is filled as opaque.
  bool sameBackground = now.r == before.r && now.g == before.g && now.b == before.b;
  if (redraw_ || frames_ == 0 || (!keepsBackBuffer_ && !frame_) || Texture::ContentChanges() != lastTextureChanges_ ||
      !sameBackground || area.w != lastArea_.w || area.h != lastArea_.h)
    return {whole};
  // Tells OnRender that diff_ now describes this pair of frames; after the early return its head
  // and tail would be stale.
  compared_ = true;
  return diff_.Changed(lastFrame_, pending_, whole);
}

void Renderer::OnRender() {
  if (!renderer_) {
    pending_.clear();
    return;
  }
  RenderCameraTargets();  // drawing there counts as a texture change
  Camera* camera = Camera::main();
  AppendSprites(camera, pending_);
  // Sorting comes before Damage, since lastFrame_ is stored sorted and the two lists are compared
  // in that form.
  SortByKey(pending_, sortOrder_, sortScratch_);
  Color background = camera ? camera->backgroundColor : Color::Black();
  compared_ = false;
  std::vector<SDL_Rect> damage = Damage(background);
  redrawnShare_ = 0;
  // Nothing is presented and the saved state stays, since it still describes the picture on
  // screen.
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
  // Lowered before drawing, so a window event that arrives during Present still forces the next
  // frame.
  redraw_ = false;
  // Commands as in the last frame have its shapes.
  if (compared_)
    ShapesOf(pending_, lastShapes_, diff_.head(), diff_.tail(), shapes_);
  else
    ShapesOf(pending_, shapes_);
  drawCalls_ = DrawFrame(pending_, background, damage);
  Present();
  // Shapes and commands are swapped together, because lastShapes_ is indexed like lastFrame_.
  lastShapes_.swap(shapes_);
  lastFrame_.swap(pending_);  // the next frame fills the old one's storage
  pending_.clear();
  ++frames_;
}

// Does nothing without a renderer or when the texture is not a render target. It can run between
// frames, so it uses its own shapes and leaves those of the kept frame alone.
void Renderer::DrawToTarget(const Texture& target, std::vector<DrawCommand> commands, std::optional<Color> clear) {
  SDL_Texture* native = renderer_ && target.isRenderTarget() ? target.native() : nullptr;
  if (!native) return;
  SortByKey(commands, sortOrder_, sortScratch_);
  PlaceOnAtlas(commands);
  SDL_SetRenderTarget(renderer_, native);
  SDL_RenderSetViewport(renderer_, nullptr);
  if (clear) {
    SDL_Color c = ToSdl(*clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  }
  std::vector<CommandShape> shapes;
  ShapesOf(commands, shapes);
  const SDL_Rect whole{0, 0, target.width(), target.height()};
  DrawCommands(commands, shapes, whole, TopCover(shapes, whole));
  SDL_SetRenderTarget(renderer_, nullptr);
  // The counter makes the next Damage return the whole area, since comparing commands cannot
  // reveal that a texture they show has new pixels.
  Texture::NoteContentChange();
}

// Keeps the texture while the size fits. A new one starts with undefined pixels, which works
// because a changed area also makes Damage ask for the whole picture.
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
  // The frame is copied pixel for pixel, so it needs neither blending nor smoothing.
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
    // SDL_RenderClear ignores the viewport, so it blackens the whole window. A partial redraw
    // skips it, because it would wipe the parts that are to be kept.
    if (whole) {  // the bars too
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    // Moves the origin to the corner of the game area, so vertices and clips need no offset for
    // the bars.
    SDL_RenderSetViewport(renderer_, &area);
  } else {
    if (!EnsureFrameTexture(area.w, area.h)) return 0;
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetViewport(renderer_, nullptr);
  }
  SDL_Color bg = ToSdl(background);
  int calls = 0;
  // DrawRange also counts commands drawn into render targets; starting from zero here drops those
  // drawn before. A command drawn in two regions counts twice.
  commandsDrawn_ = 0;
  for (const SDL_Rect& region : regions) {
    const size_t top = TopCover(shapes_, region);
    // With a covering picture the fill would be painted over completely, so it is skipped.
    if (top == shapes_.size()) {
      SDL_RenderSetClipRect(renderer_, &region);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
      SDL_RenderFillRect(renderer_, &region);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    calls += DrawCommands(commands, shapes_, region, top);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!keepsBackBuffer_) SDL_SetRenderTarget(renderer_, nullptr);
  return calls;
}

void Renderer::Present() {
  // With a kept back buffer the picture is already in place. Otherwise the window's buffer has
  // unknown contents, so it is cleared, bars included, and the frame is copied in full.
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

int Renderer::DrawCommands(const std::vector<DrawCommand>& commands, const std::vector<CommandShape>& shapes,
                           const SDL_Rect& region, size_t topCover) {
  // Starts at the covering command itself, which has to be drawn. A cover equal to the size means
  // none was found, so drawing starts at 0.
  const size_t first = topCover < commands.size() ? topCover : 0;
  int calls = DrawRange(commands, shapes, first, commands.size(), region, true);
  SDL_RenderSetClipRect(renderer_, nullptr);
  return calls;
}

// Gathers neighbouring commands with the same native texture, blending and clip into one geometry
// call. Order is never changed, so textures A, B, A make three calls, while pictures on one atlas
// page can share a call.
int Renderer::DrawRange(const std::vector<DrawCommand>& commands, const std::vector<CommandShape>& shapes, size_t first,
                        size_t end, const SDL_Rect& region, bool masks) {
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
      // DrawMasked calls this method again and reuses the batch vectors, so what is gathered is
      // drawn first. That also keeps it below the masked commands.
      if (!batchVertices_.empty()) {
        DrawBatch(batchTexture, batchClip, batchBlend);
        ++calls;
      }
      calls += DrawMasked(commands, shapes, at, runEnd, region);
      // The loop's own increment then moves on to runEnd.
      at = runEnd - 1;
      continue;
    }
    if (ShowsNothing(shapes[at], region)) continue;
    // Plain colour is drawn untextured: a CPU rasteriser samples even a 1 x 1 picture at every pixel.
    const Texture::Source source = c.texture ? c.texture->source() : Texture::Source{};
    SDL_Texture* texture = source.native;
    // A texture without a native one is skipped; passing null on would draw it as plain colour.
    if (c.texture && !texture) continue;
    bool blend = !shapes[at].opaque;
    std::optional<SDL_Rect> clip = c.clip ? IntersectRects(*c.clip, region) : region;
    if (!batchVertices_.empty() && (texture != batchTexture || blend != batchBlend || !SameClip(clip, batchClip))) {
      DrawBatch(batchTexture, batchClip, batchBlend);
      ++calls;
    }
    ++commandsDrawn_;
    batchTexture = texture;
    batchClip = clip;
    batchBlend = blend;
    // Indices count from the command's own first vertex. With 4 vertices already gathered, a
    // quad's 0, 1, 2, 0, 2, 3 become 4, 5, 6, 4, 6, 7.
    const int base = int(batchVertices_.size());
    for (const Vertex& v : c.vertices) batchVertices_.push_back(ToSdl(v, source));
    if (c.indices.empty()) {
      // Without indices each three vertices form a triangle, and one or two left over are ignored:
      // 7 vertices give 2 triangles.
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

// Returns a texture of exactly this size, reused while the size stays, or null when it cannot be
// made or blended as needed. The caller then draws unmasked.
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

int Renderer::DrawMasked(const std::vector<DrawCommand>& commands, const std::vector<CommandShape>& shapes,
                         size_t first, size_t end, const SDL_Rect& region) {
  const DrawMask& mask = *commands[first].mask;
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  // As large as the viewport, so the same vertex positions and clips hold in both targets.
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
    // Passing false for masks here and below stops DrawRange from coming back to this method for
    // the same commands.
    return DrawRange(commands, shapes, first, end, region, false);
  }
  std::vector<SDL_Vertex> outline;
  outline.reserve(mask.vertices.size());
  for (const Vertex& v : mask.vertices) outline.push_back(ToSdl(v, shapeSource));

  SDL_SetRenderTarget(renderer_, scratch);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  // Starts fully transparent. Drawing is clipped to the region, so the rest stays transparent and
  // laying it back changes nothing there.
  SDL_RenderClear(renderer_);
  int calls = DrawRange(commands, shapes, first, end, region, false);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderGeometry(renderer_, shape, outline.data(), int(outline.size()), mask.indices.data(),
                     int(mask.indices.size()));
  SDL_SetTextureBlendMode(shape, SDL_BLENDMODE_BLEND);

  SDL_SetRenderTarget(renderer_, previous);
  // The viewport is set again because changing the target does not keep it.
  SDL_RenderSetViewport(renderer_, &viewport);
  // Back through the mask's own triangles, pixel for pixel.
  for (SDL_Vertex& v : outline) {
    // White leaves the colours as drawn, so the mask's own vertex colours do not tint the result.
    // The new coordinates point each vertex at its own pixel: x 270 in a 540 wide viewport gives
    // 0.5.
    v.color = {255, 255, 255, 255};
    v.tex_coord = {v.position.x / float(viewport.w), v.position.y / float(viewport.h)};
  }
  SDL_RenderGeometry(renderer_, scratch, outline.data(), int(outline.size()), mask.indices.data(),
                     int(mask.indices.size()));
  // Two more for the mask's shape and for laying the result back.
  return calls + 2;
}

// Draws and empties the batch. An empty clip value turns clipping off. Callers check that vertices
// were gathered.
void Renderer::DrawBatch(SDL_Texture* texture, const std::optional<SDL_Rect>& clip, bool blend) {
  SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
  const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (texture)
    SDL_SetTextureBlendMode(texture, mode);
  else
    SDL_SetRenderDrawBlendMode(renderer_, mode);  // what untextured geometry blends by
  SDL_RenderGeometry(renderer_, texture, batchVertices_.data(), int(batchVertices_.size()), batchIndices_.data(),
                     int(batchIndices_.size()));
  // Other fills expect blending to be on, as CreateNativeRenderer set it.
  if (!texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  batchVertices_.clear();
  batchIndices_.clear();
}

// Reads back the kept picture without drawing anything again. The result is empty before the first
// frame or when reading fails.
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
  // Four bytes a pixel, rows without padding: 540 x 960 needs 2073600 bytes. The cast comes first
  // so the product is not computed in int.
  Pixels out{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4);
  // Done before the result is checked, so the window is the target again after a failure too.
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
  // The surface borrows the pixels of frame instead of copying them, so frame has to outlive it.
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
  // SDL reports a rate of 0 when the display does not tell, which counts as unknown.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 30;
  return mode.refresh_rate;
}

bool Renderer::fullscreen() const {
  // The desktop flag contains the bit of plain fullscreen, so all its bits are compared; testing
  // for non-zero would accept both modes.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Renderer::ToggleFullscreen() {
  if (!window_ || settings_.headless) return;
  if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
}

Vec2 ScreenSize() {
  Renderer* r = Renderer::Current();
  // A renderer that failed to open has no area, so it counts as none.
  return r && r->ok() ? r->windowSize() : kReferenceSize;
}

}  // namespace engine
