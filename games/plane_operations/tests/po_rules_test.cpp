// The plane game's rules as tables: the answer list of a turn, the pace at a
// stored level, drawing targets and other characters, the balloon clock, the
// count of a turn and the spoken clip of each language.
#include "games/plane_operations/po_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace cloudhop {
namespace {

// Only the character is set and the clips stay null. The address of a record matters too, as
// PODrawTarget tells records apart by it, so a test keeps the returned vector alive while it uses
// pointers into it.
std::vector<PosiblesRespuestas> Answers(std::initializer_list<const char*> characters) {
  std::vector<PosiblesRespuestas> out;
  for (const char* c : characters) out.push_back({.caracter = c});
  return out;
}

// A bound belongs to the list that starts there: 0.45 already gives Numeros and 0.9 gives Otros. A
// draw of exactly 1 still finds a list.
TEST(PoRules, TheTurnsListFollowsTheDraw) {
  const struct {
    float r;
    PO_AnswerList list;
  } cases[] = {
      {0.0f, PO_AnswerList::Vocales},   {0.449f, PO_AnswerList::Vocales}, {0.45f, PO_AnswerList::Numeros},
      {0.899f, PO_AnswerList::Numeros}, {0.9f, PO_AnswerList::Otros},     {1.0f, PO_AnswerList::Otros},
  };
  for (const auto& c : cases) EXPECT_EQ(POListFor(c.r), c.list) << c.r;
}

// Up to level 40 the values change evenly: level 10 gives 3 - 10 / 20 = 2.5 s between balloons, 5
// - 10 * 1.5 / 20 = 4.25 s for a right one and a speed of 1 + 10 / 20 = 1.5. Levels below 0 count
// as 0, those above 40 as 40.
TEST(PoRules, ThePaceFollowsTheStoredLevel) {
  const struct {
    int level;
    PO_Difficulty pace;
  } cases[] = {
      {0, {3, 5, 1}}, {-4, {3, 5, 1}}, {10, {2.5f, 4.25f, 1.5f}}, {20, {2, 3.5f, 2}}, {40, {1, 2, 3}}, {300, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    const PO_Difficulty d = PODifficulty(c.level);
    EXPECT_FLOAT_EQ(d.timeBetweenBallons, c.pace.timeBetweenBallons) << c.level;
    EXPECT_FLOAT_EQ(d.timeBetweenCorrect, c.pace.timeBetweenCorrect) << c.level;
    EXPECT_FLOAT_EQ(d.nubeSpeed, c.pace.nubeSpeed) << c.level;
  }
}

// The first draw has no current record, so any index may come; after that the current one is left
// out by address. In a list of two the draws therefore alternate.
TEST(PoRules, ANewTargetIsNeverTheSameRecord) {
  // Two records share "A": from the first the draw may land on the second.
  const std::vector<PosiblesRespuestas> lists[] = {Answers({"A", "E"}), Answers({"A", "A"}),
                                                   Answers({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})};
  engine::RandomSource random(7);
  for (const auto& list : lists) {
    std::set<size_t> reached;
    const PosiblesRespuestas* current = nullptr;
    for (int turn = 0; turn < 400; ++turn) {
      const auto i = PODrawTarget(list, current, random);
      ASSERT_TRUE(i.has_value());
      ASSERT_LT(*i, list.size());
      ASSERT_NE(&list[*i], current) << "turn " << turn;
      reached.insert(*i);
      current = &list[*i];
    }
    EXPECT_EQ(reached.size(), list.size());  // every other record can come
  }
  // A target from another list is no record of this one: any index may come.
  const auto vowels = Answers({"A", "E"});
  const auto digits = Answers({"1", "2"});
  EXPECT_TRUE(PODrawTarget(vowels, &digits[0], random).has_value());
}

TEST(PoRules, ListsTooShortToDrawFromDoNotHang) {
  engine::RandomSource random(3);
  const auto one = Answers({"A"});
  // With one record there is nothing else to draw, so the current target comes again. An empty
  // list gives no index at all.
  EXPECT_EQ(PODrawTarget(one, &one[0], random), 0u);
  EXPECT_EQ(PODrawTarget({}, nullptr, random), std::nullopt);
  EXPECT_EQ(PODrawOther(one, "A", random), std::nullopt);
  // PODrawOther compares characters, not records, so a second "A" is no way out here, while
  // PODrawTarget would accept it.
  EXPECT_EQ(PODrawOther(Answers({"A", "A"}), "A", random), std::nullopt);
  EXPECT_EQ(PODrawOther({}, "A", random), std::nullopt);
}

TEST(PoRules, AWrongBalloonNeverCarriesTheTarget) {
  // "A" stands at both ends, so leaving out just the first match, or just one index, would let the
  // target through.
  const auto list = Answers({"A", "E", "I", "O", "U", "A"});
  engine::RandomSource random(11);
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    const auto other = PODrawOther(list, "A", random);
    ASSERT_TRUE(other.has_value());
    ASSERT_NE(*other, "A");
    seen.insert(*other);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"E", "I", "O", "U"}));
}

TEST(PoRules, ABalloonStaysInsideTheSky) {
  // The centre may lie up to half of the free width from the middle: 440 either way for 200 in
  // 1080. A balloon as wide as the sky or wider has no free width and stays at 0.
  const struct { float w, W; } cases[] = {{200, 1080}, {200, 1600}, {1080, 1080}, {1500, 1080}, {0, 10}};
  engine::RandomSource random(5);
  for (const auto& c : cases) {
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 500; ++i) {
      const float x = POBalloonX(c.w, c.W, random);
      low = std::min(low, x);
      high = std::max(high, x);
    }
    const float half = std::max(c.W - c.w, 0.0f) / 2;
    EXPECT_GE(low, -half) << c.w << " in " << c.W;
    EXPECT_LE(high, half) << c.w << " in " << c.W;
    if (half > 0) {
      // The possible range is twice half, so the draws must cover more than 50 percent of it; a
      // constant x would pass the two bounds above but fail here.
      EXPECT_GT(high - low, half) << "the balloons spread over the sky";
    }
  }
}

// Both times must be exceeded, not just reached: at level 0 the balloon of 10 s is followed by
// none at 13 but by one at 13.1. At 16.2 the turn is 6.2 s old, more than 5, so a right one comes,
// and its own time counts again from there.
TEST(PoRules, TheClockBringsARightBalloonOnceItsTimeHasPassed) {
  using S = PO_Spawn;
  const struct {
    const char* name;
    PO_BalloonClock clock;
    std::vector<std::pair<float, S>> ticks;
  } cases[] = {
      // Level 0, the turn started at 10 s; the last balloon came long before.
      {"level 0",
       {3, 5, 0, 10},
       {{10, S::Other},
        {12, S::None},
        {13, S::None},
        {13.1f, S::Other},
        {16.2f, S::Right},
        {19.3f, S::Other},
        {22.4f, S::Right}}},
      // Level 40: a balloon every second, a right one once more than 2 s passed.
      {"level 40",
       {1, 2, 0, 0.5f},
       {{1.1f, S::Other}, {2.2f, S::Other}, {3.3f, S::Right}, {4.4f, S::Other}, {5.5f, S::Right}, {5.9f, S::None}}},
      // A right one is due, but no balloon comes before its own time.
      {"due waits", {3, 5, 20, 0}, {{22, S::None}, {23.5f, S::Right}}},
  };
  for (const auto& c : cases) {
    PO_BalloonClock clock = c.clock;
    for (const auto& [now, want] : c.ticks) EXPECT_EQ(clock.Tick(now), want) << c.name << " at " << now;
  }
}

// The win is reported once, by the catch that reaches the needed count; later catches are ignored,
// wrong ones included. "RWRRWR" has four right ones but counts 1, 0, 1, 2, 1, 2 and so does not
// win.
TEST(PoRules, TheCountNeverDropsBelowZeroAndStopsAtTheWin) {
  using C = PO_Round::Catch;
  const struct {
    const char* catches;  // R right, W wrong
    int needed;
    std::vector<C> results;
    int score;
    bool won;
  } cases[] = {
      {"RRR", 3, {C::Right, C::Right, C::Won}, 3, true},
      {"WWR", 3, {C::Wrong, C::Wrong, C::Right}, 1, false},
      {"RWRRWR", 3, {C::Right, C::Wrong, C::Right, C::Right, C::Wrong, C::Right}, 2, false},
      {"RRRRW", 3, {C::Right, C::Right, C::Won, C::Ignored, C::Ignored}, 3, true},
      {"R", 1, {C::Won}, 1, true},
  };
  for (const auto& c : cases) {
    PO_Round round(c.needed);
    std::vector<C> results;
    for (const char* p = c.catches; *p; ++p) results.push_back(round.Take(*p == 'R'));
    EXPECT_EQ(results, c.results) << c.catches;
    EXPECT_EQ(round.score(), c.score) << c.catches;
    EXPECT_EQ(round.won(), c.won) << c.catches;
    EXPECT_FLOAT_EQ(round.fill(), std::min(1.0f, static_cast<float>(c.score) / c.needed)) << c.catches;
  }
  // A round that needs nothing has a full bar, so the fill cannot be a plain division by the
  // needed count.
  EXPECT_FLOAT_EQ(PO_Round(0).fill(), 1);
}

TEST(PoRules, EachLanguageSpeaksItsOwnClip) {
  const std::array<float, 8> silence{};
  auto clip = [&](const char* name) { return engine::AudioClip::FromSamples(name, silence, 1, 44100); };
  const PosiblesRespuestas a{.caracter = "A",
                             .ES = clip("es"),
                             .EN = clip("en"),
                             .RU = clip("ru"),
                             .FR = clip("fr"),
                             .IT = clip("it"),
                             .PT = clip("pt"),
                             .DE = clip("de"),
                             .LAT = clip("lat")};
  const struct {
    LanguageCode language;
    const char* clip;
  } cases[] = {
      {LanguageCode::EN, "en"}, {LanguageCode::ES, "es"},   {LanguageCode::FR, "fr"},
      {LanguageCode::PT, "pt"}, {LanguageCode::IT, "it"},   {LanguageCode::RU, "ru"},
      {LanguageCode::DE, "de"}, {LanguageCode::LAT, "lat"}, {static_cast<LanguageCode>(12), "en"},
  };
  // The code 12 stands for no language in the table and falls back to the English clip.
  for (const auto& c : cases) {
    ASSERT_NE(a.Clip(c.language), nullptr);
    EXPECT_EQ(a.Clip(c.language)->name(), c.clip) << static_cast<int>(c.language);
  }
}

}  // namespace
}  // namespace cloudhop
