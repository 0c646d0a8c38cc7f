#pragma once
// The scene "RacingCars": Tarn's red car and the Sunracer race side by side
// over hilly grass to a chequered flag. The child holds the green button (or
// anywhere on the screen) to drive and lets go to brake; boxes and balls fly
// off, gifts burst into stars, spring pads throw the cars up. The chart at the
// left shows who leads. Winning celebrates Tarn and moves on to the next
// track; losing shows the Sunracer's cheer and runs the same track again. The
// first visit opens a wordless tutorial: a hand holds the button and the car
// drives.
#include <string>

#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

// The tutorial's first-time flag: the scene's name and "_Tutorial_Shown".
inline constexpr const char* kRC_TutorialKey = "RacingCars_Tutorial_Shown";

void BuildRacingCarsScene(engine::Engine& engine, const MinigameRow& row);

// The racing game's row of the minigame table.
inline constexpr MinigameRow kRacingCarsRow{"RacingCars", "RacingCars", "MENU_GAME_RACING_CARS", "sounds/music/racing",
                                            &BuildRacingCarsScene};

}  // namespace cloudhop
