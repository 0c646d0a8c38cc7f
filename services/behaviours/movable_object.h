#pragma once
// A draggable UI picture that springs back to its resting place when let go
// and pulses gently while it rests.
//
// It lives under a full-screen rectangle whose pivot is its bottom-left
// corner, so local positions are canvas units from the screen's bottom-left
// (the screen centre is the default rest). It takes no touches until
// ResetObject() has popped it in, and none after ObjectFound().
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"
#include "services/behaviours/sprite.h"

namespace cloudhop {

struct MovableObjectSettings {
  float _returnSpeed = 0.25f;     // fraction of the remaining distance aimed at per frame
  float _decelerationSpeed = 30;  // per second, how fast the velocity follows its aim
  float _sizeFrequency = 5;       // radians per second of the resting pulse
  float _minSize = 0.97f, _maxSize = 1.03f;
  float _sizeSmoothingSpeed = 9;
  bool _useCustomRestPosition = false;
  engine::Handle<engine::GameObject> _customRestPosition;  // its local position is the rest
  engine::AudioClipPtr toca_clip;                          // on grab
  engine::AudioClipPtr suelta_clip;                        // on release
};

class MovableObject : public engine::Behaviour,
                      public MovableObjectSettings,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
 public:
  MovableObject() = default;
  explicit MovableObject(MovableObjectSettings settings) : MovableObjectSettings(std::move(settings)) {}

  virtual void SetSprite(const Sprite& sprite);
  // Back to rest, then pops in over 0.5 s; takes touches once that ends.
  void ResetObject();
  // Lets go and takes no more touches.
  void ObjectFound();
  // From full size to nothing over `duration` seconds (in-back).
  void Shrink(float duration);
  // The pointer in canvas units from the screen's bottom-left.
  engine::Vec3 GetScaledCursorPosition() const;
  static float Remap(float value, float from1, float to1, float from2, float to2);

  bool isDragging() const { return _isDragging; }
  bool isActive() const { return _isActive; }
  engine::Vec3 velocity() const { return _velocity; }
  engine::Vec3 restPosition() const { return _restPosition; }

  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Rest(float dt);

  bool _isDragging = false;
  bool _isActive = false;
  engine::Vec3 _velocity, _offsetToCursor, _restPosition, _screenCenter;
  float _scaleFactor = 1;
  engine::Handle<engine::Image> _image;
};

}  // namespace cloudhop
