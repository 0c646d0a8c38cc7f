#pragma once
// The scene "AirHockey": a rink fitted to the screen, the child's mallet
// below and the dog's above, the puck, the score, a banner for each goal, the
// victory and defeat panels, the first-time how-to-play panel and the music.
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

// Builds the scene into the engine's active scene, with the tune of its row.
void BuildAirHockeyScene(engine::Engine& engine, const MinigameRow& row);

// The air hockey's row of the minigame table.
inline constexpr MinigameRow kAirHockeyRow{"AirHockey", "AirHockey", "MENU_GAME_AIR_HOCKEY", "sounds/music/air_hockey",
                                           &BuildAirHockeyScene};

}  // namespace cloudhop
