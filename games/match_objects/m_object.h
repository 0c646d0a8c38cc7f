#pragma once
// An object riding a row: it slides speed world units a second and wraps at
// the row's edges; a finger carries its picture (the movable child) out of
// the row, grown and drawn above everything, to a zone. Released near the
// zone of its kind it stays there and the object goes; anywhere else the
// picture springs back into the row with a boop.
#include <vector>

#include "games/match_objects/m_drop_zone.h"
#include "games/match_objects/m_rules.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "platform/tween/ease.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct M_ObjectSettings {
  engine::Handle<engine::GameObject> movableObject;  // the dragged child, with its own canvas
  engine::Handle<engine::Image> cookieImage;         // the child's picture
  engine::Prefab cookieParticles;                    // sparkles at a right drop, made under the zone
  engine::AudioClipPtr placementClip;                // a right drop
  float speed = 1;                                   // world units per second
};

class M_Object : public engine::Behaviour,
                 public M_ObjectSettings,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IPointerUpHandler {
 public:
  static constexpr int kCarriedOrder = 50;
  static constexpr int kRowOrder = 2;
  static constexpr float kCarriedScale = 1.3f, kGrowSeconds = 0.2f;

  explicit M_Object(M_ObjectSettings settings = {}) : M_ObjectSettings(std::move(settings)) {}

  ObjectType objectType = ObjectType::Cookie;
  bool shouldMoveLeft = false;
  float objectBoundaries = 0;  // half the row's width, canvas units
  engine::Handle<M_DropZone> lastEnteredDropzone;
  ObjectType dropZoneType = ObjectType::Cookie;

  void Setup(ObjectType _objectType, bool _shouldMoveLeft, M_DropZone* dropzone);
  void EnteredDropZone(M_DropZone& dropZone);
  bool carried() const { return carryingPointer_ >= 0; }
  // The movable children being carried now (the zones' triggers look for them).
  static std::vector<engine::GameObject*> Carried();

  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Drop();
  void Keep(M_DropZone& zone);
  void SendBack();
  void PutBackInRow();
  void SetOrder(int order);
  void Touchable(bool on);

  int carryingPointer_ = -1;
  engine::Subscription entered_;
};

// Grow and shrink, for pictures that come and go.
class MatchObject : public engine::Behaviour {
 public:
  engine::Ease _appearEase = engine::Ease::OutBack;
  engine::Ease _disappearEase = engine::Ease::InBack;
  bool _destroyOnShrink = false;

  void Grow(float duration);
  void Shrink(float duration, bool destroyOnShrink);
};

}  // namespace cloudhop
