/*
 * Pure calculations for difficulty, scoring, throws and layout: they keep no state, and the only
 * outside effect is drawing from the random source passed in.
 */
#include "games/cut_the_fruits/ctf_rules.h"

#include <algorithm>
#include <cmath>

namespace cloudhop {

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

CTF_Difficulty CTFDifficulty(int level) {
  // Level 1 gives 0, level 6 gives 0.5, level 11 and above give 1. At level 6 the fruit scale is
  // therefore 0.5 and the longest delay 0.55 s.
  const float t = std::clamp(static_cast<float>(level - 1) / 10.0f, 0.0f, 1.0f);
  return {.fruitScale = Lerp(kCTFStartScale, kCTFMinScale, t),
          .bombScale = Lerp(1, 0.8f, t),
          .maxDelay = Lerp(1, 0.1f, t),
          .throwStrength = 1 + std::min(0.015f * static_cast<float>(level), 0.15f)};
}

int CTFFruitsToFinish(int level) { return level + 9; }

float CTFProgressValue(int score, int level) {
  // Five of ten fruits at level 1 give 0.5 * 0.825 + 0.175 = 0.5875.
  return static_cast<float>(score) / static_cast<float>(CTFFruitsToFinish(level)) * 0.825f + 0.175f;
}

int CTFScoreAfterBomb(int score) { return std::max(score - kCTFBombPenalty, 0); }

engine::Vec3 CTFDirection(engine::Vec3 from, engine::Vec3 to) {
  const engine::Vec3 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Keeps the division below away from a zero length.
  if (length <= 0.00001f) return {};
  return d * (1 / length);
}

float CTFThrowTorque(int amount, int sign) { return static_cast<float>(sign < 50 ? amount : -amount); }

bool CTFBladeCuts(float distance, float frameSeconds, float minCuttingVelocity) {
  return distance * frameSeconds > minCuttingVelocity;
}

CTF_ZoneFit CTFFitZone(engine::Vec2 originalZoneSize, float originalHeight, float maxHeight, float safeTopAnchor) {
  const float cut = (1 - safeTopAnchor) * 1920;
  // With height 400 and anchor 0.95 the cut is 96, leaving 304. A maximum of 320 takes that as it
  // is; a maximum of 260 shrinks by 140 and moves the top by -70.
  if (originalHeight - cut < maxHeight) return {{originalZoneSize.x, originalZoneSize.y - cut}, std::nullopt};
  const float d = originalHeight - maxHeight;
  return {{originalZoneSize.x, originalZoneSize.y - d}, -d / 2};
}

float CTFFakeFruitX(engine::RandomSource& random, float m, float lastX) {
  if (m <= 0) return 0;
  for (;;) {
    const float x = random.Range(-m, m);
    // With m = 100 and lastX = 80, only draws up to 30 pass. For a lastX within the range at least
    // half the draws are accepted, so the loop ends quickly.
    if (std::fabs(x - lastX) >= m / 2) return x;
  }
}

}  // namespace cloudhop
