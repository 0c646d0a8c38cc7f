/*
 * Turns one card and keeps its status apart from its picture: ShowCard and HideCard set status_
 * first, then PlayTurn starts the clip whose messages swap the picture and end the turn. PressCard
 * passes an accepted press on to PC_GameManager, which compares cards by status_, not by picture.
 */
#include "games/pairs_of_cards/pc_card.h"

#include "games/pairs_of_cards/pc_game_manager.h"

namespace cloudhop {

void PC_Card::Awake() {
  FindParts();
  OnMessage("SetCard", [this] { SetCard(); });
  OnMessage("SetReverse", [this] { SetReverse(); });
  OnMessage("AnimationEnded", [this] { AnimationEnded(); });
}

void PC_Card::FindParts() {
  if (!animator_) animator_ = gameObject().GetComponentInChildren<engine::Animator>(true);
  if (!image_) image_ = gameObject().GetComponentInChildren<engine::Image>(true);
}

void PC_Card::PlayTurn(const char* state) {
  FindParts();
  isAnimating_ = true;
  if (animator_) {
    animator_->Play(state);
    return;
  }
  // Without its animator the card still turns, at once.
  if (status_ == PC_CardStatus::Hidden)
    SetReverse();
  else
    SetCard();
  AnimationEnded();
}

void PC_Card::ShowCard() {
  status_ = PC_CardStatus::Shown;
  PlayTurn("PC_CardTurn");
}

void PC_Card::HideCard() {
  status_ = PC_CardStatus::Hidden;
  PlayTurn("PC_CardTurnReverse");
}

void PC_Card::PressCard() {
  PC_GameManager* manager = PC_GameManager::Instance();
  if (status_ != PC_CardStatus::Hidden || !manager || !manager->canPressCard_) return;
  // The status must be Shown before TurnCard counts the press: on the second card TurnCard looks
  // for the two Shown cards right away.
  ShowCard();
  manager->TurnCard();
}

void PC_Card::SetCard() {
  FindParts();
  if (!image_) return;
  image_->SetTexture(isGreyscale_ && greyscaleMat_ ? greyscaleMat_->Apply(cardSprite_) : cardSprite_);
}

void PC_Card::SetReverse() {
  FindParts();
  if (image_) image_->SetTexture(reverseSprite_);
}

void PC_Card::AnimationEnded() { isAnimating_ = false; }

}  // namespace cloudhop
