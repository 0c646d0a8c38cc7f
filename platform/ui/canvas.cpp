/*
 * Fits root canvases to the screen, converts between screen and world points, and works out group
 * transparency and safe-area anchors. Scale and camera are settled at the root canvas, so nested
 * canvases climb to it before answering. FitToScreen stores the scale that scaleFactor later
 * reports, and must run again when the screen changes. OnEnable registers the canvas with the UI
 * system and makes sure an event system exists.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/events.h"
#include "platform/ui/ui_system.h"

namespace engine {

// ---- Canvas ----

Canvas* FindCanvas(const GameObject& object) { return object.GetComponentInParent<Canvas>(); }

bool Canvas::isRootCanvas() const {
  for (GameObject* p = gameObject().parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  // Keeps climbing after a match, so the topmost canvas wins and not the nearest.
  for (GameObject* p = gameObject().parent(); p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::scaleFactor() const { return const_cast<Canvas*>(this)->rootCanvas()->scale_; }

Camera* Canvas::drawCamera() const {
  // The const_cast is needed only because rootCanvas is not const; nothing is changed through it.
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  // May be null when no camera is set, and the canvas is then mapped like an overlay. Only world
  // canvases fall back to the main camera.
  if (root->renderMode == RenderMode::ScreenSpaceCamera) return root->worldCamera.get();
  if (root->renderMode == RenderMode::WorldSpace) return root->worldCamera ? root->worldCamera.get() : Camera::main();
  return nullptr;
}

bool Canvas::usesCamera() const { return drawCamera() != nullptr; }

RectTransform& Canvas::rectTransform() const { return EnsureRectTransform(gameObject()); }

Canvas::ScreenMapping Canvas::ScreenMap() const {
  if (Camera* camera = drawCamera()) return {camera->view()};
  return {};
}

Vec2 Canvas::WorldToScreen(Vec3 world) const { return ScreenMap()(world); }

Vec3 Canvas::ScreenToWorld(Vec2 screen) const {
  if (Camera* camera = drawCamera()) return camera->ScreenToWorldPoint(screen);
  return Vec3(screen);
}

float Canvas::ScaleFor(const CanvasSettings& s, Vec2 screen) {
  if (s.scaleMode == ScaleMode::ConstantPixelSize) return s.constantScaleFactor;
  // Guards the divisions and logarithms below against empty sizes.
  if (s.referenceResolution.x <= 0 || s.referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float byWidth = screen.x / s.referenceResolution.x, byHeight = screen.y / s.referenceResolution.y;
  // With a 1080 x 1920 reference on a 1440 x 1920 screen the ratios are 1.33 and 1; taking 1 keeps
  // the whole reference visible and leaves 1440 units of width.
  if (s.screenMatchMode == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
  // Blending logarithms treats doubling and halving as equal steps: ratios 2 and 0.5 at a match of
  // 0.5 give 1, where a plain average would give 1.25.
  return std::exp2(Lerp(std::log2(byWidth), std::log2(byHeight), Clamp01(s.matchWidthOrHeight)));
}

void Canvas::FitToScreen(Vec2 screen) {
  if (renderMode == RenderMode::WorldSpace) {
    Camera* camera = drawCamera();
    float unit = std::abs(transform().lossyScale().x);  // world units per canvas unit
    // A canvas unit of 0.01 world units at 100 pixels per unit gives a scale of 1. Without a
    // camera, or with a zero scale, 1 is used.
    scale_ = camera && unit > 0 ? unit * camera->view().pixelsPerUnit() : 1;
    return;
  }
  scale_ = ScaleFor(*this, screen);
  RectTransform& rt = rectTransform();
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta(screen / scale_);
  // The depth is carried over, since fitting only decides x and y.
  float z = rt.localPosition().z;
  if (usesCamera()) {
    // One canvas unit is scale_ screen pixels, i.e. scale_ / ppu world units.
    CameraView view = worldCamera->view();
    // At scale 0.5 and 100 pixels per unit, one canvas unit is 0.005 world units. worldCamera is
    // this canvas's own while usesCamera asks the root, so this relies on being called on a root
    // canvas.
    float unit = scale_ / view.pixelsPerUnit();
    rt.SetPosition({view.center.x, view.center.y, z});
    rt.SetLocalScale({unit, unit, 1});
  } else {
    rt.SetLocalPosition({screen.x / 2, screen.y / 2, z});
    rt.SetLocalScale({scale_, scale_, 1});
  }
  rt.SetLocalRotation(0);
}

void Canvas::Awake() { EnsureRectTransform(gameObject()); }
void Canvas::OnEnable() {
  Engine& engine = gameObject().engine();
  UiSystem::Ensure(engine).Register(*this);
  EventSystem::Ensure(engine);  // touches reach canvases through it
}
void Canvas::OnDisable() {
  // Uses Find and not Ensure, so disabling a canvas never creates a UI system just to leave it.
  if (auto* ui = UiSystem::Find(gameObject().engine())) ui->Unregister(*this);
}

// The result is always true. With no canvas above, the screen point is taken as the world point.
bool ScreenPointToLocalPoint(const RectTransform& rect, Vec2 screen, Vec2* local) {
  Canvas* canvas = FindCanvas(rect.gameObject());
  Vec3 world = canvas ? canvas->ScreenToWorld(screen) : Vec3(screen);
  rect.Sync();
  *local = rect.WorldToLocal(world.xy());
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen) {
  Vec2 local;
  return ScreenPointToLocalPoint(rect, screen, &local) && rect.rect().Contains(local);
}

// ---- CanvasGroup ----

GroupState Combine(const GroupState& above, const CanvasGroup& g) {
  // Nothing of the state above gets through here, so a group can be opaque or interactable under a
  // faded or locked parent.
  if (g.ignoreParentGroups) return {g.alpha, g.interactable, g.blocksRaycasts};
  // Two nested groups of alpha 0.5 give 0.25, while one false flag is enough to switch off
  // everything below.
  return {above.alpha * g.alpha, above.interactable && g.interactable, above.blocksRaycasts && g.blocksRaycasts};
}

GroupState GroupStateOf(const GameObject& object) {
  // Collected bottom-up, applied top-down so ignoreParentGroups cuts the chain.
  std::vector<const CanvasGroup*> groups;
  for (const GameObject* o = &object; o; o = o->parent()) {
    // An ignoring group ends the climb only after the other groups on its object have been
    // collected.
    bool stop = false;
    for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      // A disabled group has no effect at all, and its ignoreParentGroups does not stop the climb
      // either.
      if (!g->enabled()) continue;
      groups.push_back(g);
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  GroupState state;
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) state = Combine(state, **it);
  return state;
}

// ---- Safe area ----

namespace {
// One value shared by the whole program, created on first use.
std::optional<Rect>& SafeAreaOverride() {
  static std::optional<Rect> area;
  return area;
}
}  // namespace

namespace SafeArea {
Rect Get() {
  if (SafeAreaOverride()) return *SafeAreaOverride();
  Vec2 s = UiScreenSize();
  return {0, 0, s.x, s.y};
}
// Passing nullopt goes back to the whole screen.
void SetOverride(std::optional<Rect> area) { SafeAreaOverride() = area; }
}  // namespace SafeArea

void SafeAreaFitter::Apply() {
  Vec2 screen = UiScreenSize();
  Rect safe = SafeArea::Get();
  RectTransform& rt = EnsureRectTransform(gameObject());
  Vec2 min = rt.anchorMin(), max = rt.anchorMax();
  // The setters take both axes at once, so the present values are read first and an axis that is
  // not conformed is written back as it was.
  Vec2 offMin = rt.offsetMin(), offMax = rt.offsetMax();
  if (conformX && screen.x > 0) {
    min.x = safe.x / screen.x;
    max.x = (safe.x + safe.width) / screen.x;
    offMin.x = offMax.x = 0;
  }
  if (conformY && screen.y > 0) {
    // A safe area from y 100 with height 1800 on a 2000 pixel screen gives anchors 0.05 and 0.95.
    min.y = safe.y / screen.y;
    max.y = (safe.y + safe.height) / screen.y;
    offMin.y = offMax.y = 0;
  }
  rt.SetAnchors(min, max);
  rt.SetOffsetMin(offMin);
  rt.SetOffsetMax(offMax);
  lastApplied_ = safe;
  lastScreen_ = screen;
}

void SafeAreaFitter::LateUpdate() {
  // The screen size is compared too: an override can stay the same while the screen changes, and
  // the anchors are fractions of the screen.
  if (!(SafeArea::Get() == lastApplied_) || !(UiScreenSize() == lastScreen_)) Apply();
}

}  // namespace engine
