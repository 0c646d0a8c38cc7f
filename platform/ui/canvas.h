#pragma once
// Canvases, group transparency and the safe area.
//
// A root canvas (a Canvas with no canvas above it; keep it at the scene root)
// sizes its RectTransform to the screen in canvas units and maps canvas units
// to screen pixels: 1080 x 1920 reference units scaled to the screen (see
// ScreenMatchMode for screens of another shape). Under an
// overlay canvas, world positions of UI objects are screen pixels (origin
// bottom-left, y up); under a camera canvas with a camera they are world
// units in front of that camera, so UI and sprites can be mixed.
// A world-space canvas is not fitted to the screen: it is an object of the
// world (say a child of a balloon) whose rectangle is in canvas units and
// whose transform's scale says how many world units one canvas unit is. It
// draws through its camera (the main camera when none is set) and sorts
// among sprites by sortingLayer and sortingOrder, so a letter can ride on
// its balloon.
// A nested canvas with overrideSorting draws (and takes touches) in its own
// sorting order.
#include <optional>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// ScaleWithScreenSize: Expand keeps the whole reference rectangle on screen,
// matching the width on screens taller than 9:16 (phones: more canvas below
// and above) and the height on wider ones (tablets: more canvas at the sides);
// MatchWidthOrHeight blends the two by matchWidthOrHeight.
enum class ScreenMatchMode { Expand, MatchWidthOrHeight };

struct CanvasSettings {
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  // MatchWidthOrHeight: 0 scales by width, 1 by height, between: a logarithmic blend.
  float matchWidthOrHeight = 0.5f;
  float constantScaleFactor = 1;  // ConstantPixelSize: screen pixels per canvas unit
  int sortingOrder = 0;           // higher draws above and takes touches first
  int sortingLayer = 0;           // camera and world canvases: sorted among sprites by layer and order
  bool overrideSorting = false;   // nested canvases: use sortingOrder instead of the parent's
  float planeDistance = 100;      // camera canvases: kept for game code that scales by it
};

class Canvas : public Behaviour, public CanvasSettings {
 public:
  Canvas() = default;
  explicit Canvas(CanvasSettings settings) : CanvasSettings(settings) {}

  Handle<Camera> worldCamera;  // camera canvases draw through it; empty: like an overlay
                               // (world canvases: the main camera)

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Whether this canvas starts its own sorting (roots, and nested with overrideSorting).
  bool sortsItself() const { return isRootCanvas() || overrideSorting; }
  // Screen pixels per canvas unit (of the root canvas).
  float scaleFactor() const;
  bool usesCamera() const;
  // The camera a camera or world canvas draws through (of the root canvas), or nullptr.
  Camera* drawCamera() const;
  RectTransform& rectTransform() const;

  // World (as above) to engine screen pixels and back, through the root canvas.
  Vec2 WorldToScreen(Vec3 world) const;
  // The same mapping, worked out once for the many points of a frame's drawing.
  struct ScreenMapping {
    std::optional<CameraView> camera;  // none: an overlay, world points are screen points
    Vec2 operator()(Vec3 world) const { return camera ? camera->WorldToScreen(world.xy()) : world.xy(); }
  };
  ScreenMapping ScreenMap() const;
  Vec3 ScreenToWorld(Vec2 screen) const;

  // Root canvases: fit the rectangle to a screen of this many pixels (the UI
  // system calls this each frame). A world canvas keeps its rectangle and
  // only measures its pixels per canvas unit.
  void FitToScreen(Vec2 screenPixels);
  static float ScaleFor(const CanvasSettings& settings, Vec2 screenPixels);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scale_ = 1;
};

// The nearest canvas at or above `object`, or nullptr.
Canvas* FindCanvas(const GameObject& object);

// A screen point (engine pixels, y up) in `rect`'s local space, through its canvas.
bool ScreenPointToLocalPoint(const RectTransform& rect, Vec2 screen, Vec2* local);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen);

// Group transparency: alpha multiplies down the hierarchy, interactable and
// blocksRaycasts are and-ed, and ignoreParentGroups stops at this group.
class CanvasGroup : public Behaviour {
 public:
  CanvasGroup() = default;
  CanvasGroup(float a, bool isInteractable = true, bool blocks = true)
      : alpha(a), interactable(isInteractable), blocksRaycasts(blocks) {}
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;  // false: touches pass through to what lies below
  bool ignoreParentGroups = false;
};

struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
// The combined effect of every group at or above `object`.
GroupState GroupStateOf(const GameObject& object);
// The state below `group` given the state above it.
GroupState Combine(const GroupState& above, const CanvasGroup& group);

// The screen's safe area in engine screen pixels (the whole screen on the
// desktop; tests and device builds may set it).
namespace SafeArea {
Rect Get();
void SetOverride(std::optional<Rect> area);
}  // namespace SafeArea

// Keeps its rectangle on the safe area. Its parent should be the full-screen
// canvas rectangle; the anchors follow the safe area, the offsets become 0.
class SafeAreaFitter : public Behaviour {
 public:
  bool conformX = true, conformY = true;
  Rect lastApplied() const { return lastApplied_; }
  void Apply();

 protected:
  void Start() override { Apply(); }
  void LateUpdate() override;

 private:
  Rect lastApplied_{};
  Vec2 lastScreen_{};
};

}  // namespace engine
