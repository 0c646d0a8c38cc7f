#pragma once
// Drags the endless menu world sideways: the repeating background (and the
// pictures scrolled with it) moves its texture window and every movable
// object moves along; when the finger lifts the world glides on for stopTime
// seconds, slowing to a stop. A finger that rests more than 0.2 s before
// lifting gives no glide. Movement in canvas units; the background and the
// movable objects are the scene's.
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct MainMenuScrollMovementSettings {
  engine::Handle<engine::RawImage> background;
  std::vector<engine::Handle<engine::RawImage>> alsoScrolled;          // more repeats of the background's width
  std::vector<engine::Handle<engine::GameObject>> movableMenuButtons;  // buttons and decorations
  float stopTime = 0.5f;                                               // seconds of glide
  engine::Vec2 backgroundWidthandHeight{1, 1};                         // size of the texture window
};

class MainMenuScrollMovement : public engine::Behaviour,
                               public MainMenuScrollMovementSettings,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
 public:
  static constexpr float kRestBeforeLift = 0.2f;

  MainMenuScrollMovement() = default;
  explicit MainMenuScrollMovement(MainMenuScrollMovementSettings settings)
      : MainMenuScrollMovementSettings(std::move(settings)) {}

  int stopSteps = 10;
  float refreshRate = 30;
  float buttonsMovementMultiplier = 2.838f;
  float movementDelta = 0;
  float lastTimeDragged = 0;

  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;

  // Moves the texture window and every movable object by `delta` canvas units.
  void MoveWorld(float delta);

 protected:
  void Start() override;
  void Update() override;

 private:
  bool TakesDrags() const;
  float ToCanvasUnits(float screenPixels) const;
  engine::Routine Glide();

  engine::RoutineHandle glide_;
};

}  // namespace cloudhop
