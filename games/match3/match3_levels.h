#pragma once
// The course of the match-3 game, without the engine: what each level asks
// for, when it is done, and the steps of the score label's count.
//
// A level asks for 50 blocks of each of one to three different colours:
// ObjectiveCount(lvlnum) of them, drawn from the pool Yellow, Green, Blue,
// Red. The board's colour counters (Tally) count every block handed to a
// list destruction, and the level is done once every objective has reached
// its target. The score label counts from the value it showed to the new
// score in 25 steps, 0.02 s apart.
#include <vector>

#include "games/match3/match3_board.h"
#include "platform/core/random.h"

namespace cloudhop::match3 {

enum class Objective : int32_t { ColorRequirement = 0, ComboRequirement = 1, ScoreRequirement = 2 };

struct LevelObjective {
  Objective objective = Objective::ColorRequirement;
  int target = 0;
  BlockType colorType = BlockType::Red;

  LevelObjective() = default;
  LevelObjective(Objective objectiveIn, int targetIn, BlockType colorTypeIn)
      : objective(objectiveIn), target(targetIn), colorType(colorTypeIn) {}
};

struct CourseSettings {
  int _addObjectiveEveryXLevels = 2;
  int _maxObjectives = 3;
  int colourTarget = 50;
};

// min((lvlnum + 1) / every + 1, max), integer division: 1, 2, 2, 3, 3, ...
int ObjectiveCount(int lvlnum, const CourseSettings& settings = {});

// The level's objectives: colours drawn one by one without putting back.
std::vector<LevelObjective> MakeLevelObjectives(int lvlnum, engine::RandomSource& rng,
                                                const CourseSettings& settings = {});

// How far an objective has come: blocks of its colour, the combo, or the score.
int ObjectiveProgress(const LevelObjective& o, const Tally& tally, int combo);
// The share of the target reached (the panel's fill), 0 when there is no target.
float ObjectiveFill(const LevelObjective& o, const Tally& tally, int combo);
bool ObjectivesMet(const std::vector<LevelObjective>& objectives, const Tally& tally, int combo);

// The score label's count: kScoreSteps steps of 0.04, kScoreStepSeconds apart.
inline constexpr int kScoreSteps = 25;
inline constexpr float kScoreStepSeconds = 0.02f;
// pre + min(k, 1) * (cur - pre), to the nearest integer, halves to even.
int ScoreLabelValue(int pre, int cur, double k);
// What the label shows at each step, the last being `cur`.
std::vector<int> ScoreSteps(int pre, int cur);

// The level-complete sequence in seconds, after the board has been settled
// for more than half a second: a pause, the music stops, the screen fades in
// and stays, fades out, and the next level is built.
namespace Course {
inline constexpr float settledFor = 0.5f;
inline constexpr float beforeMusicStops = 0.2f;
inline constexpr float afterMusicStops = 0.2f;
inline constexpr float celebrationFadeIn = 0.5f;
inline constexpr float celebrationShown = 4.0f;
inline constexpr float celebrationFadeOut = 0.7f;
inline constexpr float beforeNextLevel = 0.1f;
inline constexpr float afterNextLevel = 0.1f;
inline constexpr float beforePlay = 0.5f;
}  // namespace Course

}  // namespace cloudhop::match3
