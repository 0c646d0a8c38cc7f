/*
 * Checks the enum helpers on a three-value enum of its own and on AtlasType, then the shuffle:
 * that it loses nothing, favours no order and repeats under a fixed seed. The one-argument Shuffle
 * is steered by seeding the random source of a live engine, while the two-argument form is handed
 * its source.
 */
#include "services/behaviours/enum_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "services/behaviours/sprite_atlas.h"

namespace cloudhop {
namespace {

enum class Fruit { Apple, Pear, Plum };
// Kept in step with Fruit by hand: a fourth fruit would need 4 here.
constexpr int EnumCount(Fruit) { return 3; }

TEST(EnumUtil, GetValuesListsEveryValueInDeclarationOrder) {
  EXPECT_EQ(EnumUtil::GetValues<Fruit>(), (std::vector<Fruit>{Fruit::Apple, Fruit::Pear, Fruit::Plum}));
  const std::vector<AtlasType> kinds = EnumUtil::GetValues<AtlasType>();
  ASSERT_EQ(kinds.size(), 16u);
  EXPECT_EQ(kinds.front(), AtlasType::Objects_Default);
  EXPECT_EQ(kinds.back(), AtlasType::Domino_Numbers);
}

TEST(EnumUtil, ShuffleKeepsEveryElementOnce) {
  engine::Engine e;
  for (int size : {0, 1, 2, 3, 7, 32}) {
    for (uint64_t seed : {1u, 2u, 99u}) {
      e.random().Seed(seed);
      std::vector<std::string> list;
      for (int i = 0; i < size; ++i) list.push_back("item" + std::to_string(i % 5));  // repeats too
      std::vector<std::string> shuffled = list;
      EnumUtil::Shuffle(shuffled);
      // Compares with multiplicity: at size 7 the list holds item0 and item1 twice, so a shuffle
      // that overwrote one element with another fails.
      EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), list.begin(), list.end()))
          << size << " elements, seed " << seed;
      if (size <= 1) {
        EXPECT_EQ(shuffled, list) << "0 or 1 element stays as it is";
      }
    }
  }
}

TEST(EnumUtil, ShuffleDrawsFromTheEngineSourceAndIsUniform) {
  engine::Engine e;
  e.random().Seed(7);
  std::map<std::vector<int>, int> seen;
  // Expects 10000 per order, give or take 400. The biased shares would come to about 8889 and
  // 11111, well outside that band, and the fixed seed makes the counts repeatable.
  const int kTrials = 60000;
  for (int t = 0; t < kTrials; ++t) {
    std::vector<int> list = {0, 1, 2};
    EnumUtil::Shuffle(list);
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u) << "every order of three comes out";
  // A shuffle that draws j from the whole list would give 4/27 and 5/27 here.
  for (const auto& [order, count] : seen)
    EXPECT_NEAR(count, kTrials / 6, kTrials / 6 * 0.04) << order[0] << order[1] << order[2];

  engine::RandomSource a(42), b(42);
  std::vector<int> x(10), y(10);
  std::iota(x.begin(), x.end(), 0);
  std::iota(y.begin(), y.end(), 0);
  EnumUtil::Shuffle(x, a);
  EnumUtil::Shuffle(y, b);
  EXPECT_EQ(x, y) << "the same seed gives the same order";
}

}  // namespace
}  // namespace cloudhop
