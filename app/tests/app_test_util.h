#pragma once
// Shared bits of the shell's tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "app/testing.h"

namespace cloudhop::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// No window and no minimum splash: the quick game most logic tests want.
inline TestGameSettings Quick() { return {.renderer = false, .content = {.jingleSeconds = 0.0}}; }

template <class T>
int CountLive(engine::Engine& engine) {
  return static_cast<int>(engine.FindObjectsOfType<T>(true).size());
}

inline int CountStartingWith(const std::vector<std::string>& log, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

}  // namespace cloudhop::testing
