#pragma once
// The rules of cut the fruits, free of the scene: how hard a level is, how
// full the progress bar stands, what a bomb takes away, where a throw aims and
// when the blade counts as moving.
//
// A level needs `level` + 9 cut fruits. Difficulty runs from level 1 to its
// end values at level 11 (the throw strength already at level 10) and stays.
#include <optional>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace cloudhop {

struct CTF_Difficulty {
  float fruitScale = 0.6f;     // factor on a fruit's scale
  float bombScale = 1;         // factor on a bomb's scale
  float maxDelay = 1;          // seconds, the upper bound of the pause between throws
  float throwStrength = 1.0f;  // factor on a fruit's throw
};

inline constexpr float kCTFStartScale = 0.6f, kCTFMinScale = 0.4f;
inline constexpr float kCTFThrowImpulse = 150;
inline constexpr int kCTFBombPenalty = 3;

CTF_Difficulty CTFDifficulty(int level);
int CTFFruitsToFinish(int level);
// The bar's value in [0.175, 1]: an empty level shows 17.5 %, a full one 100 %.
float CTFProgressValue(int score, int level);
// What a cut bomb leaves of the level's score: three fewer, never below zero.
int CTFScoreAfterBomb(int score);

// The unit vector from `from` to `to`; zero when they are at most 0.00001 apart.
engine::Vec3 CTFDirection(engine::Vec3 from, engine::Vec3 to);
// A throw's torque from two draws: `amount` in [50, 150), `sign` in [0, 100) (below 50: positive).
float CTFThrowTorque(int amount, int sign);
// The blade cuts in a frame in which it moved: distance × frame time above `minCuttingVelocity`.
bool CTFBladeCuts(float distance, float frameSeconds, float minCuttingVelocity);

// The objective zone under a screen's safe area: the size offset it takes
// and, when it had to shrink to `maxHeight`, its new top offset. Heights are
// reference pixels; `safeTopAnchor` is the safe area's top anchor (1: no cut).
struct CTF_ZoneFit {
  engine::Vec2 sizeOffset;
  std::optional<float> topOffset;
};
CTF_ZoneFit CTFFitZone(engine::Vec2 originalZoneSize, float originalHeight, float maxHeight, float safeTopAnchor);

// An intro fruit's x in [-m, m], at least m / 2 from the one before.
float CTFFakeFruitX(engine::RandomSource& random, float m, float lastX);

}  // namespace cloudhop
