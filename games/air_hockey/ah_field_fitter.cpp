/*
 * Turns the screen's size into side margins and carries the fitted width over to the rink's
 * bodies, goals and boundaries. FitRect runs at Start and again when LateUpdate sees another
 * screen size. It sets the rectangle and the rim first, then hands half the fitted world width to
 * Layout, which stores it in the shape before placing anything. The limits end up as positions of
 * child objects, written by PlaceBoundary.
 */
#include "games/air_hockey/ah_field_fitter.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

namespace {

engine::Vec2 ScreenSize() {
  const engine::Camera* camera = engine::Camera::main();
  return camera ? camera->pixelSize() : engine::Vec2{1080, 1920};
}

}  // namespace

void PlaceBoundary(engine::GameObject& holder, const AirHockey_Boundary& b) {
  if (holder.transform().childCount() < 4) return;
  const float values[] = {b.Up, b.Down, b.Left, b.Right};
  for (int i = 0; i < 4; ++i) {
    engine::Transform& child = *holder.transform().GetChild(i);
    const engine::Vec3 at = child.position();
    // The first two children take a new y and keep their x, the last two the reverse.
    child.SetPosition(i < 2 ? engine::Vec3{at.x, values[i], 0} : engine::Vec3{values[i], at.y, 0});
  }
}

void AirHockey_Rink::Layout(float halfWidth) {
  shape.halfWidth = halfWidth;
  const RinkShape& s = shape;
  for (const Piece& piece : pieces) {
    const float from = piece.besideGoal ? s.goalHalf() : s.halfWidth;
    if (piece.body) piece.body->SetPose({piece.side * (from + piece.offset), piece.y}, piece.body->rotation());
  }
  for (const auto& goal : goals)
    if (goal) goal->SetSize({2 * s.goalHalf(), goal->size().y});
  // The limits hold for a mallet's centre, so its radius comes off: half width 2.4 and radius 0.42
  // give -1.98 to 1.98.
  const float r = s.malletRadius, left = -s.halfWidth + r, right = s.halfWidth - r;
  if (childBoundary) PlaceBoundary(*childBoundary, {.Up = -r, .Down = -s.halfHeight + r, .Left = left, .Right = right});
  if (aiBoundary) PlaceBoundary(*aiBoundary, {.Up = s.halfHeight - r, .Down = r, .Left = left, .Right = right});
  if (puckBoundary)
    PlaceBoundary(*puckBoundary, {.Up = s.halfHeight, .Down = 0, .Left = -s.halfWidth, .Right = s.halfWidth});
}

void AirHockey_FieldFitter::Start() { FitRect(); }

void AirHockey_FieldFitter::LateUpdate() {
  const engine::Vec2 screen = ScreenSize();
  if (screen.x != _lastScreenSize.x || screen.y != _lastScreenSize.y) FitRect();
}

void AirHockey_FieldFitter::FitRect() {
  const engine::Vec2 screen = ScreenSize();
  _lastScreenSize = screen;
  const float margin = air_hockey::SideMargin(screen.x, screen.y,
                                              {.minAspectRatio = _minAspectRatio,
                                               .maxAspectRatio = _maxAspectRatio,
                                               .minMargin = _minMargin,
                                               .maxMargin = _maxMargin});
  if (auto* rect = engine::AsRectTransform(&transform())) {
    rect->SetAnchors({margin, rect->anchorMin().y}, {1 - margin, rect->anchorMax().y});
    rect->SetSizeDelta({0, rect->sizeDelta().y});
  }
  if (auto* frame = rim ? engine::AsRectTransform(&rim->transform()) : nullptr; frame && screen.x > 0) {
    // Canvas units across the screen: the 1080 x 1920 reference, expanded to the screen's shape.
    const float canvasWidth = screen.x / std::min(screen.x / 1080, screen.y / 1920);
    // At 1080 x 1920 a margin of 0.02 gives 21.6 - 6 = 15.6 units and a border scale of 0.39; a
    // margin of 0.18 gives 188.4, cut to the default rimWidth of 40. The clamp also stops a tiny
    // margin from turning negative.
    const float side = std::clamp(margin * canvasWidth - 6, 0.0f, rimWidth);
    frame->SetAnchoredPosition({0, 0});
    frame->SetSizeDelta({2 * side, 2 * side});
    // The picture's rim is `rimWidth` border pixels wide: drawn smaller, it stays a rim.
    if (auto* image = rim->GetComponent<engine::Image>()) image->borderScale = side / rimWidth;
  }
  if (!rink) return;
  // The rink spans the screen's width less the margins, in the camera's world units.
  const engine::Camera* camera = engine::Camera::main();
  // The fallback 5.625 is the width of a 1080 x 1920 view with an orthographic size of 5.
  const float worldWidth = camera && screen.y > 0 ? 2 * camera->orthographicSize * screen.x / screen.y : 5.625f;
  rink->Layout((1 - 2 * margin) * worldWidth / 2);
}

}  // namespace cloudhop
