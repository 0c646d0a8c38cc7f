/*
 * Dresses a zone for its kind and turns the positions of carried pictures into entry events. Each
 * frame Update compares the pictures inside the rectangle with those of the frame before and
 * announces only the newcomers. The notification names the zone, not the picture, so listeners
 * learn where but not what.
 */
#include "games/match_objects/m_drop_zone.h"

#include <algorithm>

#include "games/match_objects/m_gamemanager.h"
#include "games/match_objects/m_object.h"
#include "platform/ui/rect_transform.h"
#include "services/behaviours/reach.h"

namespace cloudhop {

engine::Notification<M_DropZone&>& M_DropZone::OnObjectEnteredDropZone() {
  static engine::Notification<M_DropZone&> entered;
  return entered;
}

void M_DropZone::Setup(ObjectType _objectype) {
  dropType = _objectype;
  M_Gamemanager* manager = M_Gamemanager::Instance();
  // Without a manager, or pictures for this kind, the zone still takes the kind and keeps the
  // image it had.
  const MatchObjects* pictures = manager ? manager->PicturesOf(dropType) : nullptr;
  if (dropImage && pictures) dropImage->SetTexture(pictures->referenceSprite);
}

float M_DropZone::Width() const { return engine::EnsureRectTransform(gameObject()).rect().width; }

void M_DropZone::ClearGrid() {
  engine::GameObject* g = Grid();
  if (!g) return;
  for (const auto& child : g->children()) engine::Engine::Current().Destroy(child.get());
}

// The trigger: a carried picture entering the rectangle is heard by every carried object.
void M_DropZone::Update() {
  const engine::Rect mine = kit::WorldRect(trigger ? trigger->gameObject() : gameObject());
  std::vector<engine::Handle<engine::GameObject>> now;
  for (engine::GameObject* carried : M_Object::Carried()) {
    if (!kit::MiddlesOverlap(mine, kit::WorldRect(*carried), 1)) continue;
    now.emplace_back(carried);
  }
  for (auto& h : now) {
    // Only the step from outside to inside counts: a picture resting in the zone is announced
    // once, and again only after a frame spent outside.
    const bool wasInside =
        std::any_of(inside_.begin(), inside_.end(), [&](const auto& old) { return old.get() == h.get(); });
    if (!wasInside) OnObjectEnteredDropZone().Dispatch(*this);
  }
  inside_ = std::move(now);
}

}  // namespace cloudhop
