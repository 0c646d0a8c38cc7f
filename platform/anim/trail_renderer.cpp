/*
 * Draws two kinds of ribbon: a trail through the recorded positions of a moving object, and a line
 * through points it is given. While enabled, each renderer is registered with its engine's
 * EffectsSystem. LateUpdate moves the trail's clock on and edits its point list; a line has no
 * per-frame step and reads its settings when drawn. AppendDraw clears the reused mesh, has
 * BuildMesh fill it through AddStrip, and adds one draw command unless the mesh stayed empty.
 */
#include "platform/anim/trail_renderer.h"

#include <algorithm>

namespace engine {

// ---- TrailRenderer ----

TrailRenderer::TrailRenderer(TrailSettings trailSettings) : settings(std::move(trailSettings)) {}

// A trail left over from before the object was hidden would streak to where it reappears.
void TrailRenderer::OnEnable() {
  Clear();
  system_ = &EffectsSystem::For(gameObject().engine());
  system_->Add(this);
}

void TrailRenderer::OnDisable() {
  if (system_) system_->Remove(this);
  system_ = nullptr;
}

void TrailRenderer::LateUpdate() {
  const TimeState& time = gameObject().engine().time();
  Advance(settings.unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

void TrailRenderer::Clear() { points_.clear(); }

Vec2 TrailRenderer::Head() const { return transform().position().xy(); }

void TrailRenderer::Advance(float seconds) {
  clock_ += std::max(seconds, 0.0f);
  const double lifetime = std::max(settings.time, 0.0f);
  // Expiry runs before the emitting check, so a trail that no longer emits still shrinks away.
  std::erase_if(points_, [&](const Point& p) { return clock_ - p.born >= lifetime; });
  if (!settings.emitting) return;
  const Vec2 head = Head();
  const float spacing = std::max(settings.minVertexDistance, 0.0f);
  // Distance is measured from the last recorded point, not from the last frame, so slow movement
  // adds up: with a spacing of 0.1 and 0.04 moved per frame, the third frame adds a point.
  if (points_.empty() || Vec2::Distance(points_.back().position, head) >= spacing) points_.push_back({head, clock_});
}

void TrailRenderer::BuildMesh(EffectMesh& mesh) const {
  // A time of 0 or less would otherwise make the age below a division by zero or turn it negative.
  const float lifetime = std::max(settings.time, 1e-6f);
  strip_.clear();
  auto add = [&](Vec2 position, double born) {
    float age = std::clamp(static_cast<float>(clock_ - born) / lifetime, 0.0f, 1.0f);
    strip_.push_back({position, Lerp(settings.startWidth, settings.endWidth, age), settings.color.Evaluate(age)});
  };
  for (const Point& p : points_) add(p.position, p.born);
  // The object may have moved on since the last recorded point, so its current position closes the
  // gap at age 0. It is added to the strip only, not to points_.
  if (settings.emitting && !points_.empty()) add(Head(), clock_);
  AddStrip(mesh, strip_);
}

void TrailRenderer::AppendDraw(const Projection& projection, std::vector<DrawCommand>& out) {
  mesh_.Clear();
  BuildMesh(mesh_);
  if (mesh_.empty()) return;
  out.push_back(
      ToDrawCommand(mesh_, projection, settings.texture, EffectSortKey(settings.drawSpace, settings.sorting)));
}

// ---- LineRenderer ----

LineRenderer::LineRenderer(LineSettings lineSettings) : settings(std::move(lineSettings)) {}

void LineRenderer::OnEnable() {
  system_ = &EffectsSystem::For(gameObject().engine());
  system_->Add(this);
}

void LineRenderer::OnDisable() {
  if (system_) system_->Remove(this);
  system_ = nullptr;
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0) return;
  if (index >= positionCount()) settings.positions.resize(static_cast<size_t>(index) + 1);
  settings.positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return settings.positions[static_cast<size_t>(index)];
}

void LineRenderer::BuildMesh(EffectMesh& mesh) const {
  const auto& positions = settings.positions;
  if (positions.size() < 2) return;
  const Affine2 toWorld = settings.useWorldSpace ? Affine2{} : transform().localToWorld();
  const size_t count = positions.size() + (settings.loop ? 1 : 0);
  strip_.clear();
  for (size_t i = 0; i < count; ++i) {
    // The early return leaves count at 2 or more, so the divisor is never 0. A loop over 3 points
    // takes 4 steps, with t at 0, 1/3, 2/3 and 1, the last one back on the first point.
    float t = static_cast<float>(i) / static_cast<float>(count - 1);
    Vec2 p = toWorld.Apply(positions[i % positions.size()]).xy();
    strip_.push_back(
        {p, Lerp(settings.startWidth, settings.endWidth, t), Color::Lerp(settings.startColor, settings.endColor, t)});
  }
  AddStrip(mesh, strip_);
}

void LineRenderer::AppendDraw(const Projection& projection, std::vector<DrawCommand>& out) {
  mesh_.Clear();
  BuildMesh(mesh_);
  if (mesh_.empty()) return;
  out.push_back(
      ToDrawCommand(mesh_, projection, settings.texture, EffectSortKey(settings.drawSpace, settings.sorting)));
}

}  // namespace engine
