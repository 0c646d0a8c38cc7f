#pragma once
// The match: it starts once no opening is showing (under a first visit's
// how-to-play panel the puck waits in the child's half, which the dog only
// guards), counts the goals, shows a banner for each, puts the puck back in play 4 s
// (real time) after a goal, and ends when a side reaches the objective: the
// victory or defeat panel fades in 3 s after the winning goal and the scene
// loads itself again 7.4 s after it, for a new match. The back key (and the
// home button) go to the menu. Several fingers play while the scene lives.
#include <string>

#include "games/air_hockey/ah_rules.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "services/celebration/base_tilda_game.h"

namespace cloudhop {

class AirHockey_Puck;

class AirHockey_Score : public engine::Behaviour {
 public:
  using Score = air_hockey::Score;

  int player1_Score = 0;
  int player2_ScoreCount = 0;
  engine::Handle<engine::Text> _player1ScoreText, _player2ScoreText;

  void Increment(Score whichScore);
};

struct AirHockey_GameManagerSettings {
  int _scoreObjective = 5;
  engine::AudioClipPtr _startGameClip, _buttonSound, _gameMusic;
  engine::Handle<engine::GameObject> player_1, player_2;  // player_2 carries a touch and a device behaviour
  engine::Handle<AirHockey_Puck> puck;
  engine::Handle<engine::CanvasGroup> _celebrationVictoryCanvasGroup, _celebrationDefeatCanvasGroup;
  engine::Handle<engine::Animator> goalAnimation_Player, goalAnimation_AI;  // each has the trigger "Goal"
};

class AirHockey_GameManager : public BaseTildaGame, public AirHockey_GameManagerSettings {
 public:
  static constexpr float kPuckRestartSeconds = 4;

  explicit AirHockey_GameManager(AirHockey_GameManagerSettings settings = {})
      : AirHockey_GameManagerSettings(std::move(settings)) {}

  static AirHockey_GameManager* Instance();

  void Initialize_1Player();
  void Initialize_2Players();
  void PuckRestartTimer();
  void CheckIfSomeoneWon(int player1Score, int player2Score);
  void PlayerGoal_Animation();
  void AIGoal_Animation();
  // The banner of the side that scored.
  void GoalBanner(bool childScored) { childScored ? PlayerGoal_Animation() : AIGoal_Animation(); }
  void GoToMainMenu();

  bool _GameOver = false;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine StartGameRoutine();
  engine::Routine PuckRestartCoroutine();
  engine::Routine EndGameCoroutine(air_hockey::Score whoWins);
  void Initialize(bool twoPlayers);
};

}  // namespace cloudhop
