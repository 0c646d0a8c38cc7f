/*
 * Runs a match from the opening to the reload of its scene, mostly through routines that wait
 * between steps. Start launches StartGameRoutine, which waits for any intro and then sets up a
 * game against the device. A goal reaches the manager through AirHockey_Score::Increment, which
 * passes both totals to CheckIfSomeoneWon; a winner starts EndGameCoroutine. The manager is found
 * through a static handle that is set in Awake and released in OnDestroy.
 */
#include "games/air_hockey/ah_game_manager.h"

#include "games/air_hockey/ah_players.h"
#include "games/air_hockey/ah_puck.h"
#include "platform/input/input.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"
#include "services/celebration/game_intro_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::Handle;

namespace {

Handle<AirHockey_GameManager>& InstanceSlot() {
  static Handle<AirHockey_GameManager> slot;
  return slot;
}

void Show(const Handle<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

// ---- the score ----

void AirHockey_Score::Increment(Score whichScore) {
  (whichScore == Score::Player2_Score ? player2_ScoreCount : player1_Score) += 1;
  // The totals count even when a label is missing; the texts only mirror them.
  if (_player1ScoreText) _player1ScoreText->text = std::to_string(player1_Score);
  if (_player2ScoreText) _player2ScoreText->text = std::to_string(player2_ScoreCount);
  if (AirHockey_GameManager* manager = AirHockey_GameManager::Instance())
    manager->CheckIfSomeoneWon(player1_Score, player2_ScoreCount);
}

// ---- the match ----

AirHockey_GameManager* AirHockey_GameManager::Instance() { return InstanceSlot().get(); }

void AirHockey_GameManager::Awake() {
  // Set in Awake, so other objects can find the manager before Start.
  InstanceSlot() = this;
  gameObject().AddComponent<minigame::BackKey>([this] { GoToMainMenu(); });
}

void AirHockey_GameManager::Start() {
  engine::Input::SetMultiTouchEnabled(true);
  StartRoutine(StartGameRoutine());
}

void AirHockey_GameManager::OnDestroy() {
  // Multi-touch is an engine-wide setting, so it is switched off again when this scene's manager
  // goes.
  engine::Input::SetMultiTouchEnabled(false);
  // Only the current owner clears the slot; if a newer manager has already registered, its handle
  // must survive the old one's end.
  if (InstanceSlot().get() == this) InstanceSlot().reset();
}

engine::Routine AirHockey_GameManager::StartGameRoutine() {
  engine::Engine& e = gameObject().engine();
  // The handle is tested on each poll, so an intro destroyed while the routine waits ends the wait
  // instead of being dereferenced. Without an intro the game starts at once.
  if (Handle<GameIntroManager> intro = e.FindObjectOfType<GameIntroManager>())
    co_await engine::WaitUntil([intro] { return !intro || intro->IntroFinished(); });
  minigame::ShowBanner();
  Initialize_1Player();
  co_await engine::WaitSeconds(1.4f);
  if (AudioManager* audio = AudioManager::Instance(); audio && _gameMusic) audio->PlayMusic(_gameMusic, 1);
}

void AirHockey_GameManager::Initialize_1Player() { Initialize(false); }
void AirHockey_GameManager::Initialize_2Players() { Initialize(true); }

void AirHockey_GameManager::Initialize(bool twoPlayers) {
  Show(player_1, true);
  Show(player_2, true);
  if (player_2) {
    // Both behaviours sit on the same object, so they get opposite states; with both enabled,
    // touch and device would drive one body together.
    if (auto* touch = player_2->GetComponent<AirHockey_PlayerMovement>()) touch->SetEnabled(twoPlayers);
    if (auto* device = player_2->GetComponent<AirHockey_AiScript>()) device->SetEnabled(!twoPlayers);
  }
  if (puck) puck->gameObject().SetActive(true);
  if (AirHockey_PlayerController* controller = AirHockey_PlayerController::Instance()) controller->gameStarted = true;
  PlaySceneSound(_startGameClip);
}

// ---- goals ----

void AirHockey_GameManager::PlayerGoal_Animation() {
  if (goalAnimation_Player) goalAnimation_Player->SetTrigger("Goal");
}

void AirHockey_GameManager::AIGoal_Animation() {
  if (goalAnimation_AI) goalAnimation_AI->SetTrigger("Goal");
}

void AirHockey_GameManager::PuckRestartTimer() { StartRoutine(PuckRestartCoroutine()); }

engine::Routine AirHockey_GameManager::PuckRestartCoroutine() {
  // Real seconds, so a changed time scale does not stretch or shorten this wait.
  co_await engine::WaitRealSeconds(kPuckRestartSeconds);
  // The puck may have been destroyed during the wait, so the handle is checked after it.
  if (!puck) co_return;
  puck->gameObject().SetActive(true);
  puck->ResetPuck();
}

void AirHockey_GameManager::CheckIfSomeoneWon(int player1Score, int player2Score) {
  // An empty result means nobody has won, and play goes on.
  if (const auto winner = air_hockey::Winner(player1Score, player2Score, _scoreObjective))
    StartRoutine(EndGameCoroutine(*winner));
}

engine::Routine AirHockey_GameManager::EndGameCoroutine(air_hockey::Score whoWins) {
  _GameOver = true;
  co_await engine::WaitSeconds(2.5f);
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
  co_await engine::WaitSeconds(0.5f);
  Show(player_1, false);
  Show(player_2, false);
  if (puck) puck->gameObject().SetActive(false);
  minigame::HideBanner();
  const Handle<engine::CanvasGroup> panel =
      whoWins == air_hockey::Score::Player1_Score ? _celebrationVictoryCanvasGroup : _celebrationDefeatCanvasGroup;
  if (panel) {
    panel->gameObject().SetActive(true);
    // Made transparent in the same step that activates it, so the fade starts from nothing and the
    // panel does not flash up first.
    panel->alpha = 0;
    kit::FadeAlpha(*panel, 1, 0.5f);
  }
  co_await engine::WaitSeconds(4);
  minigame::ShowInterstitial();
  co_await engine::WaitSeconds(0.4f);
  engine::Engine& e = gameObject().engine();
  // Loading the active scene by its own name replaces this manager and its scores, which is how
  // the next match starts from zero.
  e.LoadScene(e.activeScene().name());
}

void AirHockey_GameManager::GoToMainMenu() { minigame::GoHome(gameObject().engine(), _buttonSound); }

}  // namespace cloudhop
