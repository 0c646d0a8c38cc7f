#pragma once
// The renderer: one window (or a headless offscreen one, same code path),
// draw commands sorted and batched into SDL_RenderGeometry calls, the world's
// sprites drawn through the main camera, and screenshots.
//
// Pixels: the game area is the part of the window the game draws into. Any
// portrait window from aspect 0.45 (tall phone) to 0.75 (4:3 tablet) is
// filled; outside that range the area keeps the nearest aspect inside it and
// black bars fill the rest.
// Vertex positions and clip rectangles address the game area in pixels with
// the origin at its top-left and y down, like a screenshot. The engine's
// screen points (touches, Camera::WorldToScreenPoint) address the same area
// with the origin at the bottom-left and y up.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace engine {

class Camera;

// The reference resolution the game's layouts and input scripts are written for.
inline constexpr Vec2 kReferenceSize{1080, 1920};

struct Vertex {
  Vec2 position;  // game-area pixels, origin top-left, y down
  Vec2 uv;        // 0..1 across the texture
  Color color;
};

// A mask in the shape of a picture: what the commands carrying it draw shows
// only inside its triangles, weighted by the picture's alpha there. Commands
// next to each other in the sorted frame with the same mask are drawn
// together off screen, then through it. (The software renderer cannot blend
// that way: it draws them unmasked, with one warning a renderer.)
struct DrawMask {
  std::shared_ptr<Texture> texture;  // nullptr: a solid shape
  std::vector<Vertex> vertices;      // game-area pixels, like a command's
  std::vector<int> indices;
};

struct DrawCommand {
  std::shared_ptr<Texture> texture;  // nullptr: plain colour, drawn untextured
  std::vector<Vertex> vertices;
  std::vector<int> indices;      // triangles, three per triangle
  int64_t sortKey = 0;           // ascending; equal keys keep submission order
  std::optional<SDL_Rect> clip;  // game-area pixels, origin top-left
  // Drawn through this picture's alpha (nullptr: no picture mask).
  std::shared_ptr<const DrawMask> mask;
};

// Sort bands: world sprites low, UI canvases above every world sprite.
// Layers, orders and canvas orders are expected within -32768..32767.
inline constexpr int64_t kUiSortBase = int64_t(1) << 56;
constexpr int64_t WorldSortKey(int sortingLayer, int orderInLayer) {
  return int64_t(sortingLayer) * (int64_t(1) << 32) + int64_t(orderInLayer) * (int64_t(1) << 16);
}
constexpr int64_t UiSortKey(int canvasOrder, int64_t drawIndex) {
  return kUiSortBase + int64_t(canvasOrder) * (int64_t(1) << 40) + drawIndex;
}

// An engine system that draws more than sprites through render-target cameras
// (particles, trails and lines): the commands `camera` sees, in its pixels.
class CameraTargetSource {
 public:
  virtual ~CameraTargetSource() = default;
  virtual void AppendForTarget(const Camera& camera, std::vector<DrawCommand>& out) = 0;
};

struct WindowSettings {
  int width = 540, height = 960;  // window pixels
  bool headless = false;          // offscreen window, no display needed
  std::string title = "Cloudhop";
  // Game-area width/height is kept within these; 0 for both: the whole window.
  float minAspect = 0.45f, maxAspect = 0.75f;
  bool softwareRenderer = false;  // skip OpenGL (a fixed renderer for pixel tests)
  bool frameInTexture = false;    // keep the frame in a texture as on graphics cards (tests)
};

class Renderer : public EngineSystem {
 public:
  // Starts SDL video and opens the window. On failure ok() is false, error()
  // says why in one line, and every call is a harmless no-op.
  explicit Renderer(WindowSettings settings = {});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The most recently created renderer still alive, or nullptr.
  static Renderer* Current();

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  bool headless() const { return settings_.headless; }
  // "opengl", "opengles2", "software", ... (SDL's name of the backend in use).
  const std::string& backendName() const { return backend_; }

  // Queue a command for this frame (during OnLayout or OnRender; the
  // renderer draws everything in its own OnRender, which runs last).
  //
  // The game area keeps its picture between frames. A frame
  // whose commands, background, game area and textures are all as in the
  // last drawn frame is not drawn again; otherwise only the regions where
  // commands appeared, went or changed are drawn again (the whole area after
  // a change of texture pixels, background or size, or of the order of what
  // stayed). In each region, commands that show nothing there (fully
  // transparent, or outside it or their clip) are dropped, and so is
  // everything under the topmost opaque picture covering it; opaque
  // pictures are drawn without blending.
  void Submit(DrawCommand command);
  // Draws the next frame even if nothing changed (the window was uncovered, a benchmark).
  void RedrawNextFrame() { redraw_ = true; }
  // Of the last drawn frame: draw calls, and the commands drawn after dropping.
  int drawCallsLastFrame() const { return drawCalls_; }
  int commandsDrawnLastFrame() const { return commandsDrawn_; }
  // Frames drawn and presented, and frames left as they were.
  int64_t framesRendered() const { return frames_; }
  int64_t framesUnchanged() const { return unchanged_; }
  // The share of the game area (0..1) the last frame drew again; 0 when it was unchanged.
  float redrawnShareLastFrame() const { return redrawnShare_; }

  // Size of the game area in pixels (what vertices and screen points address).
  Vec2 windowSize() const;
  // The game area inside the window, in window pixels (origin top-left).
  SDL_Rect gameArea() const;

  // The last presented frame, redrawn off screen and read back.
  Pixels CaptureLastFrame();
  bool SaveScreenshot(const std::string& pngPath);

  // Draws `commands` (sorted here) into a render-target texture now, in its
  // pixels; clears it first when `clear` is given. Used by RenderTarget.
  void DrawToTarget(const Texture& target, std::vector<DrawCommand> commands, std::optional<Color> clear);

  // The display's refresh rate in Hz; 30 when it is not known.
  int refreshRate() const;
  void ToggleFullscreen();
  bool fullscreen() const;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* native() const { return renderer_; }

  int order() const override { return 1000; }
  void OnRender() override;

 private:
  bool Open();
  bool CreateNativeRenderer();
  void AppendSprites(const Camera* camera, std::vector<DrawCommand>& out);
  void RenderCameraTargets();
  // The parts of the game area (pixels, origin top-left) whose picture differs
  // from the last drawn frame; empty: nothing changed.
  std::vector<SDL_Rect> Damage(Color background) const;
  bool EnsureFrameTexture(int w, int h);
  // Draws the regions of the frame again; returns the draw calls.
  int DrawFrame(const std::vector<DrawCommand>& commands, Color background, const std::vector<SDL_Rect>& regions);
  void Present();
  // Draws into the current target, only inside `region`; returns the draw calls.
  int DrawCommands(const std::vector<DrawCommand>& commands, const SDL_Rect& region);
  // Batches commands [first, end) inside `region`; `masks` false draws them as if unmasked.
  int DrawRange(const std::vector<DrawCommand>& commands, size_t first, size_t end, const SDL_Rect& region, bool masks);
  void DrawBatch(SDL_Texture* texture, const std::optional<SDL_Rect>& clip, bool blend);
  // Draws commands [first, end) of one mask; returns the draw calls made.
  int DrawMasked(const std::vector<DrawCommand>& commands, size_t first, size_t end, const SDL_Rect& region);
  SDL_Texture* MaskScratch(int w, int h);
  void WaitUntilDrawn();
  bool RasterisesOnTheCpu() const;
  static int OnWindowEvent(void* self, SDL_Event* event);

  WindowSettings settings_;
  std::string error_;
  std::string backend_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool videoStarted_ = false;

  std::vector<DrawCommand> pending_;
  std::vector<DrawCommand> lastFrame_;
  // The game area as last drawn. Frames change it only where they differ,
  // and the screen shows a copy of it.
  SDL_Texture* frame_ = nullptr;
  bool keepsBackBuffer_ = false;  // the frame is kept in the back buffer itself (see RasterisesOnTheCpu)
  Color lastBackground_ = Color::Black();
  SDL_Rect lastArea_{};
  uint64_t lastTextureChanges_ = 0;
  bool redraw_ = true;
  int drawCalls_ = 0;
  int commandsDrawn_ = 0;
  int64_t frames_ = 0;
  int64_t unchanged_ = 0;
  float redrawnShare_ = 0;
  void (*glFinish_)() = nullptr;  // headless OpenGL: each frame is finished before the next starts

  // One batch being gathered.
  std::vector<SDL_Vertex> batchVertices_;
  std::vector<int> batchIndices_;
  // What masked commands are drawn into before going through their mask.
  SDL_Texture* maskScratch_ = nullptr;
  bool warnedNoMasks_ = false;
};

// The current renderer's game-area size, or the reference size when there is none.
Vec2 ScreenSize();

}  // namespace engine
