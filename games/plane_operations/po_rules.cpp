/*
 * Makes a turn's decisions apart from the scene, with time and randomness passed in by the caller.
 * POListFor and PODifficulty set the turn up and PODrawTarget picks what to catch; then
 * PO_BalloonClock times the balloons and PO_Round counts the catches.
 */
#include "games/plane_operations/po_rules.h"

#include <algorithm>

namespace cloudhop {

const engine::AudioClipPtr& PosiblesRespuestas::Clip(LanguageCode language) const {
  switch (language) {
    case LanguageCode::ES:
      return ES;
    case LanguageCode::FR:
      return FR;
    case LanguageCode::PT:
      return PT;
    case LanguageCode::IT:
      return IT;
    case LanguageCode::RU:
      return RU;
    case LanguageCode::DE:
      return DE;
    case LanguageCode::LAT:
      return LAT;
    default:
      return EN;
  }
}

PO_AnswerList POListFor(float r) {
  if (r < 0.45f) return PO_AnswerList::Vocales;
  if (r < 0.9f) return PO_AnswerList::Numeros;
  return PO_AnswerList::Otros;
}

PO_Difficulty PODifficulty(int lvlNumber) {
  // Level 20 gives a = 0.5, so gaps of 2 s and 3.5 s and speed 2; the clamp holds level 40 and up
  // at 1 s, 2 s and 3.
  const float a = std::clamp(static_cast<float>(lvlNumber) / 40.0f, 0.0f, 1.0f);
  return {3 - 2 * a, 5 - 3 * a, 1 + 2 * a};
}

std::optional<size_t> PODrawTarget(std::span<const PosiblesRespuestas> answers, const PosiblesRespuestas* current,
                                   engine::RandomSource& random) {
  if (answers.empty()) return std::nullopt;
  const int count = static_cast<int>(answers.size());
  if (count == 1) return 0;  // nothing else to draw: drawing again would never end
  size_t i = 0;
  // Records are compared by address, so a `current` from another list excludes nothing.
  do {
    i = static_cast<size_t>(random.Range(0, count));
  } while (&answers[i] == current);
  return i;
}

std::optional<std::string> PODrawOther(std::span<const PosiblesRespuestas> answers, std::string_view target,
                                       engine::RandomSource& random) {
  // Checked first, since the loop below would never end on a list holding only the target's
  // character.
  if (std::none_of(answers.begin(), answers.end(), [&](const auto& a) { return a.caracter != target; }))
    return std::nullopt;
  const int count = static_cast<int>(answers.size());
  for (;;) {
    const PosiblesRespuestas& a = answers[static_cast<size_t>(random.Range(0, count))];
    if (a.caracter != target) return a.caracter;
  }
}

float POBalloonX(float w, float W, engine::RandomSource& random) {
  // With W = 1000 and w = 200, x falls in [-400, 400]; a balloon wider than the sky stays at 0.
  const float half = std::max(W - w, 0.0f) / 2;
  return random.Range(-half, half);
}

PO_Spawn PO_BalloonClock::Tick(float now) {
  if (now - timeLastBallons <= timeBetweenBallons) return PO_Spawn::None;
  timeLastBallons = now;
  // A right balloon waits for a due one: with gaps of 3 and 5 and both times at 0, a tick at 3.1
  // gives Other and one at 6.2 gives Right.
  if (now - timeLastCorrect <= timeBetweenCorrect) return PO_Spawn::Other;
  timeLastCorrect = now;
  return PO_Spawn::Right;
}

// With 3 needed, the catches right, wrong, right, right, right score 1, 0, 1, 2, 3, and the last
// returns Won.
PO_Round::Catch PO_Round::Take(bool right) {
  if (won_) return Catch::Ignored;
  if (!right) {
    score_ = std::max(score_ - 1, 0);
    return Catch::Wrong;
  }
  ++score_;
  if (score_ < needed_) return Catch::Right;
  won_ = true;
  return Catch::Won;
}

float PO_Round::fill() const {
  if (needed_ <= 0) return 1;
  return std::clamp(static_cast<float>(score_) / static_cast<float>(needed_), 0.0f, 1.0f);
}

}  // namespace cloudhop
