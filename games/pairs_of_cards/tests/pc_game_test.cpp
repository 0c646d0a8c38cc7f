// The manager's rules, played on the real scene through taps.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "games/pairs_of_cards/pc_cell_resizer.h"
#include "games/pairs_of_cards/pc_tutorial_script.h"
#include "games/pairs_of_cards/tests/pairs_world.h"
#include "platform/core/log.h"
#include "services/celebration/game_intro_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {
namespace {

using pairs_testing::PairsWorld;
using pairs_testing::SmallLevels;
using pairs_testing::WorldSettings;

// Cuts at the last slash and keeps the folder in front, so "PC_Cards/Tarn/x" gives
// "PC_Cards/Tarn"; that is enough to compare two cards.
std::string Family(const PC_Card& card) {
  const std::string& name = card.cardSprite_->name();  // PC_Cards/<Family>/<picture>
  return name.substr(0, name.rfind('/'));
}

// Two cards of different pairs, and the first card's partner.
struct Picks {
  PC_Card *a, *b, *partner;
};
// The first card is a, the card with the same imageIndex_ is partner, and the first card with
// another index is b. The pointers belong to the round on the table and must not be used after the
// next deal.
Picks PickWrongPair(PairsWorld& w) {
  auto cards = w.cards();
  Picks p{cards[0], nullptr, nullptr};
  for (PC_Card* c : cards) {
    if (c == p.a) continue;
    if (c->imageIndex_ == p.a->imageIndex_)
      p.partner = c;
    else if (!p.b)
      p.b = c;
  }
  return p;
}

// Finds every pair of the round by tapping it.
void SolveRound(PairsWorld& w) {
  std::map<int, std::vector<PC_Card*>> pairs;
  // Grouping by imageIndex_ puts partners next to each other, so no wrong pair is turned on the
  // way. Call this only once cards can be pressed, since earlier taps are ignored.
  for (PC_Card* c : w.cards()) pairs[c->imageIndex_].push_back(c);
  for (auto& [index, two] : pairs) {
    w.Tap(*two[0]);
    w.Tap(*two[1]);
  }
}

// The world's constructor already runs a frame, so the cards are dealt and can be inspected
// without waiting.
TEST(PC_GameManagerTest, TwelveCardsAreSixPairsOfSixFamiliesWithTwoPicturesEach) {
  PairsWorld w({.levels = "code,cards,minTime,showTime,rows,cols,unused,greyscale\n1,12,60,2,4,3,0,0\n"});
  auto cards = w.cards();
  ASSERT_EQ(cards.size(), 12u);
  std::map<int, std::vector<PC_Card*>> pairs;
  for (PC_Card* c : cards) pairs[c->imageIndex_].push_back(c);
  ASSERT_EQ(pairs.size(), 6u);
  std::set<std::string> families;
  for (auto& [index, two] : pairs) {
    ASSERT_EQ(two.size(), 2u) << "pair " << index;
    EXPECT_NE(two[0]->cardSprite_, two[1]->cardSprite_) << "pair " << index << " shows two different pictures";
    EXPECT_EQ(Family(*two[0]), Family(*two[1])) << "pair " << index << " is of one family";
    // The name carries the pair's index, not the card's place, so partners share one name.
    EXPECT_EQ(two[0]->gameObject().name(), "Card_" + std::to_string(index));
    families.insert(Family(*two[0]));
  }
  EXPECT_EQ(families.size(), 6u);
  // The grid shows the shuffled list from its second card on, then its first.
  engine::GameObject* container = w.engine().Find("Canvas/Game/CameraShake/PlayArea/Board/Cards/CardContainer");
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->children().size(), 12u);
  for (size_t i = 0; i < 12; ++i)
    EXPECT_EQ(container->children()[i].get(), &cards[(i + 1) % 12]->gameObject()) << "grid place " << i;
  // The grid takes the table's sizes for 12 cards and the level's columns; its parent drops by the padding.
  const PC_CellSizes sizes = PC_CellResizer::ComputeCellSize(12, PC_CellResizer::MainAspect());
  auto* grid = container->GetComponent<engine::GridLayoutGroup>();
  EXPECT_EQ(grid->cellSize, sizes.cellSize);
  EXPECT_EQ(grid->spacing, sizes.cellSpacing);
  EXPECT_EQ(grid->constraintCount, 3);
  EXPECT_LT(sizes.cellPadding.y, 0);
  EXPECT_EQ(engine::EnsureRectTransform(*container->parent()).anchoredPosition(), sizes.cellPadding);
  EXPECT_EQ(engine::EnsureRectTransform(*container->parent()).sizeDelta(), sizes.cellPadding);
}

TEST(PC_GameManagerTest, FourteenCardsAreCentredWithTheShortLastRowInTheMiddle) {
  PairsWorld w({.levels = "code,cards,minTime,showTime,rows,cols,unused,greyscale\n1,14,60,3,4,4,0,0\n"});
  w.Frames(2);
  engine::GameObject* container = w.engine().Find("Canvas/Game/CameraShake/PlayArea/Board/Cards/CardContainer");
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->children().size(), 14u);
  std::vector<engine::Vec2> at;
  for (auto& card : container->children()) at.push_back(PairsWorld::Centre(*card));
  // Averages the x of a run of cards. With 14 cards in 4 columns, places 0 to 11 fill three rows
  // and places 12 and 13 make the short one.
  auto middleOf = [&](size_t first, size_t count) {
    float x = 0;
    for (size_t i = first; i < first + count; ++i) x += at[i].x;
    return x / static_cast<float>(count);
  };
  const engine::Vec2 board = PairsWorld::Centre(*container);
  EXPECT_NEAR(middleOf(0, 4), board.x, 0.01f) << "the full rows are centred";
  EXPECT_NEAR(at[12].y, at[13].y, 0.001f) << "the last two share a row";
  EXPECT_LT(at[12].y, at[8].y) << "below the third row";
  EXPECT_NEAR(middleOf(12, 2), board.x, 0.01f) << "the short last row sits in the middle";
  // Both sizes are taken at the same aspect, so the card count alone makes the difference.
  const float aspect = PC_CellResizer::MainAspect();
  EXPECT_GT(PC_CellResizer::ComputeCellSize(14, aspect).cellSize.x,
            PC_CellResizer::ComputeCellSize(16, aspect).cellSize.x)
      << "fewer cards, bigger cards";
}

TEST(PC_GameManagerTest, ARoundShowsEveryCardForTheShowTimeThenTurnsThemDown) {
  PairsWorld w({.levels = SmallLevels(1, 3)});
  auto& m = w.manager();
  EXPECT_EQ(m.inGameStatus_, PC_InGameStatus::Starting);
  // The show starts about half a second after the deal: 0.45 s falls just before it and 0.55 s
  // just after.
  w.Seconds(0.45f);
  EXPECT_EQ(w.cards()[0]->status_, PC_CardStatus::Hidden);
  w.Seconds(0.1f);
  EXPECT_EQ(m.inGameStatus_, PC_InGameStatus::ShowTime);
  for (PC_Card* c : w.cards()) EXPECT_EQ(c->status_, PC_CardStatus::Shown);
  // The status changes when the turn starts but the picture only half way through, so the picture
  // is checked later than the status.
  w.Seconds(0.3f);
  EXPECT_EQ(w.cards()[0]->image_->texture, w.cards()[0]->cardSprite_) << "the face shows once the turn is half way";
  w.Tap(*w.cards()[0]);
  EXPECT_EQ(m.turnedCards_, 0) << "no card is taken during the show";
  // With the tap's two frames about 0.88 s have passed; 2.8 s more make 3.68 s, beyond the half
  // second of waiting and the three seconds of show.
  w.Seconds(2.8f);
  EXPECT_EQ(m.inGameStatus_, PC_InGameStatus::Playing);
  EXPECT_TRUE(m.canPressCard_);
  // The cards count as hidden once the turn starts; this wait lets the backs appear before the
  // pictures are compared.
  w.Seconds(0.3f);
  for (PC_Card* c : w.cards()) {
    EXPECT_EQ(c->status_, PC_CardStatus::Hidden);
    EXPECT_EQ(c->image_->texture, c->reverseSprite_);
  }
}

TEST(PC_GameManagerTest, AWrongPairStaysFaceUpAbout1Point2SecondsAndNoThirdCardTurnsBefore) {
  PairsWorld w;
  ASSERT_TRUE(w.WaitForPlay());
  auto& m = w.manager();
  Picks p = PickWrongPair(w);
  ASSERT_TRUE(p.b && p.partner);
  // Captures from before the first tap, so the log can be checked both after the wrong pair and
  // after the right one.
  engine::LogCapture log;
  w.Tap(*p.a);
  EXPECT_EQ(p.a->status_, PC_CardStatus::Shown);
  EXPECT_EQ(m.turnedCards_, 1);
  w.Tap(*p.b);  // the second card goes down in the first frame of the tap
  // A tap runs two frames and the card is taken in the first, so one frame is taken off to get the
  // moment the wait began.
  const double second = engine::Time::time() - pairs_testing::kFrame;
  EXPECT_FALSE(m.canPressCard_);
  EXPECT_EQ(m.errors_, 1);
  EXPECT_TRUE(w.engine().Find("Canvas/Game/CameraShake")->GetComponent<engine::Animator>()->IsInState("Shake"));
  EXPECT_FALSE(log.ContainsPart("Game Not finished"));

  // Well inside the 1.2 s wait, so both faces must still be up when the third card is tried.
  w.Seconds(0.9f);
  EXPECT_EQ(p.b->image_->texture, p.b->cardSprite_) << "both faces are still to be seen";
  w.Tap(*p.partner);
  EXPECT_EQ(p.partner->status_, PC_CardStatus::Hidden) << "a third card waits for the wrong pair";
  ASSERT_TRUE(w.Until([&] { return p.a->status_ == PC_CardStatus::Hidden; }, 2));
  const double back = engine::Time::time() - second;
  // The wait is well above the 0.5 s default of timeToReverseCards_. Time moves in whole frames,
  // hence the tolerance of one and a half frames, or 0.025 s.
  EXPECT_NEAR(back, 1.2, 1.5 * pairs_testing::kFrame) << "the scene gives the time to look";
  EXPECT_EQ(p.b->status_, PC_CardStatus::Hidden);
  EXPECT_TRUE(m.canPressCard_);
  // Gives the turn back time to end before the same card is tapped again.
  w.Seconds(0.3f);
  w.Tap(*p.a);
  w.Tap(*p.partner);
  EXPECT_EQ(p.a->status_, PC_CardStatus::Resolved);
  EXPECT_EQ(p.partner->status_, PC_CardStatus::Resolved);
  EXPECT_TRUE(log.Contains("Game Not finished"));
  EXPECT_TRUE(m.canPressCard_);
}

TEST(PC_GameManagerTest, TheFourthRoundWinsStoresTheNextLevelAndDealsItThroughTheFade) {
  PairsWorld w({.levels = SmallLevels(3), .storedLevel = 1});
  auto& m = w.manager();
  // The stored index counts from 0 and the codes from 1, so index 1 plays level "2".
  EXPECT_EQ(m.currentLevel_.code_, "2");
  for (int round = 1; round <= 3; ++round) {
    ASSERT_TRUE(w.WaitForPlay()) << "round " << round;
    EXPECT_EQ(m.rondaAct, round);
    SolveRound(w);
    EXPECT_FALSE(m.canPressCard_) << "a finished round takes no card";
    EXPECT_EQ(engine::Prefs::GetInt(PC_StaticInfo::LevelKey()), 1) << "not won after round " << round;
  }
  ASSERT_TRUE(w.WaitForPlay());
  EXPECT_EQ(m.rondaAct, 4);
  // The capture starts only now, so the finish line found below comes from the fourth round and
  // not from an earlier one.
  engine::LogCapture log;
  SolveRound(w);
  const double won = engine::Time::time();
  EXPECT_TRUE(log.Contains("Game Finished"));
  // The next level is stored at the win itself, before the celebration, so leaving during the
  // victory sequence keeps the progress.
  EXPECT_EQ(engine::Prefs::GetInt(PC_StaticInfo::LevelKey()), 2);
  EXPECT_EQ(m.lvlNumber, 2);
  EXPECT_TRUE(m.confetti->activeSelf());
  // About a second after the win the board has been emptied and the victory effect has taken its
  // place.
  w.Seconds(1.1f);
  EXPECT_TRUE(m.victoryEffect->activeSelf());
  EXPECT_TRUE(m.cardsInGame_.empty());
  ASSERT_TRUE(w.Until([&] { return m.FadeInOut->activeSelf(); }, 5));
  // The fade begins 5 s after the win. The win time is read after the last tap has run its frames,
  // so two frames of difference are allowed.
  EXPECT_NEAR(engine::Time::time() - won, 5, 2 * pairs_testing::kFrame);
  ASSERT_TRUE(w.Until([&] { return !m.cardsInGame_.empty(); }, 1)) << "the fade deals the next level";
  EXPECT_EQ(m.currentLevel_.code_, "3");
  EXPECT_EQ(m.rondaAct, 1);
  EXPECT_EQ(m.inGameStatus_, PC_InGameStatus::Starting);
  // The effect outlasts the deal and goes off about 6 s after the win, when the new level is
  // already on the table.
  ASSERT_TRUE(w.Until([&] { return !m.victoryEffect->activeSelf(); }, 2));
  EXPECT_NEAR(engine::Time::time() - won, 6, 2 * pairs_testing::kFrame);
}

// Stars of the bar above the board that are lit.
int LitStars(PairsWorld& w) {
  // A star counts only when almost fully opaque, so one that is still fading in is unlit; a star
  // object that is not found adds nothing.
  int lit = 0;
  for (int i = 0; i < w.manager().numRondas; ++i)
    if (engine::GameObject* star = w.engine().Find("Canvas/Game/Rounds/Star" + std::to_string(i)))
      lit += star->GetComponent<engine::Image>()->color.a > 0.99f;
  return lit;
}

TEST(PC_GameManagerTest, TheStarBarCountsTheFinishedRoundsAtEveryMoment) {
  PairsWorld w({.levels = SmallLevels(2)});
  auto& m = w.manager();
  ASSERT_NE(w.engine().Find("Canvas/Game/Rounds"), nullptr);
  for (int round = 1; round <= m.numRondas; ++round) {
    ASSERT_TRUE(w.WaitForPlay()) << "round " << round;
    EXPECT_EQ(LitStars(w), round - 1) << "playing round " << round;
    SolveRound(w);
    // Between the last pair and the next deal (1.5 s), or on to the victory.
    for (float t = 0; t < 1.4f; t += 0.1f) {
      // Sampling every 0.1 s catches a star that lights late or drops out for a moment, which one
      // check at the end would miss.
      w.Seconds(0.1f);
      ASSERT_EQ(LitStars(w), round) << "after round " << round << ", " << t << " s on";
    }
  }
}

TEST(PC_GameManagerTest, TheHowToPlayDemoPairsTwoDifferentPicturesOfOneFamily) {
  PairsWorld w({.tutorialSeen = false});
  auto* demo = w.engine().FindObjectOfType<PC_TutorialScript>(true);
  ASSERT_NE(demo, nullptr);
  // The event methods are called directly, so the pictures are compared without depending on the
  // clip's timing.
  demo->Card_1_Front();
  demo->Card_4_Front();
  demo->Card_2_Front();
  demo->Card_3_Front();
  const std::pair<engine::Image*, engine::Image*> pairs[] = {{demo->Card1.get(), demo->Card4.get()},
                                                             {demo->Card2.get(), demo->Card3.get()}};
  for (auto [one, other] : pairs) {
    ASSERT_TRUE(one && other && one->texture && other->texture);
    const std::string a = one->texture->name(), b = other->texture->name();
    EXPECT_NE(a, b) << "a pair of the game shows two pictures";
    // Names are compared up to the last slash, which leaves the family folder: different names in
    // the same folder make a proper pair.
    EXPECT_EQ(a.substr(0, a.rfind('/')), b.substr(0, b.rfind('/'))) << a << " and " << b << " are one family";
  }
}

TEST(PC_GameManagerTest, TheLastLevelIsDealtAgainAfterItIsWon) {
  PairsWorld w({.levels = SmallLevels(2), .storedLevel = 1});
  auto& m = w.manager();
  for (int round = 1; round <= 4; ++round) {
    ASSERT_TRUE(w.WaitForPlay()) << round;
    SolveRound(w);
  }
  // With two levels the valid indexes are 0 and 1, so the stored 2 lies past the end and the
  // lookup falls back to the last level, code "2".
  EXPECT_EQ(engine::Prefs::GetInt(PC_StaticInfo::LevelKey()), 2);
  ASSERT_TRUE(w.Until([&] { return !m.cardsInGame_.empty(); }, 7));
  EXPECT_EQ(m.currentLevel_.code_, "2");
  EXPECT_EQ(m.lvlNumber, 2) << "the stored index keeps growing";
  ASSERT_TRUE(w.WaitForPlay());
  EXPECT_EQ(w.cards().size(), 6u);
}

TEST(PC_GameManagerTest, AStoredIndexPastTheEndOrBelowZeroPlaysANearLevel) {
  // Index 9 is past the two levels and gives the last one; -3 is below zero and gives the first.
  // Each case builds its own world.
  for (auto [stored, code] : {std::pair{9, "2"}, std::pair{-3, "1"}}) {
    PairsWorld w({.levels = SmallLevels(2), .storedLevel = stored});
    EXPECT_EQ(w.manager().currentLevel_.code_, code) << stored;
    EXPECT_EQ(w.cards().size(), 6u) << stored;
  }
}

TEST(PC_GameManagerTest, ADealNeedingMoreFamiliesThanThereAreIsClamped) {
  // The deal happens while the world is being built, so the capture has to exist before it.
  engine::LogCapture log;
  PairsWorld w({.levels = SmallLevels(1, 1, 18)});
  // 18 cards would need nine families, one for each pair; the seven there are give 7 x 2 = 14
  // cards.
  EXPECT_EQ(w.cards().size(), 14u);
  EXPECT_TRUE(log.ContainsPart("asks for 18 cards but there are only 7 families; dealing 14"));
  std::set<int> indexes;
  for (PC_Card* c : w.cards()) indexes.insert(c->imageIndex_);
  EXPECT_EQ(indexes.size(), 7u);
  ASSERT_TRUE(w.WaitForPlay());
  SolveRound(w);
  // The end of a round must be judged by the cards dealt: counted against the 18 asked for, 14
  // cards could never finish it.
  EXPECT_TRUE(log.Contains("Game Finished")) << "the clamped round can be finished";
}

TEST(PC_GameManagerTest, GreyscaleLevelsShowGreyFaces) {
  std::string levels = "code,cards,minTime,showTime,rows,cols,unused,greyscale\n1,6,30,2,3,2,0,1\n";
  PairsWorld w({.levels = levels});
  // The show begins at about 0.5 s and the face appears half way through the turn, so by 0.8 s the
  // face is drawn.
  w.Seconds(0.8f);
  PC_Card* card = w.cards()[0];
  ASSERT_NE(card->image_->texture, nullptr);
  // cardSprite_ keeps the coloured picture, and only the texture drawn on the image is the grey
  // copy.
  EXPECT_NE(card->image_->texture, card->cardSprite_);
  engine::Pixels pixels = card->image_->texture->ReadPixels();
  bool coloured = false;
  // A pixel is grey when its red, green and blue are equal; one unequal pixel is enough to fail.
  for (size_t i = 0; i + 3 < pixels.rgba.size(); i += 4)
    coloured |= pixels.rgba[i] != pixels.rgba[i + 1] || pixels.rgba[i + 1] != pixels.rgba[i + 2];
  EXPECT_FALSE(coloured);
}

TEST(PC_GameManagerTest, TheFadeOverlayDealsEveryTimeItIsShown) {
  PairsWorld w;
  auto& m = w.manager();
  for (int fade = 1; fade <= 3; ++fade) {
    // The handle turns false once its card is destroyed, which tells the old deal from a new one
    // of the same size.
    engine::Handle<PC_Card> old = m.cardsInGame_.front();
    m.LoadGame();
    ASSERT_TRUE(m.FadeInOut->activeSelf()) << "fade " << fade;
    EXPECT_TRUE(old) << "the old cards stay until the screen is covered";
    // The overlay must hide itself at the end of each fade; the next pass then checks that showing
    // it again deals again.
    ASSERT_TRUE(w.Until([&] { return !m.FadeInOut->activeSelf(); }, 2)) << "fade " << fade;
    EXPECT_FALSE(old) << "fade " << fade << " dealt new cards";
    EXPECT_EQ(w.cards().size(), 6u);
  }
}

// ---- help panel, first-time tutorial, back key ----

TEST(PC_GameManagerTest, AWrongPairDueWhileTheHelpPanelIsOpenTurnsBackWhenItCloses) {
  PairsWorld w;
  ASSERT_TRUE(w.WaitForPlay());
  auto& m = w.manager();
  Picks p = PickWrongPair(w);
  w.Tap(*p.a);
  w.Tap(*p.b);
  // The panel opens while the wrong pair is still waiting to turn back.
  w.TapObject("Canvas/Game/Help");
  EXPECT_EQ(m.activeLayer_, PC_Layer::Tutorial);
  EXPECT_EQ(m.inGameStatus_, PC_InGameStatus::TutorialOpened);
  // Longer than the 1.2 s wait, so the turn back falls due under the panel and has to be held.
  w.Seconds(1.5f);
  EXPECT_EQ(p.a->status_, PC_CardStatus::Shown) << "the turn-back fell under the panel";
  w.Tap(*p.partner);  // under the panel: the dim takes the touch
  EXPECT_EQ(p.partner->status_, PC_CardStatus::Hidden);
  w.TapObject("Canvas/Tutorial/Panel/Close");
  EXPECT_EQ(m.activeLayer_, PC_Layer::Game);
  EXPECT_EQ(m.inGameStatus_, PC_InGameStatus::Playing);
  // The held step is done as the panel closes, with no second wait, so both cards are already
  // hidden here.
  EXPECT_EQ(p.a->status_, PC_CardStatus::Hidden);
  EXPECT_EQ(p.b->status_, PC_CardStatus::Hidden);
  EXPECT_TRUE(m.canPressCard_);
  w.Seconds(0.3f);
  w.Tap(*p.a);
  w.Tap(*p.partner);
  EXPECT_EQ(p.partner->status_, PC_CardStatus::Resolved) << "the game goes on";
}

TEST(PC_GameManagerTest, HelpOpenedAsARoundEndsHoldsTheNextRoundsShowUntilItCloses) {
  PairsWorld w({.levels = SmallLevels(1, 1)});
  auto& m = w.manager();
  ASSERT_TRUE(w.WaitForPlay());
  SolveRound(w);
  w.TapObject("Canvas/Game/Help");
  ASSERT_EQ(m.activeLayer_, PC_Layer::Tutorial);
  // The next deal comes about 1.5 s after the last pair and its show half a second later, so both
  // moments pass under the panel. The deal goes ahead and only the show is held.
  w.Seconds(3);
  EXPECT_EQ(m.rondaAct, 2);
  for (PC_Card* c : w.cards()) EXPECT_EQ(c->status_, PC_CardStatus::Hidden) << "not shown under the panel";
  w.TapObject("Canvas/Tutorial/Panel/Close");
  // The half second before a show is counted again from the closing, so the cards are up by 0.6 s.
  w.Seconds(0.6f);
  EXPECT_EQ(m.inGameStatus_, PC_InGameStatus::ShowTime);
  EXPECT_EQ(w.cards()[0]->status_, PC_CardStatus::Shown);
  EXPECT_TRUE(w.WaitForPlay(3));
}

TEST(PC_GameManagerTest, HelpLeftOpenOverTheVictoryClosesUnderTheFade) {
  PairsWorld w({.levels = SmallLevels(2, 1)});
  auto& m = w.manager();
  for (int round = 1; round <= 4; ++round) {
    ASSERT_TRUE(w.WaitForPlay()) << round;
    SolveRound(w);
  }
  // The help is opened during the celebration and never closed by a tap; the fade to the next
  // level has to close it.
  w.TapObject("Canvas/Game/Help");
  ASSERT_EQ(m.activeLayer_, PC_Layer::Tutorial);
  // The old cards can still be on the table just after the win, so the level's code is checked
  // along with them.
  ASSERT_TRUE(w.Until([&] { return m.currentLevel_.code_ == "2" && !m.cardsInGame_.empty(); }, 7));
  EXPECT_EQ(m.activeLayer_, PC_Layer::Game);
  EXPECT_FALSE(m.Tutorial->activeSelf());
  EXPECT_TRUE(w.WaitForPlay(4)) << "the new level plays";
}

TEST(PC_GameManagerTest, TheFirstTutorialIsShownOnceAndItsClosingStartsTheStoredLevel) {
  PairsWorld w({.levels = SmallLevels(3), .storedLevel = 2, .tutorialSeen = false});
  auto& m = w.manager();
  w.Frames(2);
  EXPECT_EQ(m.activeLayer_, PC_Layer::Tutorial);
  EXPECT_TRUE(m.Tutorial->activeSelf());
  // Much longer than the usual half second before a show, so cards still hidden afterwards are
  // being held by the tutorial.
  w.Seconds(3);
  for (PC_Card* c : w.cards()) EXPECT_EQ(c->status_, PC_CardStatus::Hidden) << "no show under the tutorial";
  // Opening the tutorial stores nothing; the mark is set when it is closed.
  EXPECT_EQ(engine::Prefs::GetInt("ColorTutu"), 0);
  w.TapObject("Canvas/Tutorial/Panel/Close");
  EXPECT_EQ(engine::Prefs::GetInt("ColorTutu"), 1);
  EXPECT_FALSE(m.Tutorial->activeSelf());
  // Unlike the help panel during play, the first tutorial leaves through the fade, which deals the
  // stored level: index 2, code "3".
  EXPECT_TRUE(m.FadeInOut->activeSelf());
  ASSERT_TRUE(w.WaitForPlay(3));
  EXPECT_EQ(m.activeLayer_, PC_Layer::Game);
  EXPECT_EQ(m.currentLevel_.code_, "3");
  EXPECT_FALSE(m.FadeInOut->activeSelf());
}

TEST(PC_GameManagerTest, TheBackKeyClosesThePanelOrGoesHome) {
  std::vector<std::string> calls;
  engine::Notification<> back;
  // The hooks are in place before the world is built. back is declared outside the inner block, so
  // it outlives the manager that listens to it.
  minigame::Shell() = {.homeButtonEvent = [&] { calls.push_back("home"); },
                       .backButtonPressed = &back,
                       .removeBanner = [&] { calls.push_back("remove banner"); },
                       .showInterstitial = [&] { calls.push_back("interstitial"); }};
  {
    PairsWorld w;
    auto& m = w.manager();
    ASSERT_TRUE(w.WaitForPlay());
    w.TapObject("Canvas/Game/Help");
    back.Dispatch();
    EXPECT_EQ(m.activeLayer_, PC_Layer::Game);
    EXPECT_FALSE(m.Tutorial->activeSelf());
    // The first press is used up by the panel and must reach none of the shell's hooks.
    EXPECT_TRUE(calls.empty());
    back.Dispatch();
    // The order matters here: the home event comes first, then the banner is removed, then the
    // interstitial is asked for.
    EXPECT_EQ(calls, (std::vector<std::string>{"home", "remove banner", "interstitial"}));
    w.Frames(1);
    EXPECT_EQ(w.engine().activeScene().name(), "MainMenu_Cloudhop");
    EXPECT_EQ(back.size(), 0) << "the manager left with its scene";
  }
  // The hooks are global and refer to locals of this test, so they are cleared before it returns.
  minigame::Shell() = {};
}

TEST(PC_GameManagerTest, EscapeGoesHomeWithoutAShellAndTheHomeButtonToo) {
  {
    PairsWorld w;
    ASSERT_TRUE(w.WaitForPlay());
    engine::testing::PressKey(w.engine(), engine::Key::Escape);
    EXPECT_EQ(w.engine().activeScene().name(), "MainMenu_Cloudhop");
  }
  {
    PairsWorld w;
    // Tapped without waiting for play, so the button must work before the first show as well.
    w.TapObject("Canvas/TopBar/Home");
    w.Frames(1);
    EXPECT_EQ(w.engine().activeScene().name(), "MainMenu_Cloudhop");
  }
}

// A child who opened the wrong game can leave at once: during the animal
// parade and over the first-time tutorial, by the home button or the back key,
// and the menu loads exactly once.
TEST(PC_GameManagerTest, HomeAndTheBackKeyLeaveDuringTheParadeAndTheFirstTutorial) {
  struct Case {
    const char* when;
    WorldSettings world;
    bool byKey;
  };
  const Case cases[] = {
      {"parade, home button", {.playIntro = true}, false},
      {"parade, back key", {.playIntro = true}, true},
      {"first tutorial, home button", {.tutorialSeen = false}, false},
      {"first tutorial, back key", {.tutorialSeen = false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    PairsWorld w(c.world);
    // One second is well inside the 4.3 s parade and enough for the first tutorial to be open.
    w.Seconds(1);
    if (c.world.playIntro)
      ASSERT_FALSE(w.manager().isGameRunning) << "the parade is still walking";
    else
      ASSERT_EQ(w.manager().activeLayer_, PC_Layer::Tutorial);
    if (c.byKey)
      w.PressBack();
    else
      w.TapObject("Canvas/TopBar/Home");
    w.Seconds(0.5f);
    // Counting after half a second more catches a second load that comes late, not only a missing
    // one.
    EXPECT_EQ(w.menuLoads, 1);
    // The parade cases start with the mark already set to 1; in the tutorial cases it must still
    // be 0, so the tutorial is shown again next time.
    EXPECT_EQ(engine::Prefs::GetInt("ColorTutu"), c.world.tutorialSeen ? 1 : 0)
        << "leaving does not count as having seen the tutorial";
  }
}

TEST(PC_GameManagerTest, ATapSkipsTheParade) {
  PairsWorld w({.playIntro = true});
  w.Seconds(0.5f);
  auto* intro = w.e.FindObjectOfType<GameIntroManager>();
  ASSERT_NE(intro, nullptr);
  // The point is in canvas units of the 1080 x 1920 reference screen, so x = 540 is its middle.
  engine::testing::Tap(w.e, {540, 1100});  // the meadow, away from the home button
  EXPECT_TRUE(intro->IntroFinished());
  // Half a second before the show and one second of show make about 1.5 s, inside the limit;
  // waiting out the parade would take nearly 4 s more.
  EXPECT_TRUE(w.WaitForPlay(2)) << "the cards come long before the parade's 4.3 s";
}

TEST(PC_GameManagerTest, ASecondManagerDestroysItself) {
  PairsWorld w;
  PC_GameManager* first = &w.manager();
  engine::GameObject* other = w.engine().CreateObject("Other");
  // The second manager gets default settings and its own object, so it must give way before it
  // needs any scene content.
  other->AddComponent<PC_GameManager>();
  w.Frames(1);
  // The duplicate's destruction must leave the first manager registered, and it takes its whole
  // object along.
  EXPECT_EQ(PC_GameManager::Instance(), first);
  EXPECT_EQ(w.engine().Find("Other"), nullptr);
}

}  // namespace
}  // namespace cloudhop
