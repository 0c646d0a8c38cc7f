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
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::minigame::ShotWorld;
constexpr float kFrame = ShotWorld::kFrame;

// The scene's options for this picture (a row's builder takes none).
cloudhop::PairsOfCardsSceneOptions gOptions;
void BuildWithOptions(engine::Engine& e, const cloudhop::MinigameRow& row) {
  cloudhop::BuildPairsOfCardsScene(e, row, gOptions);
}

engine::Vec2 CentreOf(cloudhop::PC_Card& card) {
  auto corners = engine::EnsureRectTransform(card.gameObject()).GetWorldCorners();
  return (corners[0].xy() + corners[2].xy()) * 0.5f;
}

void TurnPairAndOne(ShotWorld& shot) {
  auto* manager = cloudhop::PC_GameManager::Instance();
  if (!manager || manager->cardsInGame_.size() < 4) return;
  auto& cards = manager->cardsInGame_;
  for (size_t j = 1; j < cards.size(); ++j) {
    if (cards[j]->imageIndex_ != cards[0]->imageIndex_) continue;
    shot.Tap(CentreOf(*cards[0]));
    shot.Tap(CentreOf(*cards[j]));
    for (int i = 0; i < 20; ++i) shot.engine().Step(kFrame);
    break;
  }
  for (auto& card : cards)
    if (card->status_ == cloudhop::PC_CardStatus::Hidden) {
      shot.Tap(CentreOf(*card));
      break;
    }
  for (int i = 0; i < 20; ++i) shot.engine().Step(kFrame);
}

// Plays the level's rounds perfectly and stops 1.5 s into the victory.
void WinLevel(ShotWorld& shot) {
  auto* manager = cloudhop::PC_GameManager::Instance();
  if (!manager) return;
  const int stored = engine::Prefs::GetInt(cloudhop::PC_StaticInfo::LevelKey());
  for (int frame = 0; frame < 60 * 120 && engine::Prefs::GetInt(cloudhop::PC_StaticInfo::LevelKey()) == stored;
       ++frame) {
    if (!manager->canPressCard_) {
      shot.engine().Step(kFrame);
      continue;
    }
    auto& cards = manager->cardsInGame_;
    for (size_t i = 0; i < cards.size(); ++i) {
      if (!cards[i] || cards[i]->status_ != cloudhop::PC_CardStatus::Hidden) continue;
      for (size_t j = i + 1; j < cards.size(); ++j)
        if (cards[j] && cards[j]->imageIndex_ == cards[i]->imageIndex_) {
          shot.Tap(CentreOf(*cards[i]));
          shot.Tap(CentreOf(*cards[j]));
          break;
        }
      break;
    }
  }
  for (int i = 0; i < 90; ++i) shot.engine().Step(kFrame);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: pairs_shot OUT.png SECONDS [STORED_LEVEL] [play|help|first|win|intro] [WIDTHxHEIGHT]\n");
    return 2;
  }
  const float seconds = static_cast<float>(std::atof(argv[2]));
  const int level = argc > 3 ? std::atoi(argv[3]) : 0;
  const std::string mode = argc > 4 ? argv[4] : "";
  int width = 540, height = 960;
  if (argc > 5 && std::sscanf(argv[5], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "pairs_shot: bad size \"%s\"\n", argv[5]);
    return 2;
  }

  // Without the opening unless asked, so SECONDS count from the game's start.
  gOptions.playIntro = mode == "intro";
  cloudhop::MinigameRow row = cloudhop::kPairsOfCardsRow;
  row.build = &BuildWithOptions;
  ShotWorld shot("pairs_shot", width, height, 7);
  if (!shot.ok()) return 1;
  engine::Prefs::SetInt(cloudhop::PC_StaticInfo::LevelKey(), level);
  if (mode != "first") engine::Prefs::SetInt("ColorTutu", 1);
  shot.Open(row);
  engine::Engine& e = shot.engine();
  {
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) shot.engine().Step(kFrame);
    if (mode == "play") TurnPairAndOne(shot);
    if (mode == "win") WinLevel(shot);
    if (mode == "help")
      if (auto* manager = cloudhop::PC_GameManager::Instance()) {
        if (auto* help = e.Find("Canvas/Game/Help")) help->GetComponent<engine::Button>()->Press();
        (void)manager;
        for (int i = 0; i < 70; ++i) shot.engine().Step(kFrame);
      }
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
