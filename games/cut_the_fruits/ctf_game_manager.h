#pragma once
// The cut-the-fruits manager and its spawner.
//
// The game, as it runs:
//   start:     the bar shows 17.5 %; after the opening (if any), 0.2 s, the
//              banner and 0.4 s, the music plays; once no tutorial is open
//              the blade cuts and the spawner throws.
//   playing:   each cut fruit fills the bar by one of `_level` + 9; the last
//              one starts the level-up at once.
//   level won: no input, no throws; the music fades, the panel shows for 4 s
//              and fades; the bar drops back; the music, then input and throws
//              return at the next level (6.7 s in all).
//   a bomb:    three fruits off the bar (never below 0); 0.3 s without input,
//              1.5 s without throws. A bomb never undoes a finished level.
// The back key and Home go to the menu at any moment.
#include <vector>

#include "games/cut_the_fruits/ctf_rules.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "services/celebration/base_tilda_game.h"
#include "services/celebration/game_intro_manager.h"

namespace cloudhop {

struct CutTheFruits_GameManagerSettings {
  std::vector<engine::AudioClipPtr> _positiveAudioClips;
  engine::Handle<engine::Slider> _scoreProgressSlider;
  engine::Handle<engine::CanvasGroup> _celebrationCanvasGroup;
  engine::AudioClipPtr _buttonSound, _gameMusic;
};

class CutTheFruits_GameManager : public BaseTildaGame, public CutTheFruits_GameManagerSettings {
 public:
  static constexpr float kCelebrationFadeIn = 0.5f, kCelebrationShown = 4, kCelebrationFadeOut = 0.7f;

  explicit CutTheFruits_GameManager(CutTheFruits_GameManagerSettings settings)
      : CutTheFruits_GameManagerSettings(std::move(settings)) {}
  static CutTheFruits_GameManager* Instance();

  int _level = 1;
  int _score = 0;
  int levelsWon = 0;  // level-ups started, over the scene's life
  int bombsCut = 0;   // over the scene's life

  void AddScore();
  void UpdateScoreProgress();
  void PlayPositiveSound();
  void SliceBomb();
  void GoToMainMenu();
  CTF_Difficulty difficulty() const { return CTFDifficulty(_level); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine StartGameSequence();
  engine::Routine NextLevelSequence();
  engine::Routine SliceBombSequence();
  void SetPlaying(bool playing);
  void FadeGroup(float from, float to, float seconds);  // the level-won panel's alpha, linear

  engine::RoutineHandle bombSequence_;
  engine::Handle<GameIntroManager> intro_;
};

struct CutTheFruits_FruitSpawnerSettings {
  float bombProbability_Percentage = 20;
  float minDelay = 0.1f;
  float maxDelay = 1;
  engine::Prefab fruitTemplate;  // rooted in a CutTheFruits_FruitManager
  engine::Prefab bombTemplate;   // rooted in a CutTheFruits_BombManager
  std::vector<engine::Handle<engine::GameObject>> spawnPoints;
  engine::Handle<engine::GameObject> _leftDirectionMargin, _rightDirectionMargin;
};

class CutTheFruits_FruitSpawner : public engine::Behaviour, public CutTheFruits_FruitSpawnerSettings {
 public:
  static constexpr float kLifetime = 10;  // seconds a copy lives at most

  explicit CutTheFruits_FruitSpawner(CutTheFruits_FruitSpawnerSettings settings)
      : CutTheFruits_FruitSpawnerSettings(std::move(settings)) {}
  static CutTheFruits_FruitSpawner* Instance();

  bool canSpawnFruits = false;
  int thrown = 0;  // copies made, over the scene's life

  // One throw from `point`: a bomb or a fruit, by the draw in [0, 100).
  engine::GameObject* Throw(engine::GameObject& point, bool bomb);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine SpawnFruits();
};

}  // namespace cloudhop
