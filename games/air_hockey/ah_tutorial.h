#pragma once
// The first-time how-to-play panel of air hockey: a hand presses the mallet,
// carries it down and back, then strikes the puck into the far goal, again
// and again until the panel is closed.
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/celebration/tutorial_manager.h"

namespace cloudhop {

class AirHockey_Tutorial : public TutorialManager {
 public:
  using TutorialManager::TutorialManager;

  engine::Handle<engine::GameObject> _MalletHolder, _MalletPosition1, _MalletPosition2, _DiskHolder, _DiskEndPosition;
  engine::Handle<engine::Image> _handTapIndicatorImage;

 protected:
  void Start() override;
};

}  // namespace cloudhop
