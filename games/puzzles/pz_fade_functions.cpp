#include "games/puzzles/pz_fade_functions.h"

#include "games/puzzles/pz_game_manager.h"

namespace cloudhop {

void PZ_FadeFunctions::Awake() {
  OnMessage("ChangeLayer", [this] { ChangeLayer(); });
  OnMessage("Disable", [this] { Disable(); });
}

void PZ_FadeFunctions::ChangeLayer() {
  if (PZ_GameManager* manager = PZ_GameManager::Instance()) manager->ChangeLayerFromFade();
}

void PZ_FadeFunctions::Disable() { gameObject().SetActive(false); }

engine::Color PZ_FadeFunctions::GetColor() const {
  auto* image = GetComponent<engine::Image>();
  return image ? image->color : engine::Color::Clear();
}

void PZ_FadeFunctions::SetColor(engine::Color color) {
  if (auto* image = GetComponent<engine::Image>()) image->color = color;
}

void PZ_TutorialScript::Awake() {
  OnMessage("HandFingerDown", [this] { HandFingerDown(); });
  OnMessage("HandFingerUp", [this] { HandFingerUp(); });
}

void PZ_TutorialScript::HandFingerDown() {
  if (Hand) Hand->SetTexture(HandDownSprite);
}

void PZ_TutorialScript::HandFingerUp() {
  if (Hand) Hand->SetTexture(HandUpSprite);
}

}  // namespace cloudhop
