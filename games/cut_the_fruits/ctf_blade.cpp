/*
 * Turns pointer presses into a moving cutter whose collider is switched frame by frame. Update
 * opens a cut with StartCutting, feeds it through UpdateCut and closes it with StopCutting, while
 * previousPosition carries the last point from one frame to the next. Fruits and bombs react to
 * the collider through their own trigger handlers.
 */
#include "games/cut_the_fruits/ctf_blade.h"

#include "games/cut_the_fruits/ctf_game_manager.h"
#include "games/cut_the_fruits/ctf_rules.h"
#include "platform/input/input.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/singleton.h"

namespace cloudhop {

CutTheFruits_Blade* CutTheFruits_Blade::Instance() { return LastCreated<CutTheFruits_Blade>::Get(); }

void CutTheFruits_Blade::Awake() {
  LastCreated<CutTheFruits_Blade>::Set(this);
  rb_ = GetComponent<engine::Rigidbody2D>();
  circleCollider_ = GetComponent<engine::CircleCollider2D>();
  trail_ = gameObject().GetComponentInChildren<engine::TrailRenderer>(true);
  SetCollider(false);
}

void CutTheFruits_Blade::Start() { cam_ = engine::Camera::main(); }

void CutTheFruits_Blade::Update() {
  CutTheFruits_GameManager* game = CutTheFruits_GameManager::Instance();
  const bool input = game && game->InputEnabled();
  // A press needs input enabled but a release does not, so lifting the finger during a pause still
  // ends the cut.
  if (engine::Input::GetMouseButtonDown(0) && input)
    StartCutting();
  else if (engine::Input::GetMouseButtonUp(0))
    StopCutting();
  if (isCutting) UpdateCut();
}

engine::Vec2 CutTheFruits_Blade::PointerInWorld() const {
  // Without a camera the pointer counts as unmoved, which gives UpdateCut a distance of zero.
  if (!cam_) return previousPosition;
  return cam_->ScreenToWorldPoint(engine::Input::mousePosition()).xy();
}

void CutTheFruits_Blade::SetCollider(bool on) {
  if (circleCollider_ && circleCollider_->enabled() != on) circleCollider_->SetEnabled(on);
}

bool CutTheFruits_Blade::colliderOn() const { return circleCollider_ && circleCollider_->enabled(); }

void CutTheFruits_Blade::StartCutting() {
  if (AudioManager* audio = AudioManager::Instance(); audio && _startBladeSound)
    audio->PlaySound(_startBladeSound, 0.4f, true);
  isCutting = true;
  const engine::Vec2 at = PointerInWorld();
  if (rb_) rb_->SetPose(at, 0);
  previousPosition = at;
  transform().SetPosition({at.x, at.y, 0});
  SetCollider(false);
  // Cleared after the move, so no streak joins the last cut to this press.
  if (trail_) trail_->Clear();
}

void CutTheFruits_Blade::UpdateCut() {
  CutTheFruits_GameManager* game = CutTheFruits_GameManager::Instance();
  if (!game || !game->InputEnabled()) {
    // While the game takes no input (a level won, a bomb's pause) nothing is cut.
    SetCollider(false);
    // previousPosition keeps its value here, so the first frame after the pause measures from the
    // last point before it.
    return;
  }
  const engine::Vec2 at = PointerInWorld();
  if (rb_) rb_->SetPose(at, 0);
  transform().SetPosition({at.x, at.y, 0});
  SetCollider(
      CTFBladeCuts(engine::Vec2::Distance(at, previousPosition), engine::Time::deltaTime(), minCuttingVelocity));
  previousPosition = at;
}

void CutTheFruits_Blade::StopCutting() {
  isCutting = false;
  SetCollider(false);
}

}  // namespace cloudhop
