#pragma once
// The scene "PlaneOperations": a sky where clouds drift down and balloons
// carrying letters and digits come down past the plane. A panel says and
// shows the character to catch; the child drags the plane into the balloons
// that carry it. The target and a progress bar sit at the top between the
// home and help buttons; a wrong balloon shakes the sky; three right ones
// bring confetti and the shared celebration, then a new character. The
// first visit opens a wordless tutorial (its flag is "TUTPO").
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

void BuildPlaneOperationsScene(engine::Engine& engine, const MinigameRow& row);

// The plane game's row of the minigame table.
inline constexpr MinigameRow kPlaneOperationsRow{"PlaneOperation", "PlaneOperations", "MENU_GAME_PLANE_OPERATION",
                                                 "sounds/music/plane", &BuildPlaneOperationsScene};

}  // namespace cloudhop
