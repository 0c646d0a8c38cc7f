/*
 * Connects the clip's named events to the methods that swap the card pictures, after which the
 * clip drives the demo. Cards 1 and 4 form the first pair and cards 2 and 3 the second;
 * SetReverses turns all four back together. A card whose image handle is unset is skipped.
 */
#include "games/pairs_of_cards/pc_tutorial_script.h"

#include "platform/anim/animator.h"

namespace cloudhop {
namespace {

void Show(const engine::Handle<engine::Image>& image, const std::shared_ptr<engine::Texture>& picture) {
  if (image) image->SetTexture(picture);
}

}  // namespace

void PC_TutorialScript::Awake() {
  if (Tap) Tap->SetActive(false);
  if (auto* animator = GetComponent<engine::Animator>()) animator->Rebind();
  const std::pair<const char*, void (PC_TutorialScript::*)()> events[] = {
      {"Card_1_Front", &PC_TutorialScript::Card_1_Front}, {"Card_2_Front", &PC_TutorialScript::Card_2_Front},
      {"Card_3_Front", &PC_TutorialScript::Card_3_Front}, {"Card_4_Front", &PC_TutorialScript::Card_4_Front},
      {"Card_1_Back", &PC_TutorialScript::Card_1_Back},   {"Card_2_Back", &PC_TutorialScript::Card_2_Back},
      {"Card_3_Back", &PC_TutorialScript::Card_3_Back},   {"Card_4_Back", &PC_TutorialScript::Card_4_Back},
      {"SetReverses", &PC_TutorialScript::SetReverses},
  };
  for (const auto& event : events) {
    // The handler captures a copy of the member pointer, because the events table is gone once
    // Awake returns.
    auto method = event.second;
    OnMessage(event.first, [this, method] { (this->*method)(); });
  }
  // This override replaces the base Awake, so the hand's own setup runs only through this call.
  kit::FingerHand::Awake();
}

void PC_TutorialScript::Card_1_Front() { Show(Card1, Figure1Sprite); }
void PC_TutorialScript::Card_4_Front() { Show(Card4, Figure1PartnerSprite ? Figure1PartnerSprite : Figure1Sprite); }
void PC_TutorialScript::Card_2_Front() { Show(Card2, Figure2Sprite); }
void PC_TutorialScript::Card_3_Front() { Show(Card3, Figure2PartnerSprite ? Figure2PartnerSprite : Figure2Sprite); }
void PC_TutorialScript::Card_1_Back() { Show(Card1, ReverseSprite); }
void PC_TutorialScript::Card_2_Back() { Show(Card2, ReverseSprite); }
void PC_TutorialScript::Card_3_Back() { Show(Card3, ReverseSprite); }
void PC_TutorialScript::Card_4_Back() { Show(Card4, ReverseSprite); }

// Hides the ring as well, so the four backs are shown without a press left over them.
void PC_TutorialScript::SetReverses() {
  Card_1_Back();
  Card_2_Back();
  Card_3_Back();
  Card_4_Back();
  if (Tap) Tap->SetActive(false);
}

}  // namespace cloudhop
