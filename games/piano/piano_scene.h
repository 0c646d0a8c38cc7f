#pragma once
// The scene "Piano": a toy piano lying on its side along the left of the
// screen (lowest key at the bottom), the score to its right where notes
// arrive level with their keys, the home button, the song button (play or
// stop) and three Gloms on top, and the celebration that makes the Gloms
// dance when a song is finished.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

// Builds the scene into the active scene; adds the tween, UI and event
// systems if the engine has none yet.
void BuildPianoScene(engine::Engine& engine, const MinigameRow& row);

// The piano's row of the minigame table. It has no tune: the piano is the music.
inline constexpr MinigameRow kPianoRow{"Piano", "Piano", "MENU_GAME_PIANO", "", &BuildPianoScene};

// The key names from the lowest key up, as the songs spell them: "C4", "Cs4" (C sharp), ... "C6".
std::vector<std::string> PianoKeyNames();

struct PianoSong {
  const char* notes;  // resource names of its two files
  const char* durations;
};
// The songs in the order the piano plays them.
const std::vector<PianoSong>& PianoSongs();

}  // namespace cloudhop
