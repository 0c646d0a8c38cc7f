#pragma once
// The names of the game's analytics events and of their parameters, and the
// fixed values some of them carry. Every parameter value is text.
namespace cloudhop::analytics {

// Events.
inline constexpr char kScreenView[] = "screen_view";        // screen_name
inline constexpr char kGameStart[] = "game_start";          // game_name
inline constexpr char kGameCompleted[] = "game_completed";  // game_name, time_played
inline constexpr char kButtonTap[] = "button_tap";          // button_name, button_screen_name
inline constexpr char kLowMemory[] = "low_memory";          // memory, model, action
inline constexpr char kAnr[] = "ANR";                       // count

// Parameters.
inline constexpr char kScreenName[] = "screen_name";
inline constexpr char kGameName[] = "game_name";
inline constexpr char kTimePlayed[] = "time_played";
inline constexpr char kButtonName[] = "button_name";
inline constexpr char kButtonScreenName[] = "button_screen_name";
inline constexpr char kMemory[] = "memory";
inline constexpr char kModel[] = "model";
inline constexpr char kAction[] = "action";
inline constexpr char kCount[] = "count";

// Screen names that are not scene names.
inline constexpr char kSettingsScreen[] = "settings";
inline constexpr char kParentalScreen[] = "parental";
inline constexpr char kRatePopupScreen[] = "rate_popup";
inline constexpr char kHomeScreen[] = "home_screen";

// Button names.
inline constexpr char kHomeButton[] = "home_button";
inline constexpr char kParentalButton[] = "parental_button";
inline constexpr char kSettingsButton[] = "settings_button";
inline constexpr char kCloseButton[] = "close_button";
inline constexpr char kRateYesButton[] = "rate_yes_button";
inline constexpr char kRateNoButton[] = "rate_no_button";
inline constexpr char kDontShowButton[] = "dont_show_button";

// The minigame buttons of the main menu, sent as button_name.
inline constexpr const char* kMinigameButtons[] = {
    "PlaneOperation", "Paint", "PairsOfCards", "Puzzle",    "WoodenBlocks", "RacingCars", "Maze",
    "FindInImage",    "Match", "Carriles",     "AirHockey", "Match3",       "Piano",      "CutTheFruits",
};

// The only value of low_memory's action.
inline constexpr char kActionNone[] = "none";

}  // namespace cloudhop::analytics
