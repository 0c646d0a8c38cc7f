#include "games/pairs_of_cards/pc_fade_functions.h"

#include "games/pairs_of_cards/pc_game_manager.h"
#include "platform/anim/animation.h"

namespace cloudhop {

void PC_FadeFunctions::Awake() {
  OnMessage("ChangeLayer", [this] { ChangeLayer(); });
  OnMessage("Disable", [this] { Disable(); });
}

// Every showing plays the fade from its start, also after its own last event
// hid the overlay while the clip was still counted as playing.
void PC_FadeFunctions::ChangeLayer() {
  if (PC_GameManager* manager = PC_GameManager::Instance()) manager->ChangeLayerFromFade();
}

void PC_FadeFunctions::Disable() { gameObject().SetActive(false); }

engine::Color PC_FadeFunctions::GetColor() const {
  auto* image = GetComponent<engine::Image>();
  return image ? image->color : engine::Color::Clear();
}

void PC_FadeFunctions::SetColor(engine::Color color) {
  if (auto* image = GetComponent<engine::Image>()) image->color = color;
}

}  // namespace cloudhop
