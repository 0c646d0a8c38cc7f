#pragma once
// A zone at the screen's edge that takes the objects of one kind. It shows
// that kind's reference picture, holds the sorted objects in its grid, and
// tells every object being carried when one of them enters its rectangle
// (its trigger): OnObjectEnteredDropZone, shared by all zones.
#include <vector>

#include "games/match_objects/m_rules.h"
#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace cloudhop {

struct M_DropZoneSettings {
  engine::Handle<engine::Image> dropImage;        // shows the reference picture
  engine::Handle<engine::GridLayoutGroup> grid;   // holds the sorted objects
  engine::Handle<engine::RectTransform> trigger;  // where carried objects enter (the zone itself when empty)
};

class M_DropZone : public engine::Behaviour, public M_DropZoneSettings {
 public:
  explicit M_DropZone(M_DropZoneSettings settings = {}) : M_DropZoneSettings(std::move(settings)) {}

  static engine::Notification<M_DropZone&>& OnObjectEnteredDropZone();

  ObjectType dropType = ObjectType::Cookie;

  // Takes the kind and shows its reference picture.
  void Setup(ObjectType _objectype);
  // The zone's width in canvas units (the reach of a drop is this / 200 world units).
  float Width() const;
  engine::Vec2 Position() const { return transform().position().xy(); }
  engine::GameObject* Grid() const { return grid ? &grid->gameObject() : nullptr; }
  // Destroys every object held in the grid.
  void ClearGrid();

 protected:
  void Update() override;

 private:
  std::vector<engine::Handle<engine::GameObject>> inside_;  // carried objects inside the trigger last frame
};

}  // namespace cloudhop
