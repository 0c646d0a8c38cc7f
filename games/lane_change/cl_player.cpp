/*
 * Slides a runner toward the lane that carrilIzq selects and passes on what it touches. Update
 * compares the flag with prevCarr to notice a switch, which this class never makes itself. Physics
 * contacts count only while the manager is playing; OnTriggerEnter then reports the object, makes
 * the effect and fires the animator.
 */
#include "games/lane_change/cl_player.h"

#include <algorithm>
#include <cmath>

#include "games/lane_change/cl_game_manager.h"
#include "games/lane_change/cl_obstaculo.h"
#include "platform/anim/animator.h"
#include "platform/ui/rect_transform.h"

namespace cloudhop {

using engine::GameObject;
using engine::Vec3;

void CL_player::FitReach() {
  const engine::Rect r = engine::EnsureRectTransform(gameObject()).rect();
  auto* box = GetComponent<engine::BoxCollider2D>();
  if (r.width * reach <= 0 || r.height * reach <= 0) {
    // A runner of no size reaches nothing (physics would widen an empty box).
    if (box) engine::Destroy(box);
    return;
  }
  // An existing box is reused, so calling this again after a layout change resizes it instead of
  // adding a second one.
  if (!box) box = gameObject().AddComponent<engine::BoxCollider2D>();
  box->SetTrigger(true);
  box->SetOffset(r.Center());
  box->SetSize({r.width * reach, r.height * reach});
}

GameObject* CL_player::Lane() const { return (carrilIzq ? objCarrilIzq : objCarrilDer).get(); }

void CL_player::Fire(const char* trigger) {
  if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>(true)) animator->SetTrigger(trigger);
}

void CL_player::Start() {
  // Without this, a runner that starts in the right lane would play "right" on its first Update.
  prevCarr = carrilIzq;
  if (GameObject* lane = Lane()) {
    engine::Transform& t = transform();
    t.SetPosition({lane->transform().position().x, t.position().y, 0});
  }
}

void CL_player::Update() {
  if (carrilIzq != prevCarr) {
    Fire(carrilIzq ? "left" : "right");
    prevCarr = carrilIzq;
  }
  GameObject* lane = Lane();
  if (!lane) return;
  engine::Transform& t = transform();
  const Vec3 p = t.position();
  const float target = lane->transform().position().x;
  const float step = speed * engine::Time::deltaTime();
  // Lands exactly on the target once it is within one step, or the runner would swing back and
  // forth around it. At speed 10 and 0.02 s a step is 0.2, so 1.0 goes to 1.2, 1.4, then 1.5 for a
  // target of 1.5.
  const float x = std::abs(target - p.x) <= step ? target : p.x + std::copysign(step, target - p.x);
  t.SetPosition({x, p.y, 0});
}

void CL_player::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::Rigidbody2D* body = other.attachedRigidbody();
  GameObject& object = body ? body->gameObject() : other.gameObject();
  CL_GameManager* manager = CL_GameManager_.get();
  if (manager && manager->playing) OnTriggerEnter(object);
}

void CL_player::OnTriggerEnter(GameObject& other) {
  auto* kind = other.GetComponent<CL_obstaculo>();
  // Kind and position are read before RecogerItem gets the object, so the effect does not depend
  // on what the manager does to it.
  const bool obstacle = kind && kind->obstaculo_;
  const Vec3 at = other.transform().position();
  if (CL_GameManager* manager = CL_GameManager_.get()) manager->RecogerItem(other);
  const engine::Prefab& effect = obstacle ? snowParticles : starParticles;
  if (effect && effectsParent) {
    GameObject* made = gameObject().engine().Instantiate(effect, effectsParent.get());
    made->transform().SetLocalRotation(0);
    made->transform().SetPosition(at);
  }
  Fire(obstacle ? "hit" : "point");
}

}  // namespace cloudhop
