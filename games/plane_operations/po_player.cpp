/*
 * Moves the plane and finds its catches. In each frame of an unwon turn it first follows the
 * finger, then tests the plane's new rectangle against the manager's balloons, and OnTriggerEnter
 * settles each hit. The manager keeps the score and the `win` flag that halts all this.
 */
#include "games/plane_operations/po_player.h"

#include <vector>

#include "games/plane_operations/po_game_manager.h"
#include "games/plane_operations/po_piece.h"
#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "services/behaviours/reach.h"

namespace cloudhop {

using engine::GameObject;
using engine::Rect;

void PO_Player::Fire(const char* trigger) {
  if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>(true)) animator->SetTrigger(trigger);
}

void PO_Player::Update() {
  PO_GameManager* m = manager.get();
  if (!m || m->win) return;
  Follow();
  const Rect mine = kit::WorldRect(gameObject());
  // The loop runs over a copy, because a hit calls Forget, which erases from the manager's own
  // list.
  for (const auto& handle : std::vector(m->balloons())) {
    GameObject* balloon = handle.get();
    if (!balloon || !balloon->activeInHierarchy()) continue;
    if (kit::MiddlesOverlap(mine, kit::WorldRect(*balloon), reach)) OnTriggerEnter(*balloon);
    if (m->win) return;  // the turn was won on this one
  }
}

void PO_Player::Follow() {
  if (engine::Input::touchCount() < 1) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vec3 at = camera->ScreenToWorldPoint(engine::Input::GetTouch(0).position);
  // A finger at world (1, 2) with the default offset puts the plane at (1, 2.9, 0).
  transform().SetPosition({at.x + offset.x, at.y + offset.y, offset.z});
}

void PO_Player::OnTriggerEnter(GameObject& balloon) {
  PO_GameManager* m = manager.get();
  if (!m || m->win) return;
  auto* piece = balloon.GetComponent<PO_Piece>();
  // Compared by text, so another record with the same character counts too; a missing piece or
  // target counts as wrong.
  const bool right = piece && m->target && piece->value == m->target->caracter;
  Fire(right ? "point" : "wrong");
  m->Forget(balloon);
  balloon.SetActive(false);  // gone from this frame's drawing and reach already
  engine::Destroy(&balloon);
  if (right && correctEffect) {
    correctEffect->SetActive(false);  // plays again from the start
    correctEffect->SetActive(true);
  }
  if (right)
    m->Correct();
  else
    m->Wrong();
}

}  // namespace cloudhop
