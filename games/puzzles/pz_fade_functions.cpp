/*
 * Runs the fade as one routine, started at each enabling: alpha rises to 1, the manager changes
 * layer, and after a hold alpha falls again and the object hides itself.
 */
#include "games/puzzles/pz_fade_functions.h"

#include "games/puzzles/pz_game_manager.h"

namespace cloudhop {

void PZ_FadeFunctions::OnEnable() { StartRoutine(Run()); }

engine::Routine PZ_FadeFunctions::Run() {
  for (float t = 0; t < coverSeconds; t += engine::Time::deltaTime()) {
    SetCover(t / coverSeconds);
    co_await engine::NextFrame();
  }
  // The loop ends before alpha reaches 1, so full cover is set before the layer changes.
  SetCover(1);
  ChangeLayer();
  co_await engine::WaitSeconds(holdSeconds);
  for (float t = 0; t < uncoverSeconds; t += engine::Time::deltaTime()) {
    SetCover(1 - t / uncoverSeconds);
    co_await engine::NextFrame();
  }
  Disable();
}

void PZ_FadeFunctions::ChangeLayer() {
  if (PZ_GameManager* manager = PZ_GameManager::Instance()) manager->ChangeLayerFromFade();
}

void PZ_FadeFunctions::Disable() {
  SetCover(0);
  gameObject().SetActive(false);
}

void PZ_FadeFunctions::SetCover(float alpha) {
  if (auto* image = GetComponent<engine::Image>()) image->color.a = alpha;
}

}  // namespace cloudhop
