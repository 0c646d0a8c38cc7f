#pragma once
// The scene "MainMenu_Cloudhop": a wide sunny landscape that repeats without
// end, dragged sideways, with one round button per minigame hopping along it
// (each shows its game and its name), the parents' and settings buttons, the
// title, the settings panel, the parental gate with the parents' area, the
// rating prompt and the quit pop-up.
//
// Object names tests and scripts may use: "Button_<Game>" (the game kinds of
// main_menu_data.h), "ParentsButton", "SettingsButton", "World",
// "SettingsPanel", "ParentalGate", "RatePopup", "QuitPopup".
#include <string>

#include "platform/core/engine.h"
#include "services/texts/language.h"
#include "services/texts/texts.h"

namespace cloudhop {

// Registers the scene's builder under "MainMenu_Cloudhop".
void RegisterMainMenuScene(engine::Engine& engine);
// Builds the scene into the active scene (what the registered builder does);
// adds the tween system if the engine has none.
void BuildMainMenuScene(engine::Engine& engine);

// The credits as the parents' area shows them in `language`: each outside
// work's name in bold with what it gives the game and its licence, then what
// Pimola made and where the full licences are.
std::string ParentsCreditsText(const TextsParental& texts, LanguageCode language);

}  // namespace cloudhop
