#pragma once
// One card of the memory game. The card's object carries a Button (its press
// turns the card), an Animator with the turn states "PC_CardTurn" and
// "PC_CardTurnReverse", and an Image in itself or a child showing the back or
// the face. The turn clips send "SetCard" / "SetReverse" when the picture must
// change and "AnimationEnded" at their end.
#include <memory>

#include "games/pairs_of_cards/pc_greyscale.h"
#include "games/pairs_of_cards/pc_types.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct PC_CardSettings {
  std::shared_ptr<engine::Texture> reverseSprite_;  // the back
};

class PC_Card : public engine::Behaviour, public PC_CardSettings {
 public:
  explicit PC_Card(PC_CardSettings settings = {}) : PC_CardSettings(std::move(settings)) {}

  std::shared_ptr<engine::Texture> cardSprite_;  // the face, set when dealt
  int imageIndex_ = 0;                           // pair number in the round
  PC_CardStatus status_ = PC_CardStatus::Hidden;
  bool isAnimating_ = false;
  bool isGreyscale_ = false;
  std::shared_ptr<PC_GreyscaleMaterial> greyscaleMat_;  // shared with the manager
  engine::Handle<engine::Animator> animator_;
  engine::Handle<engine::Image> image_;

  void ShowCard();
  void HideCard();
  // The card's button: turns it when it is face down and the game takes a card.
  void PressCard();
  void SetCard();
  void SetReverse();
  void AnimationEnded();

 protected:
  void Awake() override;

 private:
  void FindParts();
  void PlayTurn(const char* state);
};

}  // namespace cloudhop
