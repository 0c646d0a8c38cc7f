// Headless pictures of the main menu and its pop-ups, for looking at them:
//   menu_shot OUT_DIR [WIDTHxHEIGHT]
// writes menu_start.png, menu_scrolled.png, settings_ru.png, parental_keypad.png,
// parents_area.png, rate_prompt.png and quit_popup.png.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/scenes.h"
#include "app/testing.h"
#include "menu/main_menu_manager.h"
#include "menu/main_menu_scene.h"
#include "menu/parental_controller.h"
#include "platform/core/engine.h"

namespace {

using cloudhop::testing::TestGame;

// The scene is registered before Start because Start is given that scene's key. Two seconds of
// game time then pass, so callers get a menu that has already run for a while, not its first
// frame.
std::unique_ptr<TestGame> Game(int w, int h, std::optional<cloudhop::LanguageCode> language = std::nullopt) {
  auto game = std::make_unique<TestGame>(cloudhop::testing::TestGameSettings{
      .width = w, .height = h, .content = {.jingleSeconds = 0, .language = language}});
  engine::Engine& e = game->engine();
  cloudhop::RegisterShellScene(e, cloudhop::kMainMenuScene, {.jingleSeconds = 0, .language = language},
                               [&e](engine::Scene&) { cloudhop::BuildMainMenuScene(e); });
  game->Start(cloudhop::kMainMenuScene);
  game->StepSeconds(2.0f);
  return game;
}

// A failure is printed and returned but stops nothing, so one bad picture does not cost the
// others.
bool Shot(TestGame& game, const std::filesystem::path& dir, const char* name) {
  bool ok = game.Screenshot(dir / name);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", (dir / name).c_str());
  return ok;
}

// The gate with two digits typed, then the parents' area and its credits; names end in `suffix`.
bool ShotGateAndParentsArea(TestGame& game, const std::filesystem::path& dir, const std::string& suffix) {
  bool ok = true;
  game.TapObject("ParentsButton");
  game.StepSeconds(0.6f);
  // The first two digits are tapped on the keypad, so the picture shows them typed as a player
  // would.
  for (int digit : {1, 9}) game.TapObject("Key" + std::to_string(digit));
  game.StepSeconds(0.3f);
  ok &= Shot(game, dir, ("parental_keypad" + suffix + ".png").c_str());
  auto* gate = game.engine().FindObjectOfType<cloudhop::ParentalController>();
  // The last two digits go straight to the controller, which completes the entry 1, 9, 8, 4
  // without further taps.
  for (int digit : {8, 4}) gate->PutChar(digit);
  game.StepSeconds(0.8f);
  ok &= Shot(game, dir, ("parents_area" + suffix + ".png").c_str());
  // Two drags of 1200 units upwards bring the credits into view; the wait lets the scrolling
  // settle.
  game.Drag({540, 1500}, {540, 300}, 0.3f);
  game.Drag({540, 1500}, {540, 300}, 0.3f);
  game.StepSeconds(1.5f);
  ok &= Shot(game, dir, ("parents_area_credits" + suffix + ".png").c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: menu_shot OUT_DIR [WIDTHxHEIGHT]\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  int w = 540, h = 960;
  // Both numbers must parse: "720x1280" gives two and goes on, "720" gives one and exits with 2.
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) return 2;
  bool ok = true;
  {
    auto game = Game(w, h);
    // With &= the right side runs even after a failure. A short-circuiting && would skip taps and
    // steps inside the helpers, leaving later pictures on the wrong screen.
    ok &= Shot(*game, dir, "menu_start.png");
    game->Drag({900, 1500}, {250, 1500}, 0.5f);
    game->StepSeconds(1.0f);
    ok &= Shot(*game, dir, "menu_scrolled.png");
    ok &= ShotGateAndParentsArea(*game, dir, "");
    game->PressBack();
    game->StepSeconds(0.6f);
    game->PressBack();
    game->StepSeconds(0.6f);
    ok &= Shot(*game, dir, "quit_popup.png");
    game->PressBack();
    game->StepSeconds(0.5f);
    // The prompt is switched on directly, so its picture does not depend on the conditions that
    // normally show it.
    cloudhop::MainMenuManager::Instance()->_ratePopUp->SetActive(true);
    game->StepSeconds(0.6f);
    ok &= Shot(*game, dir, "rate_prompt.png");
  }
  {
    // The first game is destroyed at the end of its block, so this one starts afresh in Russian.
    auto game = Game(w, h, cloudhop::LanguageCode::RU);
    game->TapObject("SettingsButton");
    game->StepSeconds(1.5f);
    ok &= Shot(*game, dir, "settings_ru.png");
    game->PressBack();
    game->StepSeconds(0.8f);
    ok &= ShotGateAndParentsArea(*game, dir, "_ru");
  }
  return ok ? 0 : 1;
}
