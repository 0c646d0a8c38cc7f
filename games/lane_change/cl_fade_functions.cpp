#include "games/lane_change/cl_fade_functions.h"

#include "games/lane_change/cl_game_manager.h"
#include "platform/anim/animator.h"

namespace cloudhop {

void CL_FadeFunctions::Awake() {
  OnMessage("ChangeLayer", [this] { ChangeLayer(); });
  OnMessage("Disable", [this] { Disable(); });
}

void CL_FadeFunctions::ChangeLayer() {
  if (CL_GameManager* manager = CL_GameManager::Instance()) manager->ChangeLayerFromFade();
}

void CL_FadeFunctions::Disable() { gameObject().SetActive(false); }

void CL_TutorialScript::Awake() {
  // The hand's pose is bound afresh to the panel it was placed in.
  if (auto* animator = GetComponent<engine::Animator>()) animator->Rebind();
  kit::FingerHand::Awake();
}

}  // namespace cloudhop
