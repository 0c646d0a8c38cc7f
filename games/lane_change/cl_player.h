#pragma once
// CL_player: a runner near the bottom of the road. It slides to the x of its
// lane object, tells its animator when it changes lanes, and hands every
// object whose trigger enters its own to the manager.
//
// Reach: the runner's trigger is a box over the middle `reach` share of its
// rectangle; the road objects carry triggers of their own.
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace cloudhop {

class CL_GameManager;

struct CL_playerSettings {
  bool carrilIzq = true;  // starts in its left lane
  engine::Handle<engine::GameObject> objCarrilIzq, objCarrilDer;
  float speed = 10;                             // world units per second
  float reach = 0.7f;                           // share of the runner's rectangle that touches
  engine::Prefab starParticles, snowParticles;  // made where a coin or an obstacle is touched
  engine::Handle<engine::GameObject> effectsParent;
};

class CL_player : public engine::Behaviour, public engine::ContactListener2D, public CL_playerSettings {
 public:
  explicit CL_player(CL_playerSettings settings = {}) : CL_playerSettings(std::move(settings)) {}

  engine::Handle<CL_GameManager> CL_GameManager_;
  bool prevCarr = true;

  // Another object came into reach: counted by the manager, then an effect and a motion.
  void OnTriggerEnter(engine::GameObject& other);
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  // Sizes the runner's trigger to its rectangle as laid out now.
  void FitReach();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::GameObject* Lane() const;
  void Fire(const char* trigger);
};

}  // namespace cloudhop
