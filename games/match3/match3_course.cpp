// The match-3 game's course: the start after the opening, the objectives and
// their panels, the level check, the level-complete sequence, the score
// label's count, the tutorial and the start button.
#include <algorithm>
#include <functional>
#include <string>

#include "games/match3/match3_container.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"
#include "services/celebration/game_intro_manager.h"

namespace cloudhop {

using engine::GameObject;
using match3::LevelObjective;
using match3::Objective;

// ---------------------------------------------------------------- panels

void ObjectivePanel::Initualize(const LevelObjective& levelObjectiveIN) {
  levelObjective = levelObjectiveIN;
  size_t sprite = 0;
  switch (levelObjective.objective) {
    case Objective::ColorRequirement:
      // The colour pictures follow those for score and combo, so colour 3 uses picture 5.
      sprite = size_t(levelObjective.colorType) + 2;
      break;
    case Objective::ComboRequirement:
      sprite = 1;
      break;
    case Objective::ScoreRequirement:
      sprite = 0;
      break;
  }
  if (icono) icono->SetTexture(objectiveTypeSp[sprite]);
  // Only a colour objective reads the tints, so the other kinds keep the circle's own colour. The
  // colour must be one of the first four, the size of colourTints.
  if (circleFillImage && levelObjective.objective == Objective::ColorRequirement)
    circleFillImage->color = colourTints[size_t(levelObjective.colorType)];
}

void ObjectivePanel::Update() {
  // started() also covers a container whose board does not exist yet, which makes the board() call
  // below valid.
  if (!container || !container->started()) return;
  const match3::MatchBoard& b = container->board();
  if (circleFillImage) circleFillImage->fill.amount = match3::ObjectiveFill(levelObjective, b.tally(), b.combo());
  if (target && total) {
    target->text = std::to_string(b.tally().curScore);
    total->text = std::to_string(levelObjective.target);
  }
}

// ---------------------------------------------------------------- start

engine::Routine MatchContainer::StartGameRoutine() {
  // Named, not a temporary inside co_await: GCC 12 may destroy such temporaries twice.
  engine::Handle<GameIntroManager> intro = gameObject().engine().FindObjectOfType<GameIntroManager>();
  // A scene without an intro, or one whose intro object has been destroyed, counts as finished, so
  // the start cannot hang on it.
  const std::function<bool()> introDone = [intro] { return !intro || intro->IntroFinished(); };
  co_await engine::WaitUntil(introDone);
  minigame::ShowBanner();
  if (AudioManager* audio = AudioManager::Instance(); audio && s_.music) audio->PlayMusic(s_.music, 1);
  LoadGame(true);
  // The first visit opens the tutorial over the new level, without its button sound.
  if (minigame::IsFirstTime(PP_LeftRight)) OpenTutorial();
}

void MatchContainer::BuildObjectives() {
  lvlObjectives_.clear();
  if (s_.zonaObjetivos) {
    // The loop ends on the child count, so each panel must leave the zone at once. A deferred
    // destroy would keep the count above zero and the loop would not end.
    engine::Transform& zone = s_.zonaObjetivos->transform();
    while (zone.childCount() > 0) engine::DestroyImmediate(&zone.GetChild(0)->gameObject());
  }
  // Made even when there is no zone or panel factory, because UpdateCourse tests this list to
  // decide whether the level is complete.
  lvlObjectives_ = match3::MakeLevelObjectives(board_->lvlnum, gameObject().engine().random(), s_.course);
  if (!s_.zonaObjetivos || !s_.objetivoPF) return;
  for (const LevelObjective& o : lvlObjectives_) {
    GameObject* copy = s_.objetivoPF(s_.zonaObjetivos.get());
    if (auto* panel = copy->GetComponent<ObjectivePanel>()) {
      // Without its container a panel's Update returns early and the circle never fills.
      panel->container = this;
      panel->Initualize(o);
    }
  }
}

// Needs an existing board. Clearing the flag does more than bring the sounds back: UpdateCourse
// checks the objectives only while it is down, so the board's counters are reset first.
void MatchContainer::ResetGame() {
  board_->ResetGame();
  if (s_.blocker) s_.blocker->SetActive(false);
  SoundController::endgameStarted = false;
}

// ---------------------------------------------------------------- every frame

void MatchContainer::UpdateCourse() {
  const int curScore = board_->tally().curScore;
  // One count runs at a time. If the score goes from 100 to 250 and then 300 while the label is
  // still counting up to 100, the next count runs from 100 straight to 300.
  if (preScore_ != curScore && !isScoreChange_ && s_.scoreLabel) {
    StartRoutine(ScoreChange_C(preScore_, curScore));
    preScore_ = curScore;
  }
  // Both flags are needed: ResetGame drops endgameStarted partway through NextLevelRoutine, while
  // _loadingNextLevel holds until that routine ends.
  if (!SoundController::endgameStarted && !_loadingNextLevel &&
      match3::ObjectivesMet(lvlObjectives_, board_->tally(), board_->combo()))
    StartRoutine(NextLevelRoutine());
}

engine::Routine MatchContainer::ScoreChange_C(int preValue, int currentValue) {
  isScoreChange_ = true;
  for (int step = 1; step <= match3::kScoreSteps; ++step) {
    if (s_.scoreLabel)
      s_.scoreLabel->text =
          std::to_string(match3::ScoreLabelValue(preValue, currentValue, double(step) / match3::kScoreSteps));
    // No wait follows the last step, so 25 steps take 24 waits and the flag clears as soon as the
    // final score shows.
    if (step < match3::kScoreSteps) co_await engine::WaitSeconds(match3::kScoreStepSeconds);
  }
  isScoreChange_ = false;
}

// ---------------------------------------------------------------- level complete

engine::Routine MatchContainer::NextLevelRoutine() {
  namespace C = match3::Course;
  // Both flags go up before the first wait, so the frames that pass during the sequence cannot
  // start a second one.
  _loadingNextLevel = true;
  SoundController::endgameStarted = true;
  ++levelsCompleted_;
  if (s_.blocker) s_.blocker->SetActive(true);
  // The moves already under way still play out behind the blocker, and the sequence goes on only
  // when the board has been quiet long enough.
  const std::function<bool()> settled = [this] { return board_->comboCheckTime() > C::settledFor; };
  co_await engine::WaitUntil(settled);
  co_await engine::WaitSeconds(C::beforeMusicStops);
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
  co_await engine::WaitSeconds(C::afterMusicStops);

  board_->lvlnum = std::min(board_->lvlnum + 1, kMaxStoredLevel);
  // Stored before the celebration, so leaving during it keeps the level just reached.
  M3_StaticInfo::SaveLevel(board_->lvlnum);
  minigame::HideBanner();
  engine::CanvasGroup* group = s_._celebrationCanvasGroup.get();
  if (group) {
    group->gameObject().SetActive(true);
    group->alpha = 0;
    kit::FadeAlpha(*group, 1, C::celebrationFadeIn);
  }
  co_await engine::WaitSeconds(C::celebrationShown);
  // The handle is read again after each wait, because the screen may have been destroyed meanwhile
  // and the earlier pointer would dangle.
  if ((group = s_._celebrationCanvasGroup.get())) kit::FadeAlpha(*group, 0, C::celebrationFadeOut);
  co_await engine::WaitSeconds(C::celebrationFadeOut);
  if ((group = s_._celebrationCanvasGroup.get())) {
    // Ends the fade before hiding, so no leftover tween writes to the screen's alpha later.
    engine::tweens::Kill(group->gameObject());
    group->gameObject().SetActive(false);
  }
  minigame::ShowInterstitial();
  co_await engine::WaitSeconds(C::beforeNextLevel);

  if (AudioManager* audio = AudioManager::Instance(); audio && s_.music) audio->PlayMusic(s_.music, 1);
  LoadGame(false);
  // Lifts the blocker over the new level. _loadingNextLevel stays set through the waits below,
  // which holds back both the next completion check and the start button.
  ResetGame();
  co_await engine::WaitSeconds(C::afterNextLevel);
  minigame::ShowBanner();
  co_await engine::WaitSeconds(C::beforePlay);
  _loadingNextLevel = false;
}

// ---------------------------------------------------------------- tutorial

void MatchContainer::PlayButtonSound() {
  if (AudioManager* audio = AudioManager::Instance(); audio && s_.buttonSound)
    audio->PlaySound(s_.buttonSound, 1, true);
}

void MatchContainer::OpenTutorial() {
  // The panel that opens by itself on the first visit is silent; once the tutorial has been seen,
  // opening it plays the button sound.
  if (!minigame::IsFirstTime(PP_LeftRight)) PlayButtonSound();
  if (s_.Tutorial) s_.Tutorial->SetActive(true);
}

void MatchContainer::CloseTutorial() {
  if (!minigame::IsFirstTime(PP_LeftRight)) {
    PlayButtonSound();
  } else {
    // Once marked, later closes take the branch above and leave the level in play untouched.
    minigame::MarkSeen(PP_LeftRight);
    LoadGame(true);
  }
  if (s_.Tutorial) s_.Tutorial->SetActive(false);
}

// ---------------------------------------------------------------- start button

void MatchContainer::TEST_ContainerReset(engine::RectTransform* objRect) {
  // A board in the middle of a move, or between levels, finishes that first.
  if (!objRect || !board_ || _loadingNextLevel || !board_->GameStarted() || !board_->Settled()) return;
  // The pointer becomes a handle in the routine's parameter, so the button may be destroyed while
  // the fade is waiting.
  StartRoutine(TEST_ContainerReset_C(objRect));
}

engine::Routine MatchContainer::TEST_ContainerReset_C(engine::Handle<engine::RectTransform> objRect) {
  constexpr float kFade = 0.75f;
  ResetGame();
  GameObject& o = objRect->gameObject();
  if (auto* image = o.GetComponent<engine::Image>()) {
    engine::Handle<engine::Image> target = image;
    auto get = [target] { return target ? target->color : engine::Color::White(); };
    auto set = [target](engine::Color c) {
      // Keeps the current alpha, since the Float tween below drives it at the same time. Writing
      // the whole colour here would undo that fade.
      if (target) target->color = engine::Color(c.r, c.g, c.b, target->color.a);
    };
    engine::tweens::Colour(o, get, set, engine::Color::White(), kFade).SetEase(engine::Ease::OutQuad);
    engine::tweens::Float(
        o, [target] { return target ? target->color.a : 0.0f; },
        [target](float a) {
          if (target) target->color.a = a;
        },
        0, kFade)
        .SetEase(engine::Ease::InOutSine);
  }
  if (engine::Transform* text = o.transform().Find("Text"))
    if (auto* label = text->gameObject().GetComponent<engine::Text>()) {
      engine::Handle<engine::Text> target = label;
      // One tween is enough for the label, as its colour and alpha share the same ease on the way
      // to transparent black.
      engine::tweens::Colour(
          text->gameObject(), [target] { return target ? target->color : engine::Color::Black(); },
          [target](engine::Color c) {
            if (target) target->color = c;
          },
          engine::Color(0, 0, 0, 0), kFade)
          .SetEase(engine::Ease::InOutSine);
    }
  // Waits as long as the fades run, then hides the button if it still exists.
  co_await engine::WaitSeconds(kFade);
  if (objRect) objRect->gameObject().SetActive(false);
}

}  // namespace cloudhop
