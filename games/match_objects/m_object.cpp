/*
 * Moves an object along its row and handles the drag of its picture. The two are separate: the
 * object keeps sliding in the row while the picture, movableObject, follows the finger under
 * another parent. OnBeginDrag claims one pointer and listens for zone entries, OnDrag moves the
 * picture, and OnEndDrag releases the claim and lets Drop judge the place. Keep then hands the
 * picture to the zone and destroys the object; SendBack returns it to wherever the object has slid
 * meanwhile.
 */
#include "games/match_objects/m_object.h"

#include <algorithm>

#include "games/match_objects/m_gamemanager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/rect_transform.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {
namespace {

// Drags only add entries here; Carried removes the ones that ended or whose object is gone, so
// read the list through it.
std::vector<engine::Handle<M_Object>>& CarriedObjects() {
  static std::vector<engine::Handle<M_Object>> carried;
  return carried;
}

void PlayClip(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip, 1.0f, true);
}

}  // namespace

void M_Object::Setup(ObjectType _objectType, bool _shouldMoveLeft, M_DropZone* dropzone) {
  objectType = _objectType;
  shouldMoveLeft = _shouldMoveLeft;
  lastEnteredDropzone = dropzone;
  M_Gamemanager* manager = M_Gamemanager::Instance();
  const MatchObjects* pictures = manager ? manager->PicturesOf(objectType) : nullptr;
  // The kind, direction and zone are already set at this point, so an object without pictures
  // still slides and can be judged.
  if (!cookieImage || !pictures || pictures->spriteList.empty()) return;
  const int pick = engine::Random::Range(0, static_cast<int>(pictures->spriteList.size()));
  cookieImage->SetTexture(pictures->spriteList[static_cast<size_t>(pick)]);
}

std::vector<engine::GameObject*> M_Object::Carried() {
  auto& all = CarriedObjects();
  std::erase_if(all, [](const auto& h) { return !h || !h->carried(); });
  std::vector<engine::GameObject*> out;
  for (auto& h : all)
    if (h->movableObject) out.push_back(h->movableObject.get());
  return out;
}

void M_Object::Start() {
  M_Gamemanager* manager = M_Gamemanager::Instance();
  // All objects take their wrap limit from the first row, whichever row they ride.
  if (manager && !manager->spawnPoints.empty() && manager->spawnPoints[0])
    objectBoundaries = engine::EnsureRectTransform(manager->spawnPoints[0]->gameObject()).rect().width / 2;
}

void M_Object::Update() {
  engine::Transform& t = transform();
  engine::Vec3 p = t.position();
  p.x += (shouldMoveLeft ? -speed : speed) * engine::Time::deltaTime();
  t.SetPosition(p);
  engine::Vec3 local = t.localPosition();
  // The step above is in world units but the limits are in the row's local units, so the move is
  // made first and the wrap applied to the resulting local position, with a further step of 0.
  local.x = M_Slide(local.x, 0, objectBoundaries);
  t.SetLocalPosition(local);
}

void M_Object::OnDestroy() {
  // The subscription's callback holds this object's raw pointer, so it must end with the object.
  entered_.Reset();
  // A picture still carried when its object goes would be left hanging.
  if (carried() && movableObject) engine::Engine::Current().Destroy(movableObject.get());
}

void M_Object::OnBeginDrag(const engine::PointerEventData& e) {
  // A second finger on an object already being carried is refused; the first pointer keeps it
  // until its own drag ends.
  if (carried() || !movableObject) return;
  carryingPointer_ = e.pointerId;
  CarriedObjects().emplace_back(this);
  entered_ = M_DropZone::OnObjectEnteredDropZone().Subscribe([this](M_DropZone& zone) { EnteredDropZone(zone); });
  engine::tweens::Kill(*movableObject);
  engine::tweens::Scale(movableObject->transform(), kCarriedScale, kGrowSeconds);
  SetOrder(kCarriedOrder);
  // The picture stops taking touches while carried. PutBackInRow turns them on again; Keep does
  // not, so a sorted picture stays untouchable.
  Touchable(false);
}

void M_Object::OnDrag(const engine::PointerEventData& e) {
  if (e.pointerId != carryingPointer_ || !movableObject) return;
  engine::GameObject* row = gameObject().parent();
  engine::GameObject* above = row ? row->parent() : nullptr;
  // Leaves the row for the row's parent on the first move, so the sliding object no longer drags
  // the picture along; later moves find it already there.
  if (above && movableObject->parent() != above) movableObject->transform().SetParent(&above->transform());
  movableObject->transform().SetPosition({e.worldPosition.x, e.worldPosition.y, 0});
}

void M_Object::OnEndDrag(const engine::PointerEventData& e) {
  if (e.pointerId != carryingPointer_) return;
  // Released before Drop, so carried() is false from here on and Carried stops reporting the
  // picture to the zones.
  carryingPointer_ = -1;
  entered_.Reset();
  Drop();
}

void M_Object::OnPointerUp(const engine::PointerEventData&) {
  // Covers a press that never became a drag. If this arrives before OnEndDrag the object still
  // counts as carried and the drop is left to that call; after Keep there is no picture left to
  // move.
  if (!carried()) PutBackInRow();
}

void M_Object::EnteredDropZone(M_DropZone& dropZone) {
  lastEnteredDropzone = &dropZone;
  dropZoneType = dropZone.dropType;
}

void M_Object::Drop() {
  M_Gamemanager* manager = M_Gamemanager::Instance();
  if (!manager || !movableObject) return SendBack();
  // The two lists grow together, so verdict.zone indexes both. It is not an index into dropZones,
  // where empty handles are skipped.
  std::vector<M_ZoneSpot> spots;
  std::vector<M_DropZone*> zones;
  for (auto& zone : manager->dropZones) {
    if (!zone) continue;
    spots.push_back({zone->Position(), zone->dropType});
    zones.push_back(zone.get());
  }
  // The last zone entered supplies only the width for the reach; which zone gets the picture is
  // decided by distance alone.
  const float reach = lastEnteredDropzone ? lastEnteredDropzone->Width() : 0;
  const M_DropVerdict verdict = M_JudgeDrop(objectType, spots, reach, movableObject->transform().position().xy());
  if (verdict.zone >= 0)
    engine::Log::Info(std::to_string(static_cast<int>(spots[static_cast<size_t>(verdict.zone)].type)));
  M_DropZone* zone = verdict.right ? zones[static_cast<size_t>(verdict.zone)] : nullptr;
  if (zone && zone->Grid())
    Keep(*zone);
  else
    SendBack();
}

void M_Object::Keep(M_DropZone& zone) {
  engine::GameObject* grid = zone.Grid();
  engine::GameObject* picture = movableObject.get();
  picture->transform().SetParent(&grid->transform());
  // Counted after the picture has joined the grid: the first one gets order 2, the next 3, so
  // later pictures draw over earlier ones.
  SetOrder(grid->transform().childCount() + 1);
  engine::tweens::Kill(*picture);
  engine::tweens::Scale(picture->transform(), 1, kGrowSeconds);
  if (M_Gamemanager* manager = M_Gamemanager::Instance()) manager->RemoveObjectFromList(*this);
  if (cookieParticles) {
    // Made under the zone because this object is destroyed at the end of the method.
    engine::GameObject* sparkles = engine::Instantiate(cookieParticles, &zone.gameObject());
    if (sparkles) sparkles->transform().SetPosition(picture->transform().position());
  }
  PlayClip(placementClip);
  // Also leaves a later OnPointerUp nothing to pull back into the row.
  movableObject = nullptr;  // it belongs to the zone now
  engine::Engine::Current().Destroy(&gameObject());
}

void M_Object::SendBack() {
  PutBackInRow();
  if (!movableObject) return;
  SetOrder(kRowOrder);
  engine::tweens::Kill(*movableObject);
  engine::tweens::Scale(movableObject->transform(), 1, kGrowSeconds);
  if (M_Gamemanager* manager = M_Gamemanager::Instance()) PlayClip(manager->devolverGalletaClip);
}

void M_Object::PutBackInRow() {
  if (!movableObject) return;
  movableObject->transform().SetParent(&transform(), false);
  movableObject->transform().SetLocalPosition({0, 0, 0});
  Touchable(true);
}

void M_Object::SetOrder(int order) {
  if (!movableObject) return;
  if (auto* canvas = movableObject->GetComponent<engine::Canvas>()) canvas->sortingOrder = order;
}

void M_Object::Touchable(bool on) {
  if (cookieImage) cookieImage->raycastTarget = on;
}

void MatchObject::Grow(float duration) {
  transform().SetLocalScale({0, 0, 1});
  engine::tweens::Scale(transform(), 1, duration).SetEase(_appearEase);
}

void MatchObject::Shrink(float duration, bool destroyOnShrink) {
  transform().SetLocalScale({1, 1, 1});
  _destroyOnShrink = destroyOnShrink;
  // A handle, not this, because the object may be gone before the tween completes. The flag is
  // read only then, so a later call to Shrink can still change the outcome.
  engine::Handle<MatchObject> self = this;
  engine::tweens::Scale(transform(), 0, duration).SetEase(_disappearEase).OnComplete([self] {
    if (self && self->_destroyOnShrink) engine::Engine::Current().Destroy(&self->gameObject());
  });
}

}  // namespace cloudhop
