#pragma once
// The sorting game's manager: it sets up a level (four zone kinds, rows of
// objects), hears every sorted object, and celebrates the last one.
//
//   StartLevel -> LevelStart: zones take four shuffled kinds; each row is laid
//                 out one frame after another, then its objects slide freely;
//                 the tune starts
//   sorting    -> RemoveObjectFromList: the last one -> LoadVictoryInSeconds
//   victory    -> the celebration shows, the zones empty; 4 s later the next
//                 level starts, 1 s after that the celebration hides
//   home       -> GoToMainMenu (the home button and the back key)
// Levels are not stored: every visit starts fresh.
#include <string>
#include <vector>

#include "games/match_objects/m_drop_zone.h"
#include "games/match_objects/m_object.h"
#include "games/match_objects/m_rules.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/layout.h"

namespace cloudhop {

// The pictures of one kind.
struct MatchObjects {
  ObjectType objectType = ObjectType::Cookie;
  std::vector<std::shared_ptr<engine::Texture>> spriteList;  // for the objects
  std::shared_ptr<engine::Texture> referenceSprite;          // for a zone
};

struct M_GamemanagerSettings {
  std::vector<engine::Handle<engine::HorizontalLayoutGroup>> spawnPoints;  // rows, top to bottom
  int objectsPerRow = 4, numberOfRows = 3;
  int maxNumberOfObjectsPerType = 4;
  engine::Prefab objectTemplate;  // an object with M_Object and its movable child
  std::vector<MatchObjects> matchObjects;
  std::vector<engine::Handle<M_DropZone>> dropZones;  // four
  engine::Handle<engine::GameObject> canvasIntro, celebration;
  engine::AudioClipPtr musica, buttonClip, devolverGalletaClip;
  float victoryWait = 4;  // seconds from the last drop to the next level
};

class M_Gamemanager : public engine::Behaviour, public M_GamemanagerSettings {
 public:
  explicit M_Gamemanager(M_GamemanagerSettings settings) : M_GamemanagerSettings(std::move(settings)) {}

  static M_Gamemanager* Instance();

  // Where the scene starts a level (when its opening ends).
  void StartLevel();
  engine::Routine LevelStart();
  void RemoveObjectFromList(M_Object& object);
  void LoadVictoryInSeconds();
  engine::Routine LoadAfterSeconds(float seconds);
  void OcultarCanvasIntro();
  void GoToMainMenu();

  const MatchObjects* PicturesOf(ObjectType type) const;

  // ---- state (read by the scene's content and by tests) ----
  std::vector<engine::Handle<M_Object>> objectsSpawned;
  std::vector<ObjectType> randomObjectTypeToSpawn;
  std::vector<ObjectType> selectedFourObjectsTypes;
  std::vector<ObjectType> objectTypeToSpawn;
  int levelsStarted = 0;
  bool settingUp = false;  // a level is being laid out

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ClearZones();
  void SpaceRows();
};

}  // namespace cloudhop
