#pragma once
// Shared list helpers: every value of an enumeration, and the game's forward
// shuffle. An enumeration takes part in GetValues by declaring, next to it,
//   constexpr int EnumCount(MyEnum) { return <number of values>; }
// for values 0 .. count - 1 in declaration order.
#include <concepts>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace cloudhop {

template <class T>
concept CountedEnum = std::is_enum_v<T> && requires(T t) {
  { EnumCount(t) } -> std::convertible_to<int>;
};

struct EnumUtil {
  template <CountedEnum T>
  static std::vector<T> GetValues() {
    std::vector<T> values;
    for (int i = 0; i < EnumCount(T{}); ++i) values.push_back(static_cast<T>(i));
    return values;
  }

  // For each i from 0 up, swaps element i with one drawn uniformly from
  // [i, count): a forward Fisher-Yates shuffle on the given source.
  template <class List>
  static void Shuffle(List& list, engine::RandomSource& random) {
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
      const int j = random.Range(i, count);
      using std::swap;
      swap(list[i], list[j]);
    }
  }

  // On the engine's shared random source.
  template <class List>
  static void Shuffle(List& list) {
    Shuffle(list, engine::Random::Source());
  }
};

}  // namespace cloudhop
