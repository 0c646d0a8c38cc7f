// The scene "FindInImage" as a child meets it, with the real pictures and
// level files: a bot that chooses pictures and taps every shown clue's thing
// through the input system, the back key's rules, the first-time hand, and a
// storm of fingers and back presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "games/find_in_image/find_in_image_manager.h"
#include "games/find_in_image/find_in_image_scene.h"
#include "platform/core/random.h"
#include "platform/input/testing.h"
#include "platform/prefs/prefs.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {
namespace {

using engine::GameObject;
using engine::Vec2;

// Joins a test fixture with the simulated world. Helpers measure positions on the screen and send
// fingers there, so a find has to pass through the real input path; the manager is read to check
// the outcome.
struct FindInImageScene : ::testing::Test, MinigameWorld {
  FindInImageManager* manager = nullptr;

  // The preference must be set before the scene loads, because the builder reads it to decide
  // about the hand. The fixed seed makes the choice of clues repeatable.
  void Open(bool tutorialSeen = true, uint64_t seed = 3) {
    engine::Prefs::SetInt(kFindInImageTutorialKey, tutorialSeen ? 1 : 0);
    e.random().Seed(seed);
    e.RegisterScene(std::string(kFindInImageRow.scene),
                    [](engine::Scene&) { BuildFindInImageScene(engine::Engine::Current(), kFindInImageRow); });
    e.LoadFirstScene(std::string(kFindInImageRow.scene));
    manager = FindInImageManager::Instance();
    ASSERT_NE(manager, nullptr);
    Frames(2);
  }

  // Measured at the moment of the call. After a scroll the old value is stale, so callers ask
  // again before each tap.
  static Vec2 Middle(GameObject& o) {
    const engine::Rect r = kit::ScreenRect(&o);
    return r.Center();
  }
  engine::Rect View() { return kit::ScreenRect(&manager->_scrollRect->gameObject()); }
  // Both flags are needed: isInGame is already true during the pan, while input is still off.
  bool Playing() { return manager->isInGame && manager->InputEnabled; }

  // A finger on the selector's button of that level.
  void Choose(int level) {
    // Goes by the button's own index, not its place in the list.
    for (auto& button : manager->selectorButtons)
      if (button && button->index() == level) {
        engine::testing::Tap(e, Middle(button->gameObject()), 0, frame);
        return;
      }
    ADD_FAILURE() << "no selector button for level " << level;
  }

  // Null both for an id the level lacks and for a handle whose object is gone.
  FindInImageObject* Spot(int id) {
    auto found = manager->_objectsDictionary.find(id);
    return found == manager->_objectsDictionary.end() ? nullptr : found->second.get();
  }

  // Drags the picture until the spot is well inside the view; false when it never comes.
  bool BringIntoView(FindInImageObject& spot) {
    // Twelve drags bound the loop, so a picture that refuses to scroll fails the find and does not
    // hang the test.
    for (int drag = 0; drag < 12; ++drag) {
      const engine::Rect view = View();
      const float x = Middle(spot.gameObject()).x;
      if (x > view.x + 90 && x < view.x + view.width - 90) return true;
      // Limits one drag to 700 units. With the view's centre at 540 and the spot at 1500, the
      // wanted -960 becomes -700, and the next turn covers the rest.
      const float dx = std::clamp(view.Center().x - x, -700.0f, 700.0f);
      // Starting half the distance back keeps the drag centred on the view: in that example the
      // finger goes from 890 to 190.
      const Vec2 from = view.Center() - Vec2{dx / 2, 0};
      engine::testing::Drag(e, from, from + Vec2{dx, 0}, 0.6f, 0, frame);
      // Lets the picture nearly stop, for at most 3 s; a spot measured while it still glides would
      // have moved before the tap.
      Until([&] { return std::abs(manager->_scrollRect->velocity().x) < 5; }, 3);
    }
    return false;
  }

  // Taps the thing the first clue in the bar shows.
  bool FindFirstClue() {
    if (manager->_cluesList.empty() || !manager->_cluesList.front()) return false;
    // Looks up the spot by the clue's id, the link between a clue in the bar and its thing in the
    // picture.
    FindInImageObject* spot = Spot(manager->_cluesList.front()->Id);
    if (!spot || !BringIntoView(*spot)) return false;
    const int before = manager->round._objectsFound;
    engine::testing::Tap(e, Middle(spot->gameObject()), 0, frame);
    // Demands exactly one more find, so a tap that counted twice fails as well.
    return manager->round._objectsFound == before + 1;
  }

  // Chooses a level and finds ten things; the number of clues in the bar after each find.
  std::vector<size_t> WinLevel(int level) {
    std::vector<size_t> bar;
    Choose(level);
    EXPECT_TRUE(Until([&] { return Playing(); }, 4)) << "the pan ends and input comes on";
    // Recorded before any find, so a won round gives eleven entries: the start and ten finds.
    bar.push_back(manager->_cluesList.size());
    while (!manager->round.Won()) {
      if (!FindFirstClue()) {
        ADD_FAILURE() << "level " << level << ": find " << manager->round._objectsFound + 1 << " missed";
        // Without this a missed find would repeat for ever, as the round would never be won.
        break;
      }
      bar.push_back(manager->_cluesList.size());
    }
    return bar;
  }
};

TEST_F(FindInImageScene, EveryLevelFileMatchesItsPicture) {
  Open();
  ASSERT_GE(manager->_levelSprites.size(), 8u);
  // An assertion that stops the test, because the loop below uses one index for both lists.
  ASSERT_EQ(manager->findInImageLevels.size(), manager->_levelSprites.size()) << "one level file per picture";
  for (size_t i = 0; i < manager->findInImageLevels.size(); ++i) {
    const auto& spots = manager->findInImageLevels[i].levelClues;
    // Ten finds win, so twelve spots leave at least two things that get no clue in a round.
    EXPECT_GE(spots.size(), 12u) << "level " << i;
    const std::shared_ptr<engine::Texture> picture = manager->GetLevelImageByIndex(static_cast<int>(i));
    ASSERT_TRUE(picture && !picture->isPlaceholder()) << "level " << i;
    // Both edges count as inside, matching the parser's own bounds.
    for (Vec2 s : spots) {
      EXPECT_TRUE(s.x >= 0 && s.x <= static_cast<float>(picture->width())) << "level " << i;
      EXPECT_TRUE(s.y >= 0 && s.y <= static_cast<float>(picture->height())) << "level " << i;
    }
  }
  EXPECT_EQ(manager->selectorButtons.size(), manager->_levelSprites.size()) << "every level can be chosen";
}

// Live textures of full level pictures (thumbnails are under "thumbs/").
int FullPicturesLive() {
  int n = 0;
  // Adds one for each name with the folder's prefix; names under "thumbs/" start differently and
  // are left out.
  for (const engine::Texture::Residency& t : engine::Texture::Resident()) n += t.name.starts_with("FindInImage/");
  return n;
}

TEST_F(FindInImageScene, TheSelectorShowsThumbnailsAndALevelHoldsItsFullPictureOnlyWhilePlayed) {
  Open();
  ASSERT_EQ(manager->selectorButtons.size(), manager->_levelSprites.size());
  for (const auto& button : manager->selectorButtons) {
    const std::shared_ptr<engine::Texture> shown = button->bgImage->texture;
    ASSERT_TRUE(shown) << "level " << button->index();
    EXPECT_EQ(shown->name(), "thumbs/" + manager->_levelSprites[static_cast<size_t>(button->index())].name);
    EXPECT_FALSE(shown->isPlaceholder());
  }
  EXPECT_EQ(FullPicturesLive(), 0) << "the selector draws no full picture";
  // Two levels in turn: a picture still held from level 1 would make the count 2 in level 0.
  for (int level : {1, 0}) {
    SCOPED_TRACE(level);
    Choose(level);
    ASSERT_TRUE(Until([&] { return Playing(); }, 4));
    EXPECT_EQ(FullPicturesLive(), 1) << "only the level played";
    const engine::Texture* picture = manager->_mainImage->texture.get();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->name(), manager->_levelSprites[static_cast<size_t>(level)].name);
    ASSERT_FALSE(manager->_cluesList.empty());
    // Compares pointers, not names, so a clue with its own second copy of the picture would fail.
    for (const auto& clue : manager->_cluesList) EXPECT_EQ(clue->_image->texture.get(), picture) << "clues cut it";
    // One find first, so the level is left in the middle of a round and not untouched.
    ASSERT_TRUE(FindFirstClue());
    manager->BackButtonPress();
    Seconds(0.7f);  // the selector has faded in over the round
    EXPECT_FALSE(manager->isInGame);
    EXPECT_EQ(FullPicturesLive(), 0) << "left, the level lets its picture go";
  }
}

TEST_F(FindInImageScene, ABotTappingEveryShownCluesThingWinsTwoPictures) {
  Open();
  // Ten clues come in a round. Four show at the start and six finds bring one more each; from the
  // seventh find nothing replaces the found clue, so the bar runs 3, 2, 1, 0.
  const std::vector<size_t> fourThenDown = {4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0};
  for (int level : {0, 1}) {
    EXPECT_EQ(WinLevel(level), fourThenDown) << "level " << level << ": four clues until the sixth find";
    EXPECT_EQ(manager->round.cluesSpawned, FindInImageRound::cluesToEndRound) << "level " << level;
    // The default of -1 is no level, so a key that was never written cannot pass for level 0.
    EXPECT_EQ(engine::Prefs::GetInt(kFindInImageLevelKey, -1), level) << "the chosen picture is kept";
    Frames(1);
    EXPECT_TRUE(manager->_confetti->activeSelf()) << "the tenth find starts the victory at once";
    Seconds(1.2f);
    EXPECT_TRUE(manager->_victoryPanel->activeSelf());
    // Waits on the state with a limit of 5 s; the next level can be chosen once the selector is
    // back.
    ASSERT_TRUE(Until([&] { return !manager->isInGame; }, 5)) << "the selector comes back";
    Seconds(1.2f);
    EXPECT_FALSE(manager->_victoryPanel->activeSelf());
    EXPECT_FLOAT_EQ(manager->_LevelSelectorPanel->alpha, 1);
    EXPECT_TRUE(manager->_LevelSelectorPanel->blocksRaycasts);
  }
  EXPECT_EQ(manager->roundsWon, 2);
}

TEST_F(FindInImageScene, TapsFindNothingDuringThePanOrWhereNoClueShows) {
  Open();
  Choose(2);
  // A few frames are enough to start the round but not to finish the pan, and the two assertions
  // below confirm that.
  Frames(3);
  ASSERT_TRUE(manager->isInGame);
  ASSERT_FALSE(manager->InputEnabled) << "the picture is still panning";
  FindInImageObject* shown = Spot(manager->_cluesList.front()->Id);
  ASSERT_NE(shown, nullptr);
  engine::testing::Tap(e, Middle(shown->gameObject()), 0, frame);
  EXPECT_EQ(manager->round._objectsFound, 0) << "a tap during the pan";

  ASSERT_TRUE(Until([&] { return Playing(); }, 4));
  const engine::Rect view = View();
  FindInImageObject* hidden = nullptr;
  // Looks for a thing that has no clue but lies in view, so that the tap really lands on it and
  // the missing clue is the sole reason for no find.
  for (auto& [id, spot] : manager->_objectsDictionary)
    if (spot && !spot->isActive() && view.Contains(Middle(spot->gameObject()))) hidden = spot.get();
  ASSERT_NE(hidden, nullptr) << "some thing without a clue is in view";
  engine::testing::Tap(e, Middle(hidden->gameObject()), 0, frame);
  EXPECT_EQ(manager->round._objectsFound, 0) << "a tap on a thing whose clue is not shown";
  EXPECT_FALSE(hidden->isActive());
  EXPECT_NE(e.Find("Twinkle"), nullptr) << "the picture answers the tap with a twinkle";
  // The refused taps must not have locked the round.
  EXPECT_TRUE(FindFirstClue()) << "a shown clue's thing is still found";
}

TEST_F(FindInImageScene, TheBackKeyWaitsTwoSecondsThenGoesHomeOnce) {
  Open();
  // Together with the opening frames this is still well under two seconds, so the first press must
  // be ignored.
  Seconds(0.5f);
  PressBack();
  Frames(2);
  EXPECT_EQ(menuLoads, 0) << "within 2 s of entering the selector stays";
  // Brings the total past two seconds: 0.5 + 1.6 = 2.1, plus a few frames.
  Seconds(1.6f);
  PressBack();
  // Comes while the first press's transition is under way, and must not load the menu a second
  // time.
  PressBack();
  Seconds(0.5f);
  EXPECT_EQ(menuLoads, 1) << "two presses after 2 s start one transition";
}

TEST_F(FindInImageScene, TheBackKeyLeadsFromPlayToTheSelectorAndFromThereHome) {
  Open();
  // Gets the two-second wait out of the way first, so the later presses are judged by where the
  // child is and not by the time.
  Seconds(2.1f);
  Choose(0);
  ASSERT_TRUE(Until([&] { return Playing(); }, 4));
  ASSERT_TRUE(FindFirstClue());
  PressBack();
  Seconds(0.6f);
  EXPECT_FALSE(manager->isInGame);
  EXPECT_TRUE(manager->_LevelSelectorPanel->blocksRaycasts);
  EXPECT_EQ(menuLoads, 0) << "from play the back key only brings the selector";
  PressBack();
  Seconds(0.2f);
  EXPECT_EQ(menuLoads, 1);
}

TEST_F(FindInImageScene, TheFirstVisitsHandShowsUntilTheFirstFind) {
  Open(false);
  Choose(0);
  ASSERT_TRUE(Until([&] { return Playing(); }, 4));
  // The hand decides in LateUpdate whether to show, so it needs a frame after input comes on.
  Frames(2);
  GameObject* hand = e.Find("Hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->GetComponent<engine::Image>()->enabled()) << "the hand shows once the child can play";
  ASSERT_TRUE(FindFirstClue());
  Frames(2);
  EXPECT_FALSE(hand->GetComponent<engine::Image>()->enabled());
  EXPECT_FALSE(minigame::IsFirstTime(kFindInImageTutorialKey)) << "seen for good";
}

// Fingers that land, slide and lift at random, up to four at once, with the
// back key now and then; the number of back presses.
int RunStorm(MinigameWorld& w, uint64_t seed, float seconds, bool backKey) {
  // The world counts presses over its whole life; the difference gives those of this storm.
  const int before = w.backPresses;
  // The length is turned into frames: at 60 frames a second, 20 s make about 1200. With the back
  // key on, a press comes on average once in 240 frames.
  w.FingerStorm({.seed = seed,
                 .frames = static_cast<int>(seconds / w.frame),
                 .fingers = 4,
                 .press = 0.4f,
                 .lift = 0.3f,
                 .step = 160,
                 .backOneIn = backKey ? 240 : 0});
  return w.backPresses - before;
}

TEST_F(FindInImageScene, RandomFingersLeaveARoundThatCanStillBeWon) {
  Open(false, 11);
  RunStorm(*this, 11, 20, false);
  Seconds(6.5f);  // a victory the fingers may have reached has ended
  // The storm may end in a round or at the selector. Either is allowed, but the test must stand at
  // the selector before it can choose a level.
  if (manager->isInGame) {
    engine::testing::Tap(e, View().Center(), 0, frame);  // nothing is stuck over the picture
    EXPECT_TRUE(Until([&] { return Playing(); }, 4));
    // Input is on again here, so the back key has a round to leave.
    PressBack();
    Seconds(0.6f);
  }
  ASSERT_FALSE(manager->isInGame);
  const std::vector<size_t> bar = WinLevel(3);
  EXPECT_TRUE(manager->round.Won()) << "after the storm a bot still wins a picture";
  // Eleven entries mean the start and ten finds, with none missed.
  EXPECT_EQ(bar.size(), 11u);
}

// Runs the same storm once per seed, with the whole fixture set up afresh.
class FindInImageStorm : public FindInImageScene, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(FindInImageStorm, RandomFingersWithTheBackKeyNeverGoHomeTwiceNorGetStuck) {
  const uint64_t seed = GetParam();
  // The seed also picks the tutorial state: 22 starts with it seen, 21 and 23 with the hand
  // showing.
  Open(seed % 2 == 0, seed);
  const int backs = RunStorm(*this, seed, 30, true);
  // Checked first for whatever the storm did by itself: it may have gone home once or not at all.
  EXPECT_LE(menuLoads, 1) << backs << " back presses";
  // From a round the first press brings the selector and the second goes home. From the selector
  // the first goes home already, and the second must add nothing.
  if (menuLoads == 0) {  // two presses lead home from wherever it is
    // Long enough for a victory begun in the storm to end, so the presses do not fall into it.
    Seconds(6.5f);
    PressBack();
    PressBack();
    Frames(2);
    EXPECT_EQ(menuLoads, 1);
  }
}
INSTANTIATE_TEST_SUITE_P(Seeds, FindInImageStorm, ::testing::Values(21u, 22u, 23u));

}  // namespace
}  // namespace cloudhop::testing
