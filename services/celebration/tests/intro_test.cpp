// The opening: the three-character timing and what it leaves behind.
#include <gtest/gtest.h>

#include "services/celebration/game_intro_manager.h"
#include "services/celebration/tests/celebration_test_util.h"

namespace cloudhop {
namespace {

using testing::Frames;

// Builds a small intro by hand and steps it frame by frame, checking when each character sets off,
// when the closing fade begins and when the layer hides. Build makes the canvas group, background,
// jingle and character paths, then adds the GameIntroManager that drives them. The tests read its
// paths, background scale and finished flag after each run of steps. Expected times are frame
// counts from the first Step after Build, so an extra step before a check shifts the result.
class Intro : public testing::LayerWorld {
 protected:
  GameIntroManager* Build(int characters, float pathSeconds, float fadeWaitDelay) {
    engine::BuildScope build(engine());
    engine::GameObject* root = Canvas("Intro", 45);
    auto* group = root->AddComponent<engine::CanvasGroup>();
    engine::GameObject* bg = FullScreen("Background", root);
    GameIntroSettings s{._canvasGroup = group,
                        ._fadeWaitDelay = fadeWaitDelay,
                        ._bgRectTransform = engine::AsRectTransform(&bg->transform()),
                        ._introMusic = testing::Tone(2, "jingle")};
    for (int i = 0; i < characters; ++i) {
      engine::GameObject* c = Node("Character", root, {200, 200});
      c->transform().SetLocalPosition({-400.0f + 400 * i, -800, 0});
      // Each path has one point straight above its start, y going from -800 to -400. For i = 0, 1,
      // 2 the x is -400, 0, 400, so three characters stand side by side.
      s._characterPaths.emplace_back(c->AddComponent<PathAnimation>(
          PathAnimationSettings{.points = {{-400.0f + 400 * i, -400, 0}}, .duration = pathSeconds}));
    }
    return root->AddComponent<GameIntroManager>(std::move(s));
  }
};

TEST_F(Intro, ThreeCharactersStartInTurnAndTheFadeWaitsForTheLongestPart) {
  const float delay = 0.25f;
  GameIntroManager* intro = Build(3, 2, delay);
  std::vector<int> started(3, -1);
  int finished = -1;
  engine::RectTransform* bg = intro->_bgRectTransform.get();
  // Six seconds is enough to see the end, which is due after 0.8 + 3.2 + 0.25 = 4.25 s.
  for (int f = 1; f <= Frames(6); ++f) {
    Step();
    // Only the first frame in which a path plays is kept. The -1 marks a character that has not
    // started, so one that never sets off fails the comparison below.
    for (int i = 0; i < 3; ++i)
      if (started[i] < 0 && intro->_characterPaths[i]->isPlaying()) started[i] = f;
    if (finished < 0 && intro->IntroFinished()) finished = f;
    if (f == 1) {
      EXPECT_NEAR(bg->localScale().x, 1.5f, 0.01f) << "the background starts zoomed in";
      EXPECT_EQ(SoundNames(), std::vector<std::string>{"jingle"});
    }
  }
  // Started in the first frame, then 0.4 s and 0.8 s later.
  EXPECT_EQ(started, (std::vector<int>{1, 1 + Frames(0.4), 1 + Frames(0.8)}));
  // wait = max(bgLeft 3.2, growth 3, path 2) after the last start.
  EXPECT_EQ(finished, 1 + Frames(0.8 + 3.2 + delay)) << "the final fade starts 4 s + the extra delay after the start";
  EXPECT_NEAR(bg->localScale().x, 1, 1e-3);
}

TEST_F(Intro, CharactersGrowInAndTheLayerFadesAwayThenHides) {
  // With two characters the second sets off at 0.4 s and walks for 5 s, longer than the zoom or
  // the growth, so here the path decides when the fade starts.
  GameIntroManager* intro = Build(2, 5, 0);
  engine::Transform& first = intro->_characterPaths[0]->transform();
  engine::Transform& second = intro->_characterPaths[1]->transform();
  Step();
  EXPECT_NEAR(second.localScale().x, 0.6f, 1e-3) << "every character starts small";
  Step(Frames(3));
  EXPECT_NEAR(first.localScale().x, 1, 1e-3);
  // The last path (5 s from 0.4 s) is the longest part: the fade starts at 5.4 s.
  Step(Frames(5.4) - Frames(3) - 2);
  EXPECT_FALSE(intro->IntroFinished());
  Step(2);
  EXPECT_TRUE(intro->IntroFinished());
  engine::CanvasGroup* group = intro->_canvasGroup.get();
  // Half the alpha is left after 0.4 s, so the whole fade takes 0.8 s. The second half gets one
  // extra frame for the hiding.
  Step(Frames(0.4));
  EXPECT_NEAR(group->alpha, 0.5f, 0.03f) << "a linear fade";
  Step(Frames(0.4) + 1);
  EXPECT_FALSE(intro->gameObject().activeSelf()) << "hidden once faded";
}

TEST_F(Intro, TheJinglePlaysAloneAndSkipStopsTheWalkAndTheJingleAndFadesAtOnce) {
  AudioManager* audio = AudioManager::Instance();
  audio->PlayMusic(testing::Tone(30, "menu tune"), 1);
  // The tune has to be heard playing before the intro exists, or its silence afterwards would
  // prove nothing.
  Step();
  ASSERT_TRUE(audio->musicSource() && audio->musicSource()->isPlaying());
  GameIntroManager* intro = Build(3, 2, 0);
  // One second in, all three characters have set off and the 2 s paths are still running, so Skip
  // has real movement to stop.
  Step(Frames(1));
  EXPECT_FALSE(audio->musicSource() && audio->musicSource()->isPlaying()) << "the tune before stops at once";
  ASSERT_FALSE(intro->IntroFinished());
  ASSERT_EQ(SoundNames(), std::vector<std::string>{"jingle"});
  intro->Skip();
  EXPECT_TRUE(intro->IntroFinished()) << "the game may start at once";
  EXPECT_NEAR(intro->_bgRectTransform->localScale().x, 1, 1e-3) << "the zoom jumps to its end";
  for (const auto& path : intro->_characterPaths) EXPECT_FALSE(path->isPlaying());
  Step();
  EXPECT_TRUE(SoundNames().empty()) << "the jingle stops with the walk";
  Step(Frames(0.8) + 1);
  EXPECT_FALSE(intro->gameObject().activeSelf()) << "faded and hidden";
  intro->Skip();  // a second tap after the end changes nothing
  EXPECT_FALSE(intro->gameObject().activeSelf());
}

TEST_F(Intro, NoCharactersFadesAtOnce) {
  GameIntroManager* intro = Build(0, 0, 0);
  Step(2);
  EXPECT_TRUE(intro->IntroFinished()) << "wait is 0 with no characters: the fade starts on the next frame";
}

}  // namespace
}  // namespace cloudhop
