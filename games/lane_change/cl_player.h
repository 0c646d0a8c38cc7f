#pragma once
// CL_player: a runner near the bottom of the road. It slides to the x of its
// lane object, tells its animator when it changes lanes, and hands every
// object that comes into its reach to the manager.
//
// Reach: the runner's rectangle and the object's, both shrunk to their middle
// `reach` share, overlapping in world units.
#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"

namespace cloudhop {

class CL_GameManager;

struct CL_playerSettings {
  bool carrilIzq = true;  // starts in its left lane
  engine::Handle<engine::GameObject> objCarrilIzq, objCarrilDer;
  float speed = 10;                             // world units per second
  float reach = 0.7f;                           // share of each rectangle that touches
  engine::Prefab starParticles, snowParticles;  // made where a coin or an obstacle is touched
  engine::Handle<engine::GameObject> effectsParent;
};

class CL_player : public engine::Behaviour, public CL_playerSettings {
 public:
  explicit CL_player(CL_playerSettings settings = {}) : CL_playerSettings(std::move(settings)) {}

  engine::Handle<CL_GameManager> CL_GameManager_;
  bool prevCarr = true;

  // Another object came into reach: counted by the manager, then an effect and a motion.
  void OnTriggerEnter(engine::GameObject& other);

  // Whether the middle `reach` shares of two world rectangles overlap.
  static bool Touches(const engine::Rect& a, const engine::Rect& b, float reach);

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  engine::GameObject* Lane() const;
  void Fire(const char* trigger);
};

}  // namespace cloudhop
