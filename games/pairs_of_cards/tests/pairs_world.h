#pragma once
// A headless pairs scene for tests: the real scene with a level file of the
// test's own, in-memory preferences, the game's audio on a virtual device and
// injected input. Screen points are canvas units (no renderer: the reference
// 1080 x 1920 screen).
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
};

class PairsWorld {
 public:
  explicit PairsWorld(WorldSettings settings = {}) {
    engine::Prefs::SetInt(PC_StaticInfo::LevelKey(), settings.storedLevel);
    if (settings.tutorialSeen) engine::Prefs::SetInt("ColorTutu", 1);
    engine().random().Seed(settings.seed);
    input = &engine().AddSystem<engine::InputSystem>();
    audio.AddAudioManager();
    engine().RegisterScene("MainMenu_Cloudhop", [](engine::Scene&) {});
    PairsOfCardsSceneOptions options{.levelsText = settings.levels, .playIntro = false};
    engine().RegisterScene(kPairsOfCardsScene,
                           [this, options](engine::Scene&) { BuildPairsOfCardsScene(engine(), options); });
    engine().LoadFirstScene(kPairsOfCardsScene);
    Frames(1);
  }

  engine::Engine& engine() { return audio.engine; }
  PC_GameManager& manager() { return *PC_GameManager::Instance(); }
  std::vector<PC_Card*> cards() {
    std::vector<PC_Card*> out;
    for (auto& c : manager().cardsInGame_)
      if (c) out.push_back(c.get());
    return out;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine().Step(kFrame);
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
  // Steps until `done` holds, at most `limit` seconds; false if it never did.
  template <class F>
  bool Until(F done, float limit) {
    for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  static engine::Vec2 CentreOf(engine::GameObject& object) {
    auto corners = engine::EnsureRectTransform(object).GetWorldCorners();
    return (corners[0].xy() + corners[2].xy()) * 0.5f;
  }
  // A finger tap on the card, as a child's would arrive (two frames).
  void Tap(PC_Card& card) { engine::testing::Tap(engine(), CentreOf(card.gameObject())); }
  void TapObject(const char* path) {
    engine::GameObject* object = engine().Find(path);
    ASSERT_NE(object, nullptr) << path;
    engine::testing::Tap(engine(), CentreOf(*object));
  }
  // Waits for the round's cards to be face down and takeable.
  bool WaitForPlay(float limit = 15) {
    return Until([this] { return PC_GameManager::Instance() && manager().canPressCard_; }, limit);
  }

  cloudhop::testing::AudioWorld audio;
  engine::InputSystem* input = nullptr;
};

}  // namespace cloudhop::pairs_testing
