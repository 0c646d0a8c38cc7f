#pragma once
// The shape sorter's manager: deals a board of four holes of different
// shapes, sends the matching blocks out one at a time, counts the blocks that
// snap, celebrates each full board and, 4 s later, deals the next; every third
// board gets the longer victory with an interstitial. Nothing is stored.
//
// The scene invokes StartGame(), the menu button operations and
// GoToMainMenu() (home button); the board's "Appear" animation reaches
// SpawnBlock() and SocketSound() through its AnimationLauncher.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "games/wooden_blocks/wood_block_move.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct WB_GameManagerSettings {
  engine::Prefab woodBlockPrefab;  // a block with WoodBlockMove; its copies start hidden
  engine::Handle<engine::GameObject> WoodStartPoint;
  engine::Handle<engine::GameObject> holeParent;     // the board, with an Animator that has the trigger "Appear"
  std::vector<engine::Handle<engine::Image>> holes;  // the four holes, in order
  std::vector<engine::Handle<engine::GameObject>> particleSyste;
  engine::Handle<engine::GameObject> confetti, celebracion, buttonMenu;
  engine::AudioClipPtr music, winSound1, popSound, failSound, buttonSound, starSound;
  float celebrationTime = 4;
  std::string shapesFolder = "WoodenBlocks/Shapes";
  std::string propsFolder = "WoodenBlocks/Props";
};

class WB_GameManager : public engine::Behaviour, public WB_GameManagerSettings {
 public:
  explicit WB_GameManager(WB_GameManagerSettings settings = {});

  // The first live manager; a later one destroys its object.
  static WB_GameManager* Instance();

  // ---- invoked by the scene ----
  void StartGame() { LoadLevel(); }
  void ButtonOpenMenu();
  void ButtonCloseMenu();
  void GoToMainMenu();
  void SocketSound();

  // ---- operations ----
  void LoadLevel();
  void ClearTablero();
  void SpawnBlock();
  void HoleLocked();
  void Win();
  void LoadVictoryInSeconds();
  engine::Routine LoadAfterSeconds();

  // Shape pictures in the folder (S, counted once): the holes draw from 1 .. S.
  int ShapeCount();

  // ---- state ----
  std::vector<engine::Handle<engine::GameObject>> woodBlocks;  // this board's blocks, in spawn order
  std::vector<int> shapes;                                     // the shape number of each hole
  int holesFound = 0;
  int roundsWin = 0;
  bool isCelebrationTime = false;
  float celebrationStartTime = 0;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowAll(const std::vector<engine::Handle<engine::GameObject>>& objects, bool shown);
  std::shared_ptr<engine::Texture> Picture(const std::string& name);
  bool duplicate_ = false;
  int shapeCount_ = -1;
  std::map<std::string, std::shared_ptr<engine::Texture>> pictures_;
};

// On the board: relays the "Appear" animation's events to the manager.
class AnimationLauncher : public engine::Behaviour {
 public:
  void SpawnWoodBlock();
  void SpawnHuecoSound();

 protected:
  void Awake() override;
};

}  // namespace cloudhop
