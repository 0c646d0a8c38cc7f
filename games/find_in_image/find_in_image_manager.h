#pragma once
// The round of find in image: the level selector, the picture panning past,
// the clue bar, the finds, the victory and the back key.
//
// Scene: selector (input off) -> level chosen (panning, input off) -> playing
// (input on) -> won (victory panel) -> selector. The back key leads from
// playing to the selector and from the selector to the main menu.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/find_in_image/find_in_image_objects.h"
#include "games/find_in_image/find_in_image_rules.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/tween/ease.h"
#include "platform/ui/ui.h"

namespace cloudhop {

inline constexpr const char* kFindInImageLevelsFolder = "FindInImage_Levels";
inline constexpr const char* kFindInImageLevelKey = "FindInImage_Level";

// Reads the level files, one per picture, in the order of their names.
class FindInImageLevelsJsonParser {
 public:
  static std::vector<FindInImageLevel> levelsParsed;
  // Every file of the folder, or `texts` when given; file i is checked against
  // picture size i where there is one. Refused files and spots are logged.
  static std::vector<FindInImageLevel>& ReadJsons(const std::vector<engine::Vec2>& pictureSizes = {},
                                                  const std::optional<std::vector<std::string>>& texts = {});
};

// A level picture by resource name. The full picture is loaded while its
// level is played (GetLevelImageByIndex) and goes when the selector covers
// the round again; the selector shows the small copy.
struct FindInImagePicture {
  std::string name, thumbnail;
  engine::Vec2 size;  // of the full picture, in its pixels (the level file's units)
};

struct FindInImageManagerSettings {
  engine::Handle<engine::RectTransform> _topBarTransform;     // the clue bar
  engine::Handle<engine::RectTransform> _containerTransform;  // the picture's container in the scroll view
  engine::Handle<engine::ScrollRect> _scrollRect;
  engine::Handle<engine::Image> _mainImage;
  engine::Handle<engine::RectTransform> _objectsHolder;  // the spots, over the picture, from its top-left
  engine::Prefab clueTemplate, objectTemplate, levelSelectorButtonTemplate;
  engine::Handle<engine::CanvasGroup> _LevelSelectorPanel;
  engine::Handle<engine::GameObject> _LevelSelectorContainer, _victoryPanel, _confetti;
  std::vector<FindInImagePicture> _levelSprites;
  engine::AudioClipPtr _correctSound, musicClip, buttonClip;
  std::function<void()> sceneTransition;               // to the main menu
  std::optional<std::vector<std::string>> levelTexts;  // the level files' texts instead of the folder
  float _introDuration = 2;
  engine::Ease _introEase = engine::Ease::InOutSine;
};

class FindInImageManager : public engine::Behaviour, public FindInImageManagerSettings {
 public:
  explicit FindInImageManager(FindInImageManagerSettings settings) : FindInImageManagerSettings(std::move(settings)) {}
  static FindInImageManager* Instance();

  FindInImageRound round;  // the counts: cluesSpawned, _objectsFound, _objectsOnLevelCount, ...
  int _currentLevelIndex = -1;
  float containerTransformScale = 1;
  std::vector<engine::Handle<FindInImageClue>> _cluesList;
  std::map<int, engine::Handle<FindInImageObject>> _objectsDictionary;
  std::vector<FindInImageLevel> findInImageLevels;
  std::vector<engine::Handle<FindInImageLevelSelectorButton>> selectorButtons;
  bool InputEnabled = false, isInGame = false, goMainMenuPressed = false, canGoMainMenu = false;
  int roundsWon = 0;

  void LevelSelectButton(int imageToShow);
  void ShowLevelSelectorPanel();
  void BackButtonPress();
  // The back key may leave from the selector from now on; the selector's tune starts with it.
  void ActivateCanGoMainMenu();
  void GenerateLevel();
  // The round picks the clues (FindInImageRound::AddNewRandomClue); this puts
  // one in the bar and makes its spot findable.
  void ShowClue(int id);
  void SpawnClue(int objectId);
  bool ObjectFound(int id);
  void DeleteAllCluesInSideBar();
  // The full picture of a level (loaded now if no one holds it), or nullptr.
  std::shared_ptr<engine::Texture> GetLevelImageByIndex(int spriteIndex) const;
  // What the selector shows for a level.
  std::shared_ptr<engine::Texture> GetLevelThumbnailByIndex(int spriteIndex) const;
  void LoadVictoryInSeconds();
  // A level has a picture and enough spots to be won.
  bool Playable(int level) const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine NextLevelRoutine();
  engine::Routine LoadAfterSeconds();
  void Play(const engine::AudioClipPtr& clip) const;
  void FadePicture(float to, float seconds);
  void ShowSelector(bool shown, float seconds);
  FindInImageRange Range() const;
  void FitContainer();
  // Once the selector covers the round: its picture and clues let go of the full picture.
  engine::Routine ReleaseRoundPicture(float afterSeconds);

  engine::RoutineHandle levelRoutine_, victoryRoutine_, releaseRoutine_;
};

}  // namespace cloudhop
