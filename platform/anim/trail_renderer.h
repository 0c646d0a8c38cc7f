#pragma once
// Trails and lines: ribbons drawn as triangle strips.
//
// A TrailRenderer leaves a ribbon behind its moving object; each point lives
// `time` seconds, narrowing from startWidth to endWidth and running through
// `color` as it ages. A LineRenderer draws a ribbon through the points it is
// given. Widths are in world units (screen points for screen-space effects)
// and ignore the transform's scale.
#include <memory>
#include <vector>

#include "platform/anim/curves.h"
#include "platform/anim/effect_mesh.h"
#include "platform/core/engine.h"

namespace engine {

struct TrailSettings {
  float time = 5;                                                 // seconds each point lives
  float startWidth = 1;                                           // at a new point
  float endWidth = 0;                                             // at a point about to expire
  Gradient color{{{0, Color::White()}, {1, Color(1, 1, 1, 0)}}};  // over a point's age, 0..1 of `time`
  float minVertexDistance = 0.1f;                                 // a new point once the object has moved this far
  bool emitting = true;                                           // off: no new points; the trail shrinks away
  bool unscaledTime = false;
  std::shared_ptr<Texture> texture;
  EffectSorting sorting;
  EffectSpace drawSpace = EffectSpace::World;
};

class TrailRenderer : public Behaviour, public EffectDrawable {
 public:
  struct Point {
    Vec2 position;  // world
    double born;    // trail clock, seconds
  };

  explicit TrailRenderer(TrailSettings trailSettings = {});
  TrailSettings settings;

  // Forgets every point (after a jump, so no streak is drawn across it).
  void Clear();
  int positionCount() const { return static_cast<int>(points_.size()); }
  const std::vector<Point>& points() const { return points_; }

  // Ages the points by `seconds` and follows the object, as LateUpdate does.
  void Advance(float seconds);
  // The ribbon from the oldest point to the object, in draw space.
  void BuildMesh(EffectMesh& mesh) const;

  EffectSpace drawSpace() const override { return settings.drawSpace; }
  const GameObject& drawnObject() const override { return gameObject(); }
  void AppendDraw(const Projection& projection, std::vector<DrawCommand>& out) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Vec2 Head() const;
  std::vector<Point> points_;
  double clock_ = 0;
  EffectsSystem* system_ = nullptr;
  EffectMesh mesh_;
  mutable std::vector<StripPoint> strip_;
};

struct LineSettings {
  std::vector<Vec3> positions;  // two or more to draw anything
  bool useWorldSpace = true;    // false: positions are local to the object
  bool loop = false;            // joins the last point back to the first
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor, endColor;  // along the line, first point to last
  std::shared_ptr<Texture> texture;
  EffectSorting sorting;
  EffectSpace drawSpace = EffectSpace::World;
};

class LineRenderer : public Behaviour, public EffectDrawable {
 public:
  explicit LineRenderer(LineSettings lineSettings = {});
  LineSettings settings;

  int positionCount() const { return static_cast<int>(settings.positions.size()); }
  void SetPositions(std::vector<Vec3> positions) { settings.positions = std::move(positions); }
  // Grows the list when `index` is past its end.
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;

  // The ribbon in draw space.
  void BuildMesh(EffectMesh& mesh) const;

  EffectSpace drawSpace() const override { return settings.drawSpace; }
  const GameObject& drawnObject() const override { return gameObject(); }
  void AppendDraw(const Projection& projection, std::vector<DrawCommand>& out) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  EffectsSystem* system_ = nullptr;
  EffectMesh mesh_;
  mutable std::vector<StripPoint> strip_;
};

}  // namespace engine
