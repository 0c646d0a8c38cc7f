#pragma once
// A headless pairs scene for tests: the real scene with a level file of the
// test's own, in the kit's test world. Screen points are canvas units (no
// renderer: the reference 1080 x 1920 screen).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/pairs_of_cards/pairs_of_cards_scene.h"
#include "games/pairs_of_cards/pc_game_manager.h"
#include "games/pairs_of_cards/pc_static_info.h"
#include "platform/input/input.h"
#include "platform/input/testing.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "services/audio/testing.h"
#include "services/behaviours/tests/screen_shapes.h"
#include "services/minigame/testing.h"

namespace cloudhop::pairs_testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// Six cards a round, shown for `show` seconds: quick rounds.
inline std::string SmallLevels(int count, int show = 1, int cards = 6) {
  std::string text = "code,cards,minTime,showTime,rows,cols,unused,greyscale\n";
  for (int i = 1; i <= count; ++i)
    text += std::to_string(i) + "," + std::to_string(cards) + ",30," + std::to_string(show) + ",3,2,0,0\n";
  return text;
}

struct WorldSettings {
  std::optional<std::string> levels = SmallLevels(2);  // nullopt: the shipped "PC_Levels"
  int storedLevel = 0;
  bool tutorialSeen = true;  // "ColorTutu" already set
  uint64_t seed = 11;
  bool playIntro = false;                        // the animal parade before the game
  const testing::ScreenShape* screen = nullptr;  // a window of that shape; none: the reference, no renderer
};

// The kit's test world around the real scene.
class PairsWorld : public cloudhop::testing::MinigameWorld {
 public:
  explicit PairsWorld(WorldSettings settings = {}) {
    engine::Prefs::SetInt(PC_StaticInfo::LevelKey(), settings.storedLevel);
    if (settings.tutorialSeen) engine::Prefs::SetInt("ColorTutu", 1);
    e.random().Seed(settings.seed);
    if (settings.screen) testing::AddScreen(e, *settings.screen);
    options_ = {.levelsText = settings.levels, .playIntro = settings.playIntro};
    e.RegisterScene(std::string(kPairsOfCardsRow.scene),
                    [this](engine::Scene&) { BuildPairsOfCardsScene(e, kPairsOfCardsRow, options_); });
    e.LoadFirstScene(std::string(kPairsOfCardsRow.scene));
    Frames(1);
  }

  engine::Engine& engine() { return e; }
  PC_GameManager& manager() { return *PC_GameManager::Instance(); }
  std::vector<PC_Card*> cards() {
    std::vector<PC_Card*> out;
    for (auto& c : manager().cardsInGame_)
      if (c) out.push_back(c.get());
    return out;
  }

  // A finger tap on the card, as a child's would arrive (two frames).
  void Tap(PC_Card& card) { engine::testing::Tap(e, Centre(card.gameObject())); }
  void TapObject(const char* path) {
    engine::GameObject* object = e.Find(path);
    ASSERT_NE(object, nullptr) << path;
    engine::testing::Tap(e, Centre(*object));
  }
  // Waits for the round's cards to be face down and takeable.
  bool WaitForPlay(float limit = 15) {
    return Until([this] { return PC_GameManager::Instance() && manager().canPressCard_; }, limit);
  }

 private:
  PairsOfCardsSceneOptions options_;
};

}  // namespace cloudhop::pairs_testing
