/*
 * Works out the course from plain values: MakeLevelObjectives draws a level's targets,
 * ObjectiveProgress measures them for both the fill and the completion test, and ScoreLabelValue
 * does the rounding for ScoreSteps.
 */
#include "games/match3/match3_levels.h"

#include <algorithm>
#include <cmath>

namespace cloudhop::match3 {

int ObjectiveCount(int lvlnum, const CourseSettings& s) {
  // A setting of 0 or less counts as 1, which avoids dividing by zero.
  const int every = std::max(1, s._addObjectiveEveryXLevels);
  return std::min((lvlnum + 1) / every + 1, s._maxObjectives);
}

std::vector<LevelObjective> MakeLevelObjectives(int lvlnum, engine::RandomSource& rng, const CourseSettings& s) {
  std::vector<BlockType> pool = {BlockType::Yellow, BlockType::Green, BlockType::Blue, BlockType::Red};
  std::vector<LevelObjective> out;
  // A larger _maxObjectives is cut to the four colours, since the draw below needs a non-empty
  // pool.
  const int n = std::min(ObjectiveCount(lvlnum, s), int(pool.size()));
  for (int i = 0; i < n; ++i) {
    const int at = rng.Range(0, int(pool.size()));
    out.emplace_back(Objective::ColorRequirement, s.colourTarget, pool[size_t(at)]);
    pool.erase(pool.begin() + at);
  }
  return out;
}

int ObjectiveProgress(const LevelObjective& o, const Tally& tally, int combo) {
  switch (o.objective) {
    case Objective::ColorRequirement:
      return tally.destroyed(o.colorType);
    case Objective::ComboRequirement:
      return combo;
    case Objective::ScoreRequirement:
      return tally.curScore;
  }
  return 0;
}

float ObjectiveFill(const LevelObjective& o, const Tally& tally, int combo) {
  // Such an objective shows an empty fill, yet ObjectivesMet counts it as reached.
  if (o.target <= 0) return 0;
  return std::clamp(float(ObjectiveProgress(o, tally, combo)) / float(o.target), 0.0f, 1.0f);
}

bool ObjectivesMet(const std::vector<LevelObjective>& objectives, const Tally& tally, int combo) {
  // An empty list counts as met.
  return std::all_of(objectives.begin(), objectives.end(),
                     [&](const LevelObjective& o) { return ObjectiveProgress(o, tally, combo) >= o.target; });
}

int ScoreLabelValue(int pre, int cur, double k) {
  // The subtraction is done in double, so distant scores cannot overflow int. From 0 to 5 at k =
  // 0.5 gives 2.5, shown as 2.
  const double shown = double(pre) + std::min(k, 1.0) * (double(cur) - double(pre));
  return int(std::nearbyint(shown));  // the default rounding: to nearest, halves to even
}

std::vector<int> ScoreSteps(int pre, int cur) {
  std::vector<int> out;
  out.reserve(kScoreSteps);
  // k as step / 25 rather than summed 0.04s: the last step lands on 1 exactly.
  for (int step = 1; step <= kScoreSteps; ++step) out.push_back(ScoreLabelValue(pre, cur, double(step) / kScoreSteps));
  return out;
}

}  // namespace cloudhop::match3
