#pragma once
// PO_Player: the plane. While a finger is down it flies to the finger, at
// `offset` from it (so the finger does not hide it), and every balloon that
// comes into its reach is handed to the manager. Once the turn is won it
// stays where it is and touches nothing until the next turn plays.
//
// Reach: the plane's rectangle and the balloon's, both shrunk to their middle
// `reach` share, overlapping in world units.
#include "platform/core/engine.h"

namespace cloudhop {

class PO_GameManager;

struct PO_PlayerSettings {
  engine::Vec3 offset{0, 0.9f, 0};  // world units; z is the plane's depth
  float reach = 0.7f;
  engine::Handle<engine::GameObject> correctEffect;  // shown again at each right balloon
};

class PO_Player : public engine::Behaviour, public PO_PlayerSettings {
 public:
  explicit PO_Player(PO_PlayerSettings settings = {}) : PO_PlayerSettings(settings) {}

  engine::Handle<PO_GameManager> manager;

  // A balloon came into reach: counted unless the turn is won, and gone.
  void OnTriggerEnter(engine::GameObject& balloon);

 protected:
  void Update() override;

 private:
  void Follow();
  void Fire(const char* trigger);
};

}  // namespace cloudhop
