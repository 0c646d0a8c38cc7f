#include "games/wooden_blocks/wood_block_move.h"

#include "games/wooden_blocks/wb_game_manager.h"
#include "platform/core/log.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {

using engine::Vec2;
using engine::Vec3;

namespace {
wb::WB_Point P(Vec2 v) { return {v.x, v.y}; }
}  // namespace

void WoodBlockMove::Dragging(Vec2 pointerWorld) {
  if (locked || found) return;
  transform().SetPosition({pointerWorld.x, pointerWorld.y, 0});
  // The block in hand draws over the ones already in their holes.
  transform().SetAsLastSibling();
  lastMousPos = pointerWorld;
  dragging = true;
}

void WoodBlockMove::Release() {
  // A press let go without any drag leaves the block where it waits: the
  // pointer's last point would be the previous drag's, or the screen's middle.
  if (!dragging || locked || found) return;
  if (targetPoint && wb::InCatchSquare(P(lastMousPos), P(targetPoint->transform().position().xy()))) {
    found = true;
  } else if (WB_GameManager* manager = WB_GameManager::Instance(); manager && manager->failSound) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(manager->failSound, 1, true);
  }
  bounces = wb::kFirstLeg;
  dragging = false;
}

void WoodBlockMove::Update() {
  if (dragging || locked) return;
  if (found)
    SnapToLocked();
  else
    ReturnToOriginalPos();
}

void WoodBlockMove::SnapToLocked() {
  engine::Log::Info("SpawnParticle");
  if (targetPoint) transform().SetPosition(targetPoint->transform().position() + Vec3{offsetX, offsetY, 0});
  if (particle) gameObject().engine().Instantiate(particle, &gameObject());
  locked = true;
  if (shadowMask) shadowMask->SetActive(false);
  if (WB_GameManager* manager = WB_GameManager::Instance()) manager->HoleLocked();
}

void WoodBlockMove::ReturnToOriginalPos() {
  if (!startingPoint) return;
  const Vec2 start = startingPoint->transform().position().xy();
  const float step = speed * engine::Time::deltaTime();
  const wb::WB_Trip trip = wb::TravelHome({P(transform().position().xy()), bounces}, P(start), P(lastMousPos), step);
  transform().SetPosition({trip.at.x, trip.at.y, 0});
  bounces = trip.bounces;
}

}  // namespace cloudhop
