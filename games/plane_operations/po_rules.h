#pragma once
// The rules of a plane turn, free of the scene: which answer list a turn
// uses, how fast it goes at a stored level, how the target and the other
// balloons' characters are drawn, when a balloon comes and whether it is a
// right one, and how caught balloons count towards the win.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/core/random.h"
#include "services/texts/language.h"

namespace cloudhop {

// One possible answer: the character on a balloon and its spoken name in each language.
struct PosiblesRespuestas {
  std::string caracter;
  engine::AudioClipPtr ES, EN, RU, FR, IT, PT, DE, LAT;

  // The clip of `language`; a language without a clip of its own takes EN.
  const engine::AudioClipPtr& Clip(LanguageCode language) const;
};

enum class PO_AnswerList { Vocales, Numeros, Otros };

// r in [0, 1]: the vowels below 0.45, the digits below 0.9, else the other characters.
PO_AnswerList POListFor(float r);

struct PO_Difficulty {
  float timeBetweenBallons = 3;  // seconds
  float timeBetweenCorrect = 5;  // seconds
  float nubeSpeed = 1;           // world units per second
};
// Level 0 is the slowest; from level 40 on the fastest.
PO_Difficulty PODifficulty(int lvlNumber);

// The index of a new target: any answer but the record `current` points at
// (another record with the same character may come). With no other record
// the only one is taken again; nullopt for an empty list.
std::optional<size_t> PODrawTarget(std::span<const PosiblesRespuestas> answers, const PosiblesRespuestas* current,
                                   engine::RandomSource& random);

// The character of a wrong balloon: a random answer's, drawn again while it
// is the target's. nullopt when the list has no other character.
std::optional<std::string> PODrawOther(std::span<const PosiblesRespuestas> answers, std::string_view target,
                                       engine::RandomSource& random);

// The x of a new balloon of width `w` whose middle stays inside a sky of width `W`.
float POBalloonX(float w, float W, engine::RandomSource& random);

// The balloon clock of a turn, in seconds of the game clock. A balloon comes
// each time more than timeBetweenBallons have passed since the last; it is a
// right one when more than timeBetweenCorrect have passed since the last right one.
enum class PO_Spawn { None, Right, Other };
struct PO_BalloonClock {
  float timeBetweenBallons = 3, timeBetweenCorrect = 5;
  float timeLastBallons = 0, timeLastCorrect = 0;

  PO_Spawn Tick(float now);
};

// The count of a turn: a right balloon adds one, a wrong one takes one away
// but never below zero; at `needed` right ones the turn is won and later
// catches are ignored.
class PO_Round {
 public:
  enum class Catch { Ignored, Right, Wrong, Won };

  explicit PO_Round(int needed = 3) : needed_(needed) {}

  Catch Take(bool right);
  int score() const { return score_; }
  bool won() const { return won_; }
  // The progress bar's share, 0..1.
  float fill() const;

 private:
  int needed_;
  int score_ = 0;
  bool won_ = false;
};

}  // namespace cloudhop
