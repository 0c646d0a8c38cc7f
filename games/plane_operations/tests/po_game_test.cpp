// The plane manager on a small scene of plain UI objects: a sky 1080 units
// wide, a spawn point, balloons that are only their PO_Piece, a plane with
// a controller of the game's triggers, and answers whose clips are named
// after their language. World units are canvas units here.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "games/plane_operations/po_game_manager.h"
#include "games/plane_operations/po_piece.h"
#include "games/plane_operations/po_player.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/road_controller.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/testing.h"
#include "services/texts/game_texts_container.h"

namespace cloudhop {
namespace {

using engine::GameObject;

// Indexed by the numeric value of LanguageCode: the language test casts 0 to 7 to a code and reads
// the name at the same index. The clips of an answer stand in another order, which starts with ES.
constexpr const char* kLanguages[] = {"EN", "ES", "FR", "PT", "IT", "RU", "DE", "LAT"};

engine::AudioClipPtr Named(const std::string& name) {
  static const std::array<float, 64> silence{};
  return engine::AudioClip::FromSamples(name, silence, 1, 44100);
}

// An answer whose clips are called "<character>/<language>".
PosiblesRespuestas Answer(const std::string& c) {
  auto clip = [&c](const char* language) { return Named(c + "/" + language); };
  // Filled by position, in the order in which the record declares its clips. Two swapped entries
  // would still compile and show up only as a wrong name in the language test.
  return {c, clip("ES"), clip("EN"), clip("RU"), clip("FR"), clip("IT"), clip("PT"), clip("DE"), clip("LAT")};
}

// The controller has triggers but no states or transitions, so nothing here consumes a trigger
// before the test reads it back with GetTrigger.
std::shared_ptr<const engine::AnimatorController> Triggers() {
  auto controller = std::make_shared<engine::AnimatorController>();
  for (const char* t : {"point", "wrong", "fail", "Shake"}) controller->AddTrigger(t);
  return controller;
}

// The base is built first, so e is ready for these initialisers. They run in the order written,
// and sky has to stand above spawn, which takes it as its parent.
struct PoWorld : ::testing::Test, testing::MinigameWorld {
  GameObject* sky = kit::Ui("Sky", e.CreateObject("Root"));
  GameObject* spawn = kit::Ui("Spawn", sky);
  GameObject* plane = kit::Ui("Plane", e.CreateObject("PlaneRoot"));
  GameObject* texts = e.CreateObject("Texts");
  GameTextsContainer* language = nullptr;
  PO_GameManager* manager = nullptr;

  PoWorld() {
    engine::Log::SetEcho(false);
    kit::Rt(sky).SetSizeDelta({1080, 1920});
    kit::Rt(plane).SetSizeDelta({100, 100});
    plane->transform().SetLocalPosition({0, -4000, 0});  // far below every balloon
    language = texts->AddComponent<GameTextsContainer>();
  }
  ~PoWorld() override { engine::Log::SetEcho(true); }

  // The manager at a stored level with the tutorial seen; no turn yet.
  PO_GameManager* Make(int stored = 0) {
    engine::Prefs::SetInt(PO_StaticInfo::LevelKey(), stored);
    minigame::MarkSeen(PO_GameManager::PP_TUT);
    PO_GameManagerSettings s;
    // Each list holds at least two different characters, so a new target can differ from the last
    // one and a wrong balloon has something else to carry. The draw test expects exactly these
    // seven.
    for (const char* c : {"A", "E"}) s.posiblesRespuestasVocales.push_back(Answer(c));
    for (const char* c : {"1", "2", "3"}) s.posiblesRespuestasNumeros.push_back(Answer(c));
    for (const char* c : {"B", "M"}) s.posiblesRespuestas.push_back(Answer(c));
    s.PO_Balloon = [](GameObject* parent) {
      GameObject* b = kit::Ui("Balloon", parent);
      kit::Rt(b).SetSizeDelta({200, 266});
      // The bottom lies a million units down, out of reach at speeds of 1 to 3, so no balloon gets
      // there while a test is counting them.
      b->AddComponent<PO_Piece>(PO_PieceSettings{.bottomY = -1e6f});
      return b;
    };
    s.balloonsSpawnPoint = spawn;
    s.CanvasSize = sky;
    GameObject* panel = kit::Ui("Panel", e.CreateObject("PanelRoot"));
    s.changeLetterPanelCanvasGroup = panel->AddComponent<engine::CanvasGroup>(0.0f);
    s.changeLetterPanelText = kit::Label(kit::Ui("PanelText", panel), "", 100);
    s.targetText = kit::Label(kit::Ui("Target", sky), "", 100);
    s.scoreImage = kit::Picture(kit::Ui("Bar", sky), std::shared_ptr<engine::Texture>{});
    s.targetTrigger = plane->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = Triggers()});
    s.cameraShake = sky->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = Triggers()});
    s.failEffect = kit::Ui("FailEffect", sky);
    s.failEffect->SetActive(false);
    s.victoryEffect = kit::Ui("VictoryEffect", sky);
    s.victoryEffect->SetActive(false);
    s.completedConfetti = kit::Ui("Confetti", sky);
    s.completedConfetti->SetActive(false);
    s.Tutorial = kit::Ui("Tutorial", sky);
    s.Tutorial->SetActive(false);
    s.musicLoopClip = Named("music");
    s.correctClip = Named("correct");
    s.wrongClip = Named("wrong");
    manager = e.CreateObject("Manager")->AddComponent<PO_GameManager>(s);
    Frames(1);
    return manager;
  }

  // A turn announced and played from its start.
  void Play() {
    // A failed ASSERT_TRUE leaves just this helper, and the calling test goes on. Four seconds are
    // enough for the announcement, which is over within 3.1 seconds of LoadGame.
    manager->LoadGame();
    ASSERT_TRUE(Until([&] { return manager->gameStarted; }, 4));
  }

  std::vector<PO_Piece*> Balloons() {
    std::vector<PO_Piece*> out;
    for (const auto& h : manager->balloons())
      if (h) out.push_back(h->GetComponent<PO_Piece>());
    return out;
  }
};

// The values change evenly from level 0 to level 40 and then hold: level 20 lies halfway, with (3
// + 1) / 2 = 2 seconds between balloons, and level 90 plays like 40.
TEST_F(PoWorld, ThePaceFollowsTheStoredLevel) {
  const struct {
    int level;
    float between, correct, speed;
  } cases[] = {{0, 3, 5, 1}, {20, 2, 3.5f, 2}, {40, 1, 2, 3}, {90, 1, 2, 3}};
  for (const auto& c : cases) {
    engine::Prefs::DeleteAll();
    Make(c.level);
    Play();
    EXPECT_EQ(manager->lvlNumber, c.level);
    EXPECT_FLOAT_EQ(manager->timeBetweenBallons, c.between) << c.level;
    EXPECT_FLOAT_EQ(manager->timeBetweenCorrect, c.correct) << c.level;
    EXPECT_FLOAT_EQ(manager->nubeSpeed, c.speed) << c.level;
    // Over a stretch of play: a balloon per period, a right one inside each longer period.
    Seconds(0.1f);
    const size_t before = manager->balloons().size();
    // The first balloon comes as soon as play starts, and the 0.1 s above keeps it out of the
    // count. At level 0 the window is 18.05 s, about six periods of 3 s; the margin of one allows
    // for periods that end a frame late.
    Seconds(6 * c.between + 0.05f);
    EXPECT_NEAR(static_cast<float>(manager->balloons().size() - before), 6, 1) << c.level;
    int right = 0;
    for (PO_Piece* b : Balloons()) {
      right += b->value == manager->target->caracter;
      EXPECT_FLOAT_EQ(b->speed, c.speed);
      EXPECT_LE(std::abs(kit::Rt(&b->gameObject()).anchoredPosition().x), (1080 - 200) / 2.0f);
    }
    // A right balloon that falls due waits for the next balloon, so two right ones can be up to
    // correct + between apart. At level 0 that is 8 s, and 18 / 8 = 2.25 asks for at least 2.
    EXPECT_GE(right, static_cast<int>(6 * c.between / (c.correct + c.between))) << c.level;
    engine::Destroy(&manager->gameObject());
    Frames(1);
  }
}

TEST_F(PoWorld, EachTurnDrawsAListAndANewTarget) {
  Make();
  std::set<std::string> characters;
  const PosiblesRespuestas* previous = nullptr;
  for (int turn = 0; turn < 60; ++turn) {
    manager->LoadGame();
    ASSERT_NE(manager->target, nullptr);
    // Compared by address, since it is the record that may not repeat. The range checks below show
    // that target points into the list in use and is no copy.
    EXPECT_NE(manager->target, previous) << "turn " << turn;
    const auto& list = *manager->respuestasToUse;
    EXPECT_GE(manager->target, list.data());
    EXPECT_LT(manager->target, list.data() + list.size());
    EXPECT_EQ(manager->targetText->text, manager->target->caracter);
    EXPECT_EQ(manager->changeLetterPanelText->text, manager->target->caracter);
    characters.insert(manager->target->caracter);
    previous = manager->target;
  }
  // B and M belong to the list with about a tenth of the draws, some six of the sixty turns, so a
  // much shorter loop could miss one of them.
  EXPECT_EQ(characters, (std::set<std::string>{"A", "E", "1", "2", "3", "B", "M"}));  // all three lists come
}

TEST_F(PoWorld, TheAnnouncementBlocksTouchesUntilPlayStarts) {
  Make();
  manager->LoadGame();
  engine::CanvasGroup* panel = manager->changeLetterPanelCanvasGroup.get();
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_TRUE(panel->blocksRaycasts);
  // At 0.6 s the panel is fully visible, and by 3.1 s play has started. From then on touches pass
  // through the panel, although it stays active a little longer and is switched off by 3.7 s.
  Seconds(0.6f);
  EXPECT_NEAR(panel->alpha, 1, 1e-3f);
  EXPECT_FALSE(manager->gameStarted);
  EXPECT_TRUE(manager->balloons().empty());
  Seconds(2.5f);
  EXPECT_TRUE(manager->gameStarted);
  EXPECT_FALSE(panel->blocksRaycasts);
  EXPECT_EQ(Music(), manager->musicLoopClip);
  Seconds(0.6f);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_FALSE(manager->balloons().empty());
}

TEST_F(PoWorld, AWrongBalloonAtZeroKeepsZeroButStillAnswers) {
  Make();
  Play();
  auto* plane = manager->targetTrigger.get();
  auto* shake = manager->cameraShake.get();
  // The score has to stay below 3 throughout: that would win the turn, and the catches after it
  // would be ignored instead of answered.
  const struct {
    bool right;
    int score;
  } steps[] = {{false, 0}, {false, 0}, {true, 1}, {false, 0}, {true, 1}, {true, 2}, {false, 1}};
  for (const auto& s : steps) {
    if (s.right) {
      manager->Correct();
      EXPECT_TRUE(plane->GetTrigger("point"));
      EXPECT_EQ(Playing(manager->correctClip), 1);
    } else {
      manager->Wrong();
      EXPECT_TRUE(plane->GetTrigger("fail"));
      EXPECT_TRUE(shake->GetTrigger("Shake"));
      EXPECT_TRUE(manager->failEffect->activeSelf());
      EXPECT_EQ(Playing(manager->wrongClip), 1);
    }
    EXPECT_EQ(manager->currentScore, s.score);
    Frames(1);
    EXPECT_FLOAT_EQ(manager->scoreImage->fill.amount, s.score / 3.0f);
    Seconds(0.5f);  // the clips end
  }
}

TEST_F(PoWorld, AfterTheThirdRightBalloonTouchesAreIgnoredUntilTheNextTurnPlays) {
  Make();
  engine::Camera* camera = kit::SceneCamera(e, palette::kSky);
  plane->AddComponent<PO_Player>()->manager = manager;
  Play();
  for (int i = 0; i < 3; ++i) manager->Correct();
  ASSERT_TRUE(manager->win);
  EXPECT_EQ(manager->victories, 1);
  EXPECT_TRUE(manager->completedConfetti->activeSelf());
  Frames(1);
  EXPECT_FLOAT_EQ(manager->scoreImage->fill.amount, 1);

  // A finger, a balloon in reach, more catches: nothing answers.
  const engine::Vec3 planeAt = plane->transform().position();
  const size_t balloons = manager->balloons().size();
  manager->Wrong();
  manager->Correct();
  EXPECT_EQ(manager->currentScore, 3);
  EXPECT_EQ(Playing(manager->wrongClip), 0);
  // Made straight from the manager's balloon function, so it is not in balloons() and the count
  // checked below still tells whether the manager spawned one.
  GameObject* near = e.Instantiate(manager->PO_Balloon, spawn);
  near->transform().SetPosition(planeAt);
  input.InjectTouch(0, camera->WorldToScreenPoint({100, 100, 0}), engine::TouchPhase::Began);
  Seconds(2);
  EXPECT_EQ(plane->transform().position().x, planeAt.x);
  EXPECT_NE(near->GetComponent<PO_Piece>(), nullptr);  // still there: not caught
  EXPECT_EQ(manager->balloons().size(), balloons);     // and none spawned
  input.InjectTouch(0, camera->WorldToScreenPoint({100, 100, 0}), engine::TouchPhase::Ended);
  // Removed before play resumes, when it could touch the plane and change the score that the last
  // lines check.
  engine::Destroy(near);

  // The celebration, the next turn's announcement, then play again from a score of 0.
  EXPECT_TRUE(manager->victoryEffect->activeSelf());
  EXPECT_TRUE(Until([&] { return manager->turns == 2; }, 4));
  EXPECT_EQ(manager->currentScore, 0);
  // The score is cleared when the next turn is announced, but win holds until that turn plays,
  // which keeps catches ignored during the announcement.
  EXPECT_TRUE(manager->win);
  EXPECT_TRUE(Until([&] { return manager->gameStarted; }, 4));
  EXPECT_FALSE(manager->win);
  EXPECT_FALSE(manager->victoryEffect->activeSelf());
  manager->Correct();
  EXPECT_EQ(manager->currentScore, 1);
}

TEST_F(PoWorld, TheTargetIsSpokenInTheCurrentLanguage) {
  Make();
  for (int i = 0; i < 8; ++i) {
    language->language_ = static_cast<LanguageCode>(i);
    manager->LoadGame();
    const std::string want = manager->target->caracter + "/" + kLanguages[i];
    auto spoken = [&] {
      for (const auto& s : audio->fxSources())
        if (s && s->clip() && s->clip()->name() == want) return true;
      return false;
    };
    Seconds(0.4f);
    EXPECT_FALSE(spoken()) << want << ": half a second after the panel shows";
    EXPECT_TRUE(Until(spoken, 0.3f)) << want;
    // spoken() looks for a source that holds the clip, so the first saying has to be gone before
    // the check after Correct() can prove a second one.
    Seconds(1.5f);  // the clip ends
    manager->Correct();
    EXPECT_TRUE(spoken()) << want << ": again at a right balloon";
    Seconds(3);
  }
}

TEST_F(PoWorld, TheTutorialOpensOnlyOnTheFirstVisitAndItsCloseStartsATurn) {
  Make();
  // Make() has marked the tutorial as seen. Clearing the mark afterwards works because
  // OpenTutorial() reads it when called.
  engine::Prefs::SetInt(PO_GameManager::PP_TUT, 0);
  manager->OpenTutorial();
  EXPECT_TRUE(manager->Tutorial->activeSelf());
  manager->CloseTutorial();
  EXPECT_FALSE(manager->Tutorial->activeSelf());
  EXPECT_EQ(engine::Prefs::GetInt(PO_GameManager::PP_TUT, 0), 1);
  EXPECT_EQ(manager->turns, 1);
  manager->OpenTutorial();
  EXPECT_FALSE(manager->Tutorial->activeSelf());
  // With no tutorial open, closing does nothing: a second call must not start another turn over
  // the one already running.
  manager->CloseTutorial();
  EXPECT_EQ(manager->turns, 1);
}

}  // namespace
}  // namespace cloudhop
