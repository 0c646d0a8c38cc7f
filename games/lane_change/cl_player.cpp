#include "games/lane_change/cl_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "games/lane_change/cl_game_manager.h"
#include "games/lane_change/cl_obstaculo.h"
#include "platform/anim/animator.h"

namespace cloudhop {

using engine::GameObject;
using engine::Rect;
using engine::Vec3;

namespace {

Rect WorldRect(GameObject& object) {
  const auto c = engine::EnsureRectTransform(object).GetWorldCorners();
  const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Shrunk(const Rect& r, float share) {
  const float w = r.width * share, h = r.height * share;
  return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

}  // namespace

bool CL_player::Touches(const Rect& a, const Rect& b, float reach) {
  const Rect p = Shrunk(a, reach), q = Shrunk(b, reach);
  return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
}

GameObject* CL_player::Lane() const { return (carrilIzq ? objCarrilIzq : objCarrilDer).get(); }

void CL_player::Fire(const char* trigger) {
  if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>(true)) animator->SetTrigger(trigger);
}

void CL_player::Start() {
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
  const float x = std::abs(target - p.x) <= step ? target : p.x + std::copysign(step, target - p.x);
  t.SetPosition({x, p.y, 0});
}

void CL_player::FixedUpdate() {
  CL_GameManager* manager = CL_GameManager_.get();
  if (!manager || !manager->playing) return;
  const Rect mine = WorldRect(gameObject());
  const float reachY = mine.height;  // nothing further away along the road can touch
  const float myY = mine.Center().y;
  for (const auto& handle : std::vector(manager->lObjetos)) {
    GameObject* other = handle.get();
    if (!other || !other->activeInHierarchy()) continue;
    if (std::abs(other->transform().position().y - myY) > reachY + 1) continue;
    if (Touches(mine, WorldRect(*other), reach)) OnTriggerEnter(*other);
    if (!manager->playing) return;  // the round ended on this one
  }
}

void CL_player::OnTriggerEnter(GameObject& other) {
  auto* kind = other.GetComponent<CL_obstaculo>();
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
