// Headless picture of the pairs scene:
//   pairs_shot OUT.png SECONDS [STORED_LEVEL] [MODE]
// MODE: "play" turns a found pair and one more card once the cards are face
// down, "help" opens the help panel, "first" is a first visit (the tutorial),
// "win" plays the level to its victory, "intro" plays the scene's opening first.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/pairs_of_cards/pairs_of_cards_scene.h"
#include "games/pairs_of_cards/pc_game_manager.h"
#include "games/pairs_of_cards/pc_static_info.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

engine::Vec2 CentreOf(cloudhop::PC_Card& card) {
  auto corners = engine::EnsureRectTransform(card.gameObject()).GetWorldCorners();
  return (corners[0].xy() + corners[2].xy()) * 0.5f;
}

void Tap(engine::Engine& e, engine::InputSystem& input, engine::Vec2 at) {
  input.InjectTouch(0, at, engine::TouchPhase::Began);
  e.Step(kFrame);
  input.InjectTouch(0, at, engine::TouchPhase::Ended);
  e.Step(kFrame);
}

void TurnPairAndOne(engine::Engine& e, engine::InputSystem& input) {
  auto* manager = cloudhop::PC_GameManager::Instance();
  if (!manager || manager->cardsInGame_.size() < 4) return;
  auto& cards = manager->cardsInGame_;
  for (size_t j = 1; j < cards.size(); ++j) {
    if (cards[j]->imageIndex_ != cards[0]->imageIndex_) continue;
    Tap(e, input, CentreOf(*cards[0]));
    Tap(e, input, CentreOf(*cards[j]));
    for (int i = 0; i < 20; ++i) e.Step(kFrame);
    break;
  }
  for (auto& card : cards)
    if (card->status_ == cloudhop::PC_CardStatus::Hidden) {
      Tap(e, input, CentreOf(*card));
      break;
    }
  for (int i = 0; i < 20; ++i) e.Step(kFrame);
}

// Plays the level's rounds perfectly and stops 1.5 s into the victory.
void WinLevel(engine::Engine& e, engine::InputSystem& input) {
  auto* manager = cloudhop::PC_GameManager::Instance();
  if (!manager) return;
  const int stored = engine::Prefs::GetInt(cloudhop::PC_StaticInfo::LevelKey());
  for (int frame = 0; frame < 60 * 120 && engine::Prefs::GetInt(cloudhop::PC_StaticInfo::LevelKey()) == stored;
       ++frame) {
    if (!manager->canPressCard_) {
      e.Step(kFrame);
      continue;
    }
    auto& cards = manager->cardsInGame_;
    for (size_t i = 0; i < cards.size(); ++i) {
      if (!cards[i] || cards[i]->status_ != cloudhop::PC_CardStatus::Hidden) continue;
      for (size_t j = i + 1; j < cards.size(); ++j)
        if (cards[j] && cards[j]->imageIndex_ == cards[i]->imageIndex_) {
          Tap(e, input, CentreOf(*cards[i]));
          Tap(e, input, CentreOf(*cards[j]));
          break;
        }
      break;
    }
  }
  for (int i = 0; i < 90; ++i) e.Step(kFrame);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pairs_shot OUT.png SECONDS [STORED_LEVEL] [play|help|first|win|intro]\n");
    return 2;
  }
  const float seconds = static_cast<float>(std::atof(argv[2]));
  const int level = argc > 3 ? std::atoi(argv[3]) : 0;
  const std::string mode = argc > 4 ? argv[4] : "";

  auto prefs = engine::PrefsStore::InMemory();
  engine::Prefs::Use(prefs.get());
  engine::Prefs::SetInt(cloudhop::PC_StaticInfo::LevelKey(), level);
  if (mode != "first") engine::Prefs::SetInt("ColorTutu", 1);
  {
    engine::Engine e;
    e.random().Seed(7);
    auto& renderer =
        e.AddSystem<engine::Renderer>(engine::WindowSettings{.width = 540, .height = 960, .headless = true});
    if (!renderer.ok()) {
      std::fprintf(stderr, "pairs_shot: %s\n", renderer.error().c_str());
      return 1;
    }
    auto& input = e.AddSystem<engine::InputSystem>();
    // Without the opening unless asked, so SECONDS count from the game's start.
    const cloudhop::PairsOfCardsSceneOptions options{.playIntro = mode == "intro"};
    const cloudhop::MinigameRow& row = cloudhop::kPairsOfCardsRow;
    e.RegisterScene(std::string(row.scene),
                    [&e, &row, options](engine::Scene&) { cloudhop::BuildPairsOfCardsScene(e, row, options); });
    e.LoadFirstScene(std::string(row.scene));
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) e.Step(kFrame);
    if (mode == "play") TurnPairAndOne(e, input);
    if (mode == "win") WinLevel(e, input);
    if (mode == "help")
      if (auto* manager = cloudhop::PC_GameManager::Instance()) {
        if (auto* help = e.Find("Canvas/Game/Help")) help->GetComponent<engine::Button>()->Press();
        (void)manager;
        for (int i = 0; i < 70; ++i) e.Step(kFrame);
      }
    if (!renderer.SaveScreenshot(argv[1])) return 1;
  }
  engine::Prefs::Use(nullptr);
  return 0;
}
