#pragma once
// One row per minigame: the menu's game kind, the scene it opens, the text
// code of its name, its tune and its scene builder. The app owns the table
// and installs it at start-up; the menu reads its buttons from it and every
// game is built from its own row (scene name and music included).
#include <span>
#include <string_view>

#include "platform/core/engine.h"

namespace cloudhop {

inline constexpr std::string_view kSplashScene = "SplashPimola";
inline constexpr std::string_view kMainMenuScene = "MainMenu_Cloudhop";

struct MinigameRow;
// Builds the game into the active scene, after the run-long objects.
using MinigameBuilder = void (*)(engine::Engine& engine, const MinigameRow& row);

struct MinigameRow {
  std::string_view buttonName;  // the menu's game kind, sent as "button_name"
  std::string_view scene;
  std::string_view textCode;        // the game's name in the "Texts" table
  std::string_view music;           // its tune, a sound resource
  MinigameBuilder build = nullptr;  // nullptr: the shell's placeholder until the game is written
};

namespace minigame {

// The table the app registered (empty before).
std::span<const MinigameRow> Rows();
void InstallRows(std::span<const MinigameRow> rows);
// The row of a game kind or a scene; nullptr when none has it.
const MinigameRow* RowOfButton(std::string_view buttonName);
const MinigameRow* RowOfScene(std::string_view scene);
// Registers the row's scene with its builder alone (no run-long objects), for
// a game's own tests and tools. The row must outlive the engine.
void RegisterRow(engine::Engine& engine, const MinigameRow& row);

}  // namespace minigame
}  // namespace cloudhop
