#pragma once
// The how-to-play panel's animation: a hand taps four cards, and the panel's
// looping clip sends events that change the hand and card pictures.
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop {

struct PC_TutorialScriptSettings {
  std::shared_ptr<engine::Texture> ReverseSprite, Figure1Sprite, Figure2Sprite;
  // The other picture of each figure's family, shown on its partner card (cards 4 and 3), so
  // the demo pairs a face with a body as the game does; unset: the figure itself.
  std::shared_ptr<engine::Texture> Figure1PartnerSprite, Figure2PartnerSprite;
  engine::Handle<engine::GameObject> Tap;  // the ring shown under the pressing finger
  engine::Handle<engine::Image> Card1, Card2, Card3, Card4;
};

// The hand is the kit's finger hand: its pictures are set on the script.
class PC_TutorialScript : public kit::FingerHand, public PC_TutorialScriptSettings {
 public:
  explicit PC_TutorialScript(PC_TutorialScriptSettings settings = {})
      : PC_TutorialScriptSettings(std::move(settings)) {}

  void Card_1_Front();
  void Card_2_Front();
  void Card_3_Front();
  void Card_4_Front();
  void Card_1_Back();
  void Card_2_Back();
  void Card_3_Back();
  void Card_4_Back();
  void SetReverses();

 protected:
  void Awake() override;
};

}  // namespace cloudhop
