/*
 * Holds the rules as plain functions that touch no scene objects and take their random source as a
 * parameter, so a level can be repeated from a seed. M_PlanLevel picks the zones' kinds and deals
 * objects among them through M_SpawnCounter; M_JudgeDrop builds on M_NearestZone.
 */
#include "games/match_objects/m_rules.h"

#include <algorithm>
#include <cmath>

#include "services/behaviours/enum_util.h"

namespace cloudhop {

int M_SpawnCounter::Next(engine::RandomSource& random) {
  // Without this check the loop below would never end once every slot is full. Full slots are
  // simply drawn again, so the open ones stay equally likely.
  if (std::all_of(counts_.begin(), counts_.end(), [&](int c) { return c >= max_; })) return -1;
  for (;;) {
    const int k = random.Range(0, kM_ZoneCount);
    if (counts_[static_cast<size_t>(k)] >= max_) continue;
    ++counts_[static_cast<size_t>(k)];
    return k;
  }
}

const char* M_SpawnCounter::Name(int slot) {
  static constexpr const char* kNames[kM_ZoneCount] = {"number01object", "number02object", "number03object",
                                                       "number04object"};
  return slot >= 0 && slot < kM_ZoneCount ? kNames[slot] : "";
}

int M_ObjectCount(int objectsPerRow, int numberOfRows, int maxPerType) {
  const int wanted = std::max(objectsPerRow, 0) * std::max(numberOfRows, 0);
  // 4 per row in 3 rows wants 12, under the limit of 4 * 4 = 16; 5 per row in 4 rows wants 20 and
  // gets 16.
  return std::min(wanted, kM_ZoneCount * std::max(maxPerType, 0));
}

M_LevelPlan M_PlanLevel(engine::RandomSource& random, int objectsPerRow, int numberOfRows, int maxPerType) {
  M_LevelPlan plan;
  plan.shuffled = EnumUtil::GetValues<ObjectType>();
  EnumUtil::Shuffle(plan.shuffled, random);
  std::copy_n(plan.shuffled.begin(), kM_ZoneCount, plan.zones.begin());
  M_SpawnCounter counter(maxPerType);
  const int count = M_ObjectCount(objectsPerRow, numberOfRows, maxPerType);
  // M_ObjectCount never exceeds what the counter can hand out, so Next cannot return -1 here,
  // which would be a wild index.
  for (int i = 0; i < count; ++i) plan.objects.push_back(plan.zones[static_cast<size_t>(counter.Next(random))]);
  return plan;
}

float M_Slide(float x, float dx, float boundaries) {
  x += dx;
  // With boundaries 500, -501 becomes 499, while the right side wraps only beyond 501: 501.5
  // becomes -498.5. One call wraps at most once.
  if (x < -boundaries)
    x += 2 * boundaries;
  else if (x > boundaries + 1)
    x -= 2 * boundaries;
  return x;
}

int M_NearestZone(std::span<const M_ZoneSpot> zones, engine::Vec2 at) {
  int best = -1;
  float bestDistance = 0;
  for (size_t i = 0; i < zones.size(); ++i) {
    const float d = std::hypot(zones[i].position.x - at.x, zones[i].position.y - at.y);
    // The strict comparison lets the earlier zone win a tie.
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

M_DropVerdict M_JudgeDrop(ObjectType kind, std::span<const M_ZoneSpot> zones, float enteredWidth, engine::Vec2 at) {
  M_DropVerdict verdict;
  verdict.zone = M_NearestZone(zones, at);
  if (verdict.zone < 0) return verdict;
  const M_ZoneSpot& zone = zones[static_cast<size_t>(verdict.zone)];
  verdict.distance = std::hypot(zone.position.x - at.x, zone.position.y - at.y);
  // An entered width of 300 accepts distances below 1.5, and a width of 0 accepts none. Only the
  // nearest zone is judged, so a matching zone slightly farther off does not count.
  verdict.right = zone.type == kind && verdict.distance < enteredWidth / 200;
  return verdict;
}

}  // namespace cloudhop
