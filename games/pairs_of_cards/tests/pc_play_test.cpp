// Whole levels played through taps only, as a child would: one player who
// remembers every face of the show time, one who taps at random.
#include <gtest/gtest.h>

#include <map>

#include "games/pairs_of_cards/tests/pairs_world.h"
#include "platform/core/log.h"

namespace cloudhop {
namespace {

using pairs_testing::PairsWorld;

// What the child sees on a card: the family of the picture on its face, or "" for its back.
std::string SeenFamily(const PC_Card& card) {
  if (!card.image_ || !card.image_->texture || card.image_->texture == card.reverseSprite_) return "";
  const std::string& name = card.image_->texture->name();  // PC_Cards/<Family>/<picture>[ (grey)]
  return name.substr(0, name.rfind('/'));
}

int StoredLevel() { return engine::Prefs::GetInt(PC_StaticInfo::LevelKey()); }

// Watches the show time, then taps the pairs it remembers.
class RememberingPlayer {
 public:
  explicit RememberingPlayer(PairsWorld& world) : w_(world) {}

  void Step() {
    PC_GameManager& m = w_.manager();
    if (m.inGameStatus_ == PC_InGameStatus::ShowTime) {
      for (PC_Card* card : w_.cards())
        if (std::string family = SeenFamily(*card); !family.empty()) seen_[&card->gameObject()] = family;
    }
    if (!m.canPressCard_) {
      w_.Frames(1);
      return;
    }
    std::map<std::string, std::vector<PC_Card*>> byFamily;
    for (PC_Card* card : w_.cards()) {
      auto found = seen_.find(&card->gameObject());
      if (card->status_ == PC_CardStatus::Hidden && found != seen_.end()) byFamily[found->second].push_back(card);
    }
    for (auto& [family, two] : byFamily) {
      if (two.size() < 2) continue;
      w_.Tap(*two[0]);
      w_.Tap(*two[1]);
      return;
    }
    w_.Frames(1);
  }

 private:
  PairsWorld& w_;
  std::map<const engine::GameObject*, std::string> seen_;
};

TEST(PC_PlayTest, APlayerWithPerfectMemoryWinsThreeShippedLevelsWithoutAMistake) {
  PairsWorld w({.levels = std::nullopt});
  RememberingPlayer player(w);
  engine::LogCapture log;
  for (int won = 1; won <= 3; ++won) {
    const double start = engine::Time::time();
    while (StoredLevel() < won && engine::Time::time() - start < 90) {
      player.Step();
    }
    ASSERT_EQ(StoredLevel(), won) << "level " << won << " was not won; stuck in round " << w.manager().rondaAct
                                  << " with " << w.cards().size() << " cards";
    EXPECT_EQ(w.manager().errors_, 0) << "level " << won;
    // The next level is dealt through the fade a few seconds later.
    ASSERT_TRUE(w.Until([&] { return w.manager().currentLevel_.code_ == std::to_string(won + 1); }, 8));
  }
  int finished = 0;
  for (const auto& line : log.lines()) finished += line.text == "Game Finished";
  EXPECT_EQ(finished, 12) << "four rounds a level";
}

TEST(PC_PlayTest, APlayerTappingAtRandomStillFinishesALevel) {
  PairsWorld w({.levels = pairs_testing::SmallLevels(2, 2), .seed = 5});
  engine::RandomSource taps(99);
  const double start = engine::Time::time();
  while (StoredLevel() < 1 && engine::Time::time() - start < 300) {
    auto cards = w.cards();
    // Any card, face up or down, during the show or not, a little apart.
    if (!cards.empty()) w.Tap(*cards[static_cast<size_t>(taps.Range(0, static_cast<int>(cards.size())))]);
    w.Seconds(0.15f);
  }
  EXPECT_EQ(StoredLevel(), 1);
  ASSERT_TRUE(w.Until([&] { return w.manager().currentLevel_.code_ == "2" && w.manager().canPressCard_; }, 12))
      << "the next level is dealt and can be played";
}

}  // namespace
}  // namespace cloudhop
