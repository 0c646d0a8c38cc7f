#pragma once
// What flies: a fruit copy (one whole fruit of each kind, hidden, and its cut
// fruit of two pieces beside it) and a bomb copy (its body and a hidden
// explosion). The spawner makes a copy and calls InitFruit or InitBomb; the
// blade's collider entering a whole fruit or bomb cuts it once; the bar above
// the play area removes whatever reaches it.
//
// Units: world units and seconds; the throw is an impulse of direction × 150
// (× the level's throw strength for fruits) on the body.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"

namespace cloudhop {

// Marks the bar above the play area.
class CutTheFruits_FruitTopCollider : public engine::Behaviour {};

// On each whole fruit: cut once by the blade, removed by the top bar.
class CutTheFruits_Fruit : public engine::Behaviour, public engine::ContactListener2D {
 public:
  bool sliced = false;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

// On the bomb's body.
class CutTheFruits_Bomb : public engine::Behaviour, public engine::ContactListener2D {
 public:
  bool sliced = false;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

struct CutTheFruits_FruitManagerSettings {
  engine::Handle<engine::GameObject> fruits;         // whole fruits, one child per kind, hidden
  engine::Handle<engine::GameObject> fruits_Sliced;  // cut fruits in the same order, hidden
  engine::AudioClipPtr _fruitCutSound, _fruitSliceSound, _coinSound, _fruitSplashSound;
};

class CutTheFruits_FruitManager : public engine::Behaviour, public CutTheFruits_FruitManagerSettings {
 public:
  static constexpr float _startScale = 0.6f, _minScale = 0.4f;

  explicit CutTheFruits_FruitManager(CutTheFruits_FruitManagerSettings settings)
      : CutTheFruits_FruitManagerSettings(std::move(settings)) {}

  void InitFruit(engine::Vec3 leftDirectionMargin, engine::Vec3 rightDirectionMargin);
  void SliceFruit();
  engine::Routine DoSliceSound();
  void DestroyFruit();

  int thisFruitIndex = 0;
  engine::Handle<engine::GameObject> currentFruit, currentSclidedFruit;
  engine::Handle<engine::Rigidbody2D> fruitRb;
};

struct CutTheFruits_BombManagerSettings {
  engine::Handle<engine::Rigidbody2D> bomb_rb;  // its object starts hidden and shows when thrown
  engine::Handle<engine::GameObject> exploded_bomb;
  engine::AudioClipPtr exploded_bomb_audioClip;
};

class CutTheFruits_BombManager : public engine::Behaviour, public CutTheFruits_BombManagerSettings {
 public:
  explicit CutTheFruits_BombManager(CutTheFruits_BombManagerSettings settings)
      : CutTheFruits_BombManagerSettings(std::move(settings)) {}

  void InitBomb(engine::Vec3 leftDirectionMargin, engine::Vec3 rightDirectionMargin);
  void SliceBomb();
  void DestroyBomb();
};

// The slash mark of a cut: on showing it turns its up towards the blade,
// grows to 1.7 and fades out over 0.4 s.
class CutTheFruits_SliceLineEffect : public engine::Behaviour {
 public:
  static constexpr float kSeconds = 0.4f, kEndScale = 1.7f;

 protected:
  void OnEnable() override;

 private:
  engine::SpriteRenderer* sprite_ = nullptr;
};

// Throws `body` from where it is towards a point drawn on the segment
// between the two margins (at the left one's height), with the throw's torque.
void CTFThrow(engine::Rigidbody2D& body, engine::Vec3 left, engine::Vec3 right, float strength);

}  // namespace cloudhop
