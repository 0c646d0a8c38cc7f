/*
 * Carries a thrown copy from launch to removal. InitFruit and InitBomb scale and show the body and
 * pass it to CTFThrow; trigger contacts then go through Touched to the manager found above the
 * body, which slices or destroys the copy. Slicing reports to the game manager and swaps the whole
 * object for its cut or exploded counterpart. The slash mark runs separately and reads just the
 * blade's position.
 */
#include "games/cut_the_fruits/ctf_fruit.h"

#include <cmath>

#include "games/cut_the_fruits/ctf_blade.h"
#include "games/cut_the_fruits/ctf_game_manager.h"
#include "games/cut_the_fruits/ctf_rules.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

bool IsBlade(const engine::Collider2D& other) { return other.GetComponent<CutTheFruits_Blade>() != nullptr; }
bool IsTopBar(const engine::Collider2D& other) {
  return other.GetComponent<CutTheFruits_FruitTopCollider>() != nullptr;
}

}  // namespace

void CTFThrow(engine::Rigidbody2D& body, Vec3 left, Vec3 right, float strength) {
  // x is drawn between the margins while y comes from the left one, so the right margin's height
  // has no effect.
  const Vec3 aim{engine::Random::Range(left.x, right.x), left.y, 0};
  const Vec3 direction = CTFDirection(body.transform().position(), aim);
  body.AddForce(direction.xy() * (kCTFThrowImpulse * strength), engine::ForceMode2D::Impulse);
  const int amount = engine::Random::Range(50, 150);
  body.AddTorque(CTFThrowTorque(amount, engine::Random::Range(0, 100)));
}

// ---- cutting ----

// The blade cuts what it enters once; the bar above the play area removes it.
template <class Manager>
void Touched(engine::GameObject& thrown, bool& sliced, const engine::Collider2D& other, void (Manager::*slice)(),
             void (Manager::*remove)()) {
  auto* manager = thrown.GetComponentInParent<Manager>();
  if (!manager) return;
  if (IsBlade(other) && !sliced) {
    // Set before the call, so a later blade contact cannot score or explode the same object again.
    sliced = true;
    (manager->*slice)();
  } else if (IsTopBar(other)) {
    (manager->*remove)();
  }
}

void CutTheFruits_Fruit::OnTriggerEnter2D(engine::Collider2D& other) {
  Touched(gameObject(), sliced, other, &CutTheFruits_FruitManager::SliceFruit,
          &CutTheFruits_FruitManager::DestroyFruit);
}

void CutTheFruits_Bomb::OnTriggerEnter2D(engine::Collider2D& other) {
  Touched(gameObject(), sliced, other, &CutTheFruits_BombManager::SliceBomb, &CutTheFruits_BombManager::DestroyBomb);
}

// ---- fruits ----

void CutTheFruits_FruitManager::InitFruit(Vec3 left, Vec3 right) {
  if (!fruits || !fruits_Sliced || fruits->transform().childCount() == 0) return;
  const int kinds = fruits->transform().childCount();
  thisFruitIndex = engine::Random::Range(0, kinds);
  currentFruit = &fruits->transform().GetChild(thisFruitIndex)->gameObject();
  // A kind with no cut counterpart leaves the handle empty, and SliceFruit then just hides the
  // whole fruit.
  if (thisFruitIndex < fruits_Sliced->transform().childCount())
    currentSclidedFruit = &fruits_Sliced->transform().GetChild(thisFruitIndex)->gameObject();
  CutTheFruits_GameManager* game = CutTheFruits_GameManager::Instance();
  const CTF_Difficulty d = game ? game->difficulty() : CTFDifficulty(1);
  engine::Transform& t = currentFruit->transform();
  // Multiplies the scale the copy already has, so a second call on the same fruit would scale it
  // twice.
  t.SetLocalScale(t.localScale() * d.fruitScale);
  currentFruit->SetActive(true);
  fruitRb = currentFruit->GetComponent<engine::Rigidbody2D>();
  if (fruitRb) CTFThrow(*fruitRb, left, right, d.throwStrength);
}

void CutTheFruits_FruitManager::SliceFruit() {
  if (!currentFruit || !fruitRb) return;
  if (CutTheFruits_GameManager* game = CutTheFruits_GameManager::Instance()) game->AddScore();
  StartRoutine(DoSliceSound());
  GameObject* cut = currentSclidedFruit.get();
  engine::Transform& whole = currentFruit->transform();
  if (cut) {
    cut->transform().SetPosition(whole.position());
    cut->transform().SetRotation(whole.rotation());
    cut->transform().SetLocalScale(whole.localScale());
    // Shown before the search below, which does not ask for inactive children.
    cut->SetActive(true);
    const float spin = engine::Random::Range(80.0f, 150.0f);
    const float turning = fruitRb->angularVelocity();
    for (engine::Rigidbody2D* piece : cut->GetComponentsInChildren<engine::Rigidbody2D>()) {
      // Points from the fruit's centre to the piece, so the pieces are pushed apart on top of the
      // velocity they inherit.
      const Vec3 direction = CTFDirection(whole.position(), piece->transform().position());
      piece->SetGravityScale(fruitRb->gravityScale() * 3);
      piece->SetVelocity(fruitRb->velocity());
      piece->AddForce(direction.xy() * kCTFThrowImpulse);
      piece->SetAngularVelocity(turning);
      // The extra spin follows the fruit's own turning: with a spin of 100, a turning of 20 adds
      // 100, while -20 or 0 adds -100.
      piece->AddTorque(turning > 0 ? spin : -spin);
    }
  }
  // Hidden last, after its pose, velocity and turning have been copied. The sound routine and the
  // timer belong to the manager, not to this object.
  currentFruit->SetActive(false);
  // Two seconds let the pieces fall and outlast the splash sound, which starts at most about 0.325
  // s after the cut.
  Invoke([this] { DestroyFruit(); }, 2);
}

engine::Routine CutTheFruits_FruitManager::DoSliceSound() {
  PlaySceneSound(_fruitCutSound, 0.3f);
  PlaySceneSound(_fruitSliceSound, 0.6f);
  PlaySceneSound(_coinSound, 0.5f);
  co_await engine::WaitSeconds(engine::Random::Range(0.275f, 0.325f));
  PlaySceneSound(_fruitSplashSound, 0.7f);
}

void CutTheFruits_FruitManager::DestroyFruit() { engine::Destroy(&gameObject()); }

// ---- bombs ----

void CutTheFruits_BombManager::InitBomb(Vec3 left, Vec3 right) {
  CutTheFruits_GameManager* game = CutTheFruits_GameManager::Instance();
  const float scale = (game ? game->difficulty() : CTFDifficulty(1)).bombScale;
  // Scales the whole copy, so the explosion grows or shrinks with the bomb if it sits beneath this
  // object.
  transform().SetLocalScale(transform().localScale() * scale);
  if (!bomb_rb) return;
  bomb_rb->gameObject().SetActive(true);
  CTFThrow(*bomb_rb, left, right, 1);
}

void CutTheFruits_BombManager::SliceBomb() {
  if (!bomb_rb) return;
  // Read before the body is hidden, so the explosion appears where the bomb was hit.
  const Vec3 at = bomb_rb->transform().position();
  bomb_rb->gameObject().SetActive(false);
  if (exploded_bomb) {
    exploded_bomb->transform().SetPosition(at);
    exploded_bomb->SetActive(true);
  }
  PlaySceneSound(exploded_bomb_audioClip, 1);
  if (CutTheFruits_GameManager* game = CutTheFruits_GameManager::Instance()) game->SliceBomb();
}

void CutTheFruits_BombManager::DestroyBomb() { engine::Destroy(&gameObject()); }

// ---- the slash mark ----

void CutTheFruits_SliceLineEffect::OnEnable() {
  if (!sprite_) sprite_ = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
  if (CutTheFruits_Blade* blade = CutTheFruits_Blade::Instance()) {
    const Vec2 to = blade->transform().position().xy() - transform().position().xy();
    // The angle turns up towards the blade: a blade straight above gives 0 degrees, one to the
    // right gives -90. With no offset there is no direction, and the old rotation stays.
    if (to.x != 0 || to.y != 0) transform().SetRotation(std::atan2(-to.x, to.y) * 57.29578f);
  }
  // Ends tweens left from an earlier showing, which would otherwise keep writing scale and alpha
  // over the values reset below.
  engine::tweens::Kill(gameObject());
  transform().SetLocalScale({1, 1, 1});
  engine::tweens::Scale(transform(), kEndScale, kSeconds);
  if (!sprite_) return;
  // The previous fade may have left alpha at 0, so it is restored before the new one starts.
  sprite_->color.a = 1;
  engine::tweens::Float(
      gameObject(), [] { return 1.0f; },
      [s = engine::Handle<engine::SpriteRenderer>(sprite_)](float a) {
        if (s) s->color.a = a;
      },
      0, kSeconds);
}

}  // namespace cloudhop
