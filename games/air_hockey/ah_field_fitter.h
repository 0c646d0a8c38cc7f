#pragma once
// The rink's fit to the screen: the rink's rectangle keeps side margins that
// grow on wider screens, and the rink's walls, goal mouths and the mallets'
// boundaries follow it, so the play is the same on a phone and a tablet.
#include <vector>

#include "games/air_hockey/ah_rules.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/rect_transform.h"

namespace cloudhop {

// Sizes of the rink in world units, for a rink centred on the origin.
struct RinkShape {
  float halfWidth = 2.4f, halfHeight = 3.75f;
  float goalFraction = 0.36f;  // the goal mouth's share of the rink's width
  float malletRadius = 0.42f, puckRadius = 0.28f;
  float wall = 1;        // thickness of the walls, outside the rink
  float corner = 0.35f;  // the corners are cut at 45 degrees this far along each side
  float goalHalf() const { return halfWidth * goalFraction; }
};

// The rink's pieces in the world, laid out again whenever the rink's width changes.
class AirHockey_Rink : public engine::Behaviour {
 public:
  RinkShape shape;
  // A wall that moves with the rink's width: x = side × (the rink's or the
  // goal mouth's half width + offset).
  struct Piece {
    engine::Handle<engine::Rigidbody2D> body;
    float side = 1, offset = 0, y = 0;
    bool besideGoal = false;
  };
  std::vector<Piece> pieces;
  engine::Handle<engine::GameObject> childBoundary, aiBoundary, puckBoundary;
  std::vector<engine::Handle<engine::BoxCollider2D>> goals;  // their width follows the mouth

  void Layout(float halfWidth);
};

// The boundary holders' children: Up, Down (their y), Left, Right (their x).
void PlaceBoundary(engine::GameObject& holder, const AirHockey_Boundary& boundary);

struct AirHockey_FieldFitterSettings {
  float _minAspectRatio = 1.25f, _maxAspectRatio = 2;
  float _minMargin = 0.02f, _maxMargin = 0.18f;
  engine::Handle<AirHockey_Rink> rink;  // laid out to the fitted width
  // The rim drawn around the rink, outside it (a sliced picture whose rim is
  // `rimWidth` border pixels): as wide as `rimWidth` canvas units where the
  // side margins leave room, narrower on the tallest screens.
  engine::Handle<engine::GameObject> rim;
  float rimWidth = 40;
};

class AirHockey_FieldFitter : public engine::Behaviour, public AirHockey_FieldFitterSettings {
 public:
  explicit AirHockey_FieldFitter(AirHockey_FieldFitterSettings settings = {})
      : AirHockey_FieldFitterSettings(std::move(settings)) {}

  void FitRect();
  engine::Vec2 _lastScreenSize;

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace cloudhop
