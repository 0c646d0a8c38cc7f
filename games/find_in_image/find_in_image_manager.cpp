/*
 * Runs a find-the-spot picture game from level choice to victory and back to the selector. Start
 * loads the levels and makes a button for each playable one; a press runs NextLevelRoutine, which
 * lays out the spots, asks the round which clues to show and slides the picture in before taking
 * input. ObjectFound then passes each find to the round and updates the clue bar, until a win
 * starts the timed victory sequence. The order of _cluesList has to match the slots the round
 * reports. Routine handles are kept so that a new choice can stop what an earlier round left
 * running.
 */
#include "games/find_in_image/find_in_image_manager.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {
namespace {

engine::Handle<FindInImageManager>& InstanceSlot() {
  static engine::Handle<FindInImageManager> instance;
  return instance;
}

}  // namespace

std::vector<FindInImageLevel> FindInImageLevelsJsonParser::levelsParsed;

// Texts passed in replace the level folder entirely. The result refers to the shared static list,
// so the next call overwrites it; a caller that needs to keep the levels must copy them.
std::vector<FindInImageLevel>& FindInImageLevelsJsonParser::ReadJsons(
    const std::vector<engine::Vec2>& pictureSizes, const std::optional<std::vector<std::string>>& texts) {
  levelsParsed.clear();
  std::vector<std::string> names, bodies;
  if (texts) {
    bodies = *texts;
    for (size_t i = 0; i < bodies.size(); ++i) names.push_back("level text " + std::to_string(i + 1));
  } else {
    names = engine::Resources::ListFolder(kFindInImageLevelsFolder, engine::Resources::kTextExtensions);
    // A text that fails to load becomes an empty body instead of being dropped, so names and
    // bodies stay equally long and later levels keep their numbers.
    for (const std::string& name : names) bodies.push_back(engine::Resources::LoadText(name).value_or(""));
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    // Levels and pictures are paired by position alone. A level beyond the last picture is parsed
    // with a zero size.
    const engine::Vec2 size = i < pictureSizes.size() ? pictureSizes[i] : engine::Vec2{};
    FindInImageParse parsed = ParseFindInImageLevel(bodies[i], names[i], size);
    for (const std::string& warning : parsed.warnings) engine::Log::Warning(warning);
    levelsParsed.push_back(std::move(parsed.level));
  }
  return levelsParsed;
}

FindInImageManager* FindInImageManager::Instance() { return InstanceSlot().get(); }

void FindInImageManager::Awake() { InstanceSlot() = this; }

void FindInImageManager::OnDestroy() {
  // When scenes change, a new manager may have registered before the old one is destroyed; the
  // check keeps the old one from clearing the new one's entry.
  if (InstanceSlot().get() == this) InstanceSlot() = nullptr;
}

void FindInImageManager::Start() {
  Invoke([this] { ActivateCanGoMainMenu(); }, 2);
  std::vector<engine::Vec2> sizes;
  for (const FindInImagePicture& picture : _levelSprites) sizes.push_back(picture.size);
  findInImageLevels = FindInImageLevelsJsonParser::ReadJsons(sizes, levelTexts);
  // With nothing saved this is -1, which FitContainer treats as level 0. It only sizes the
  // container until a level is chosen, which overwrites it.
  _currentLevelIndex = engine::Prefs::GetInt(kFindInImageLevelKey, 0) - 1;
  // The anchor changes the scroll view's height, which FitContainer reads, so it has to be set
  // first.
  if (_scrollRect) engine::EnsureRectTransform(_scrollRect->gameObject()).SetAnchorMin({0, 0.15f});
  FitContainer();
  ShowSelector(true, 0);
  if (!_LevelSelectorContainer || !levelSelectorButtonTemplate) return;
  for (int i = 0; i < static_cast<int>(_levelSprites.size()); ++i) {
    if (!Playable(i)) {
      engine::Log::Warning("FindInImage: level " + std::to_string(i + 1) + " has no picture or fewer than " +
                           std::to_string(FindInImageRound::cluesToEndRound) + " spots; left out");
      continue;
    }
    engine::GameObject* o = engine::Instantiate(levelSelectorButtonTemplate, _LevelSelectorContainer.get());
    auto* button = o ? o->GetComponent<FindInImageLevelSelectorButton>() : nullptr;
    if (!button) continue;
    button->picture = [this](int index) { return GetLevelThumbnailByIndex(index); };
    button->onPress = [this](int index) { LevelSelectButton(index); };
    // The button gets the level's own index, not its place in the row. If level 2 is left out, the
    // second button still carries index 2 and opens level 3.
    button->Setup(i);
    selectorButtons.emplace_back(button);
  }
}

// The gate in front of every round: LevelSelectButton refuses what fails here, which is why
// GenerateLevel and SpawnClue can index the level list without checking. A picture of zero width
// counts as missing.
bool FindInImageManager::Playable(int level) const {
  return level >= 0 && level < static_cast<int>(findInImageLevels.size()) &&
         level < static_cast<int>(_levelSprites.size()) && _levelSprites[static_cast<size_t>(level)].size.x > 0 &&
         static_cast<int>(findInImageLevels[static_cast<size_t>(level)].levelClues.size()) >=
             FindInImageRound::cluesToEndRound;
}

// Each clue glides towards the slot of its current list position. Erasing the clue at 1 from 0, 1,
// 2 turns the last into 1, and it closes the gap without any further call.
void FindInImageManager::Update() {
  const float dt = engine::Time::deltaTime();
  for (size_t i = 0; i < _cluesList.size(); ++i) {
    if (!_cluesList[i]) continue;
    engine::RectTransform& rt = engine::EnsureRectTransform(_cluesList[i]->gameObject());
    rt.SetAnchoredPosition(SlideTowards(rt.anchoredPosition(), ClueSlot(static_cast<int>(i)), dt));
  }
}

FindInImageRange FindInImageManager::Range() const {
  return [](int lo, int hi) { return engine::Random::Range(lo, hi); };
}

void FindInImageManager::Play(const engine::AudioClipPtr& clip) const { PlaySceneSound(clip); }

// Zero seconds or less switches at once. An earlier fade is stopped first, or it would go on
// changing the alpha against this one.
void FindInImageManager::ShowSelector(bool shown, float seconds) {
  if (!_LevelSelectorPanel) return;
  engine::CanvasGroup& group = *_LevelSelectorPanel;
  engine::tweens::Kill(group.gameObject());
  if (seconds <= 0)
    group.alpha = shown ? 1 : 0;
  else
    kit::FadeAlpha(group, shown ? 1 : 0, seconds);
  // Touches switch at the start of the fade, so a selector that is fading out cannot take a second
  // choice.
  group.blocksRaycasts = shown;
  group.interactable = shown;
}

void FindInImageManager::ActivateCanGoMainMenu() {
  canGoMainMenu = true;
  // If a level was chosen before this delay ran out, GenerateLevel has already started the music,
  // so it is not started again.
  if (AudioManager* audio = AudioManager::Instance(); audio && musicClip && !isInGame) audio->PlayMusic(musicClip, 1);
}

void FindInImageManager::LevelSelectButton(int imageToShow) {
  if (!Playable(imageToShow)) return;
  isInGame = true;
  _currentLevelIndex = imageToShow;
  Play(buttonClip);
  ShowSelector(false, 0.5f);
  // A round won a moment ago must not bring the selector back over this one.
  if (victoryRoutine_) StopRoutine(victoryRoutine_);
  if (_victoryPanel) _victoryPanel->SetActive(false);
  if (_confetti) _confetti->SetActive(false);
  if (levelRoutine_) StopRoutine(levelRoutine_);
  // A pending release belongs to the round just left and would clear the picture and clues of this
  // one.
  if (releaseRoutine_) StopRoutine(releaseRoutine_);
  levelRoutine_ = StartRoutine(NextLevelRoutine());
}

void FindInImageManager::FadePicture(float to, float seconds) {
  if (!_mainImage) return;
  engine::Color target = _mainImage->color;
  target.a = to;
  kit::FadeColour(*_mainImage, target, seconds).SetEase(engine::Ease::InOutSine);
}

// Resizes the container to the level's picture, then derives the scale from the view's height and
// the container's unscaled height. The size must therefore come first. Clues are later drawn with
// the same scale.
void FindInImageManager::FitContainer() {
  if (!_containerTransform || !_scrollRect) return;
  const auto level = static_cast<size_t>(std::max(_currentLevelIndex, 0));
  if (level < _levelSprites.size() && _levelSprites[level].size.x > 0)
    _containerTransform->SetSizeDelta(_levelSprites[level].size);
  const float view = engine::EnsureRectTransform(_scrollRect->gameObject()).rect().height;
  containerTransformScale = ContainerScale(view, _containerTransform->rect().height);
  _containerTransform->SetLocalScale({containerTransformScale, containerTransformScale, 1});
}

// Everything up to the first wait runs at once, so the choice is saved and the new spots and clues
// exist before the picture changes. Input stays off until the opening slide has ended.
engine::Routine FindInImageManager::NextLevelRoutine() {
  InputEnabled = false;
  // The old spots must be shrunk here, because GenerateLevel empties the dictionary that reaches
  // them.
  for (auto& [id, spot] : _objectsDictionary)
    if (spot) spot->Shrink(true);
  round._objectsFound = 0;
  engine::Prefs::SetInt(kFindInImageLevelKey, _currentLevelIndex);
  engine::Prefs::Save();
  GenerateLevel();
  // From the second level on, the picture is swapped only after 0.3 s of fading out; index 0 swaps
  // immediately.
  if (_currentLevelIndex >= 1) {
    FadePicture(0, 0.3f);
    co_await engine::WaitSeconds(0.3f);
  }
  if (_mainImage) _mainImage->SetTexture(GetLevelImageByIndex(_currentLevelIndex));
  FadePicture(1, 0.3f);
  if (_scrollRect) {
    engine::ScrollRect* scroll = _scrollRect.get();
    scroll->StopMovement();
    // The view starts at the right end, 1, and travels to the left end, 0, which shows the player
    // the whole width.
    scroll->SetHorizontalNormalizedPosition(1);
    engine::tweens::Float(
        scroll->gameObject(), [scroll] { return scroll->horizontalNormalizedPosition(); },
        [scroll](float v) { scroll->SetHorizontalNormalizedPosition(v); }, 0, _introDuration)
        .SetEase(_introEase);
  }
  co_await engine::WaitSeconds(_introDuration);
  InputEnabled = true;
  co_await engine::NextFrame();
}

// A spot's id is its index in levelClues, and the dictionary, the clues and the round all share
// it. A spot whose copy fails is skipped without renumbering the rest.
void FindInImageManager::GenerateLevel() {
  _objectsDictionary.clear();
  _cluesList.clear();
  DeleteAllCluesInSideBar();
  // Must precede the clues, since SpawnClue passes on the scale computed here.
  FitContainer();
  const std::vector<engine::Vec2>& spots = findInImageLevels[static_cast<size_t>(_currentLevelIndex)].levelClues;
  for (int id = 0; id < static_cast<int>(spots.size()); ++id) {
    engine::GameObject* o =
        objectTemplate && _objectsHolder ? engine::Instantiate(objectTemplate, &_objectsHolder->gameObject()) : nullptr;
    auto* spot = o ? o->GetComponent<FindInImageObject>() : nullptr;
    if (!spot) continue;
    spot->SetId(id);
    // Spots start inactive; ShowClue wakes just those whose clue is in the bar.
    spot->SetActive(false);
    engine::EnsureRectTransform(*o).SetAnchoredPosition(SpotPosition(spots[static_cast<size_t>(id)]));
    _objectsDictionary[id] = spot;
  }
  // Comes after the loop because ShowClue looks its spot up in the finished dictionary.
  for (int id : round.Start(static_cast<int>(spots.size()), Range())) ShowClue(id);
  if (AudioManager* audio = AudioManager::Instance(); audio && musicClip) audio->PlayMusic(musicClip, 1);
  minigame::ShowBanner();
}

void FindInImageManager::ShowClue(int id) {
  SpawnClue(id);
  if (auto spot = _objectsDictionary.find(id); spot != _objectsDictionary.end() && spot->second)
    spot->second->SetActive(true);
}

void FindInImageManager::SpawnClue(int objectId) {
  if (!clueTemplate || !_topBarTransform) return;
  engine::GameObject* o = engine::Instantiate(clueTemplate, &_topBarTransform->gameObject());
  auto* clue = o ? o->GetComponent<FindInImageClue>() : nullptr;
  if (!clue) return;
  clue->SetId(objectId);
  // The list size before the append is the index this clue is about to take: with two clues
  // present, it spawns for index 2.
  engine::EnsureRectTransform(*o).SetAnchoredPosition(ClueSpawnPoint(static_cast<int>(_cluesList.size())));
  const engine::Vec2 spot =
      GetCoords(findInImageLevels[static_cast<size_t>(_currentLevelIndex)].levelClues[static_cast<size_t>(objectId)]);
  // Moving the picture by the opposite of the spot's offset brings the spot to the origin: a spot
  // at (120, -40) needs a shift of (-120, 40).
  clue->SetClue(GetLevelImageByIndex(_currentLevelIndex), {-spot.x, -spot.y}, containerTransformScale);
  _cluesList.emplace_back(clue);
}

// Returns false and changes nothing when the round does not accept the find; the round is also
// told whether input is on.
bool FindInImageManager::ObjectFound(int id) {
  const FindInImageRound::Found found = round.ObjectFound(id, InputEnabled, Range());
  if (!found.found) return false;
  if (found.slot >= 0 && found.slot < static_cast<int>(_cluesList.size())) {
    if (auto& clue = _cluesList[static_cast<size_t>(found.slot)]) clue->Shrink(true);
    // The found clue leaves the list before a new one is appended. With three clues and slot 0
    // found, the others become 0 and 1 and the new one takes 2.
    _cluesList.erase(_cluesList.begin() + found.slot);
  }
  if (found.newClue) ShowClue(*found.newClue);
  if (found.won) LoadVictoryInSeconds();
  Play(_correctSound);
  return true;
}

void FindInImageManager::DeleteAllCluesInSideBar() {
  if (!_topBarTransform) return;
  engine::Transform& bar = *_topBarTransform;
  // Counting down keeps the remaining indices valid even if a child leaves the bar as soon as it
  // is destroyed.
  for (int i = bar.childCount() - 1; i >= 0; --i) engine::Engine::Current().Destroy(&bar.GetChild(i)->gameObject());
}

std::shared_ptr<engine::Texture> FindInImageManager::GetLevelImageByIndex(int spriteIndex) const {
  if (spriteIndex < 0 || spriteIndex >= static_cast<int>(_levelSprites.size())) return nullptr;
  return engine::Texture::Load(_levelSprites[static_cast<size_t>(spriteIndex)].name);
}

std::shared_ptr<engine::Texture> FindInImageManager::GetLevelThumbnailByIndex(int spriteIndex) const {
  if (spriteIndex < 0 || spriteIndex >= static_cast<int>(_levelSprites.size())) return nullptr;
  const FindInImagePicture& picture = _levelSprites[static_cast<size_t>(spriteIndex)];
  return engine::Texture::Load(picture.thumbnail.empty() ? picture.name : picture.thumbnail);
}

void FindInImageManager::LoadVictoryInSeconds() {
  ++roundsWon;
  engine::Log::Info("Victoria");
  victoryRoutine_ = StartRoutine(LoadAfterSeconds());
}

// Counted from the win: confetti at 0 s, victory panel at 1 s, selector at 5 s, and panel and
// confetti hidden at 6 s, once the selector's half-second fade has covered them.
engine::Routine FindInImageManager::LoadAfterSeconds() {
  if (_confetti) {
    // Switching off first makes the activation below a fresh one, even if the confetti was still
    // on.
    _confetti->SetActive(false);
    _confetti->SetActive(true);
  }
  co_await engine::WaitSeconds(1);
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
  if (_victoryPanel) _victoryPanel->SetActive(true);
  minigame::HideBanner();
  co_await engine::WaitSeconds(4);
  minigame::ShowInterstitial();
  ShowLevelSelectorPanel();
  co_await engine::WaitSeconds(1);
  if (_victoryPanel) _victoryPanel->SetActive(false);
  if (_confetti) _confetti->SetActive(false);
}

void FindInImageManager::ShowLevelSelectorPanel() {
  isInGame = false;
  Play(buttonClip);
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
  ShowSelector(true, 0.5f);
  if (releaseRoutine_) StopRoutine(releaseRoutine_);
  // The delay equals the selector's fade, so the picture does not vanish while it can still be
  // seen.
  releaseRoutine_ = StartRoutine(ReleaseRoundPicture(0.5f));
}

engine::Routine FindInImageManager::ReleaseRoundPicture(float afterSeconds) {
  co_await engine::WaitSeconds(afterSeconds);
  // A round chosen during the wait owns the picture and the clues now, so they are left alone.
  if (isInGame) co_return;
  // A new choice fades in from nothing, as the selector fades out.
  if (_mainImage) {
    _mainImage->SetTexture(nullptr);
    _mainImage->color.a = 0;
  }
  _cluesList.clear();
  DeleteAllCluesInSideBar();
}

// Within a round, back leads to the selector. From the selector it leaves for the menu, but not in
// the first two seconds and only once, as the flag is set before the transition begins.
void FindInImageManager::BackButtonPress() {
  if (isInGame) {
    ShowLevelSelectorPanel();
    return;
  }
  if (!canGoMainMenu || goMainMenuPressed) return;
  goMainMenuPressed = true;
  if (sceneTransition) sceneTransition();
}

}  // namespace cloudhop
