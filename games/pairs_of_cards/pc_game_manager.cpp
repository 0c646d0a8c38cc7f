/*
 * Runs the memory game: each deal goes from PopulatePanel through ShowAllCards and HideAllCards to
 * open play, where TurnCard counts presses and CheckTurnedCards settles every two cards. A
 * finished round leads to SiguienteRonda or, after the last one, through EndAnimation to the next
 * level. The routines that show, hide and turn back cards look at activeLayer_ after their wait;
 * if the help is open they leave a pending mark, and ResumeDeferredSteps catches up when it
 * closes. canPressCard_ is the gate for presses, shut from the deal until the cards are face down
 * again.
 */
#include "games/pairs_of_cards/pc_game_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "games/pairs_of_cards/pc_cell_resizer.h"
#include "games/pairs_of_cards/pc_static_info.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/ui/layout.h"
#include "services/audio/audio_manager.h"
#include "services/audio/sounds.h"
#include "services/behaviours/enum_util.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::GameObject;
using engine::Handle;

namespace {

engine::Handle<PC_GameManager>& InstanceSlot() {
  static engine::Handle<PC_GameManager> slot;
  return slot;
}

void PlayClip(const engine::AudioClipPtr& clip, float volume) {
  if (!clip) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip, volume, true);
}

void PlayPositiveFeedback() {
  if (FeedbackAudios* feedback = FeedbackAudios::Instance()) feedback->PlayPositiveFeedback();
}

}  // namespace

PC_GameManager::PC_GameManager(PC_GameManagerSettings settings) : PC_GameManagerSettings(std::move(settings)) {}

PC_GameManager* PC_GameManager::Instance() { return InstanceSlot().get(); }

// ---- lifecycle ----

void PC_GameManager::Awake() {
  if (PC_GameManager* first = Instance(); first && first != this) {
    duplicate_ = true;
    engine::Destroy(&gameObject());
    return;
  }
  InstanceSlot() = this;
  gameObject().AddComponent<minigame::BackKey>([this] { BackButtonPress(); });
}

void PC_GameManager::OnDestroy() {
  // A duplicate never took the slot, so its destruction must not empty it; without the comparison
  // Instance() would lose the first manager.
  if (InstanceSlot().get() == this) InstanceSlot().reset();
}

// ---- start ----

void PC_GameManager::IntroFinished() {
  Initialize(false);
  SetLayerShown(Game, true);
  lvlNumber = std::max(PC_StaticInfo::LoadLvlNum(), 0);
  currentLevel_ = LevelAt(lvlNumber);
  // Old routines must stop before InitGame, which starts the new show routine; stopped afterwards,
  // that one would be cancelled too. activeLayer_ may be set last because ShowAllCards waits half
  // a second before reading it.
  StopAllRoutines();
  InitGame();
  activeLayer_ = PC_Layer::Game;
}

void PC_GameManager::Initialize(bool /*fromFade*/) {
  if (!levelLoader_) levelLoader_ = gameObject().AddComponent<PC_LevelLoader>(levelFile);
  FillSpriteLists();
  SetLayerShown(FadeInOut, false);
  activeLayer_ = PC_Layer::LevelSelector;
}

void PC_GameManager::EnsureLevels() {
  if (!levelLoader_) levelLoader_ = gameObject().AddComponent<PC_LevelLoader>(levelFile);
  if (familySprites_.empty()) FillSpriteLists();
}

void PC_GameManager::FillSpriteLists() {
  familySprites_.clear();
  for (PC_Families family : EnumUtil::GetValues<PC_Families>()) {
    const std::string folder = cardsFolder + FamilyName(family);
    std::vector<std::shared_ptr<engine::Texture>> set;
    for (const std::string& name : engine::Resources::ListFolder(folder, {".png"}))
      set.push_back(engine::Texture::Load(name));
    // A pair shows two pictures of its family; a family with fewer cannot be dealt.
    if (set.size() < 2) {
      engine::Log::Warning(folder + " has " + std::to_string(set.size()) +
                           " pictures; a pair needs two, so this family is left out");
      continue;
    }
    familySprites_.push_back(std::move(set));
  }
}

int PC_GameManager::LevelCount() const { return levelLoader_ ? static_cast<int>(levelLoader_->levels_.size()) : 0; }

// The index is clamped, so a number past the end repeats the last level: with 30 levels,
// LevelAt(30) gives index 29 again. Without levels the default level is used.
const PC_Level& PC_GameManager::LevelAt(int index) const {
  static const PC_Level fallback = PC_LevelLoader::DefaultLevel();
  if (LevelCount() == 0) return fallback;
  return levelLoader_->levels_[static_cast<size_t>(std::clamp(index, 0, LevelCount() - 1))];
}

// ---- a level and its rounds ----

void PC_GameManager::InitGame() {
  errors_ = 0;
  turnedCards_ = 0;
  inGameStatus_ = PC_InGameStatus::Starting;
  // A new deal replaces the cards a still-waiting show or hide was meant for.
  StopRoutine(showRoutine_);
  StopRoutine(hideRoutine_);
  PopulatePanel();
  isGameRunning = true;
  minigame::ShowBanner();
  showRoutine_ = StartRoutine(ShowAllCards());
  rondaAct = 1;
  startTime_ = engine::Time::time();
  storedTime_ = 0;
}

void PC_GameManager::PopulatePanel() {
  EnsureLevels();
  ClearCardsPanel();
  canPressCard_ = false;
  // Deferred steps belong to the old deal. Carried over, pendingReverse_ would turn back whatever
  // new cards sit at its two indexes.
  pendingShow_ = pendingHide_ = false;
  pendingReverse_.reset();
  if (!cardContainer_) {
    engine::Log::Error("PairsOfCards: no card container to deal into");
    return;
  }
  if (auto* grid = cardContainer_->GetComponent<engine::GridLayoutGroup>()) PC_CellResizer::Apply(*grid, currentLevel_);
  cardsInGame_.clear();
  EnumUtil::Shuffle(familySprites_);

  // Integer division drops an odd card: 12 cards make 6 pairs, 7 make 3. Each pair takes a family
  // of its own, so the number of families limits the pairs.
  int pairs = currentLevel_.cardAmount_ / 2;
  if (pairs > static_cast<int>(familySprites_.size())) {
    engine::Log::Warning("PairsOfCards: level " + currentLevel_.code_ + " asks for " +
                         std::to_string(currentLevel_.cardAmount_) + " cards but there are only " +
                         std::to_string(familySprites_.size()) + " families; dealing " +
                         std::to_string(2 * familySprites_.size()));
    pairs = static_cast<int>(familySprites_.size());
  }
  for (int i = 0; i < pairs; ++i) {
    for (int face = 0; face < 2; ++face) {
      GameObject* object = engine::Instantiate(cardPrefab_, cardContainer_.get());
      PC_Card* card = object ? object->GetComponentInChildren<PC_Card>(true) : nullptr;
      if (!card) {
        engine::Log::Error("PairsOfCards: the card template has no PC_Card");
        if (object) engine::Destroy(object);
        continue;
      }
      object->SetName("Card_" + std::to_string(i));
      // The two cards of a pair show different pictures of one family, entries 0 and 1;
      // FillSpriteLists lets in only families with at least two. They match by imageIndex_, not by
      // picture.
      card->cardSprite_ = familySprites_[static_cast<size_t>(i)][static_cast<size_t>(face)];
      card->imageIndex_ = i;
      card->status_ = PC_CardStatus::Hidden;
      card->isGreyscale_ = currentLevel_.BW_;
      card->greyscaleMat_ = greyscaleMat_;
      cardsInGame_.emplace_back(card);
    }
  }
  EnumUtil::Shuffle(cardsInGame_);
  // Moves the cards from the last index down to 1 to the front, so four cards end up in the order
  // 1, 2, 3, 0. An index into cardsInGame_ is therefore not a board position.
  for (size_t index = cardsInGame_.size(); index-- > 1;)
    if (PC_Card* card = cardsInGame_[index].get()) card->transform().SetAsFirstSibling();
}

void PC_GameManager::ClearCardsPanel() {
  if (!cardContainer_) return;
  std::vector<GameObject*> children;
  for (const auto& child : cardContainer_->children()) children.push_back(child.get());
  for (GameObject* child : children) {
    // Hidden at once, so the grid never lays out the old and the new deal together.
    child->SetActive(false);
    engine::Destroy(child);
  }
}

// Turns the whole deal face up. The help can be open by then, as it may be opened in the pause
// before a next round, while the status is still Playing. The show is then put off, so its time
// does not run out behind the panel.
engine::Routine PC_GameManager::ShowAllCards() {
  co_await engine::WaitSeconds(0.5f);
  if (activeLayer_ != PC_Layer::Game) {
    pendingShow_ = true;
    co_return;
  }
  for (auto& card : cardsInGame_)
    if (card) card->ShowCard();
  PlayTurnSound();
  inGameStatus_ = PC_InGameStatus::ShowTime;
  hideRoutine_ = StartRoutine(HideAllCards());
}

engine::Routine PC_GameManager::HideAllCards() {
  co_await engine::WaitSeconds(static_cast<float>(currentLevel_.showTime_));
  if (activeLayer_ != PC_Layer::Game) {
    pendingHide_ = true;
    co_return;
  }
  HideCardsNow();
}

void PC_GameManager::HideCardsNow() {
  for (auto& card : cardsInGame_)
    if (card) card->HideCard();
  PlayTurnSound();
  canPressCard_ = true;
  inGameStatus_ = PC_InGameStatus::Playing;
}

void PC_GameManager::TurnCard() {
  ++turnedCards_;
  PlayTurnSound();
  if (turnedCards_ >= 2) {
    // Presses are shut before the check, so a third card cannot be turned while two are open.
    // After a plain match CheckTurnedCards opens them again, after a mismatch TurnBack, and after
    // a round's last pair the next deal's HideCardsNow.
    canPressCard_ = false;
    CheckTurnedCards();
  }
}

void PC_GameManager::CheckTurnedCards() {
  int a = -1, b = -1;
  for (int k = 0; k < static_cast<int>(cardsInGame_.size()); ++k) {
    PC_Card* card = cardsInGame_[static_cast<size_t>(k)].get();
    if (!card || card->status_ != PC_CardStatus::Shown) continue;
    if (a < 0)
      a = k;
    else
      b = k;
  }
  turnedCards_ = 0;
  // With fewer than two open cards there is nothing to compare, so play goes on; returning with
  // canPressCard_ still false would lock the board.
  if (a < 0 || b < 0) {
    canPressCard_ = true;
    return;
  }
  PC_Card& cardA = *cardsInGame_[static_cast<size_t>(a)];
  PC_Card& cardB = *cardsInGame_[static_cast<size_t>(b)];
  if (cardA.imageIndex_ != cardB.imageIndex_) {
    if (cameraShake) cameraShake->SetTrigger("Shake");
    ++errors_;
    StartRoutine(ReverseTwocards(a, b));
    return;
  }
  PlayClip(pairCorrectClip_, 1);
  Restart(finRondaEffect);
  cardA.status_ = PC_CardStatus::Resolved;
  cardB.status_ = PC_CardStatus::Resolved;
  const bool roundOver = std::all_of(cardsInGame_.begin(), cardsInGame_.end(), [](const Handle<PC_Card>& c) {
    return !c || c->status_ == PC_CardStatus::Resolved;
  });
  if (!roundOver) {
    engine::Log::Info("Game Not finished");
    canPressCard_ = true;
    return;
  }
  engine::Log::Info("Game Finished");
  inGameStatus_ = PC_InGameStatus::Playing;
  // rondaAct starts at 1 and names the round just played: with numRondas 3, the first two rounds
  // lead to another deal and the third ends the level.
  if (rondaAct >= numRondas) {
    EndAnimation();
    return;
  }
  ++rondaAct;
  PlayPositiveFeedback();
  StartRoutine(SiguienteRonda());
}

engine::Routine PC_GameManager::ReverseTwocards(int card1Index, int card2index) {
  co_await engine::WaitSeconds(timeToReverseCards_);
  if (activeLayer_ != PC_Layer::Game) {
    pendingReverse_ = {card1Index, card2index};
    co_return;
  }
  TurnBack(card1Index, card2index);
}

void PC_GameManager::TurnBack(int card1Index, int card2Index) {
  for (int k : {card1Index, card2Index})
    if (k >= 0 && k < static_cast<int>(cardsInGame_.size()))
      if (PC_Card* card = cardsInGame_[static_cast<size_t>(k)].get()) card->HideCard();
  PlayTurnSound();
  canPressCard_ = true;
}

engine::Routine PC_GameManager::SiguienteRonda() {
  co_await engine::WaitSeconds(1.5f);
  // The next round deals the same level again without InitGame, so rondaAct, errors_ and the play
  // time carry on over the rounds.
  turnedCards_ = 0;
  PopulatePanel();
  inGameStatus_ = PC_InGameStatus::Starting;
  isGameRunning = true;
  showRoutine_ = StartRoutine(ShowAllCards());
}

// ---- winning ----

void PC_GameManager::EndAnimation() {
  PlayPositiveFeedback();
  // The running stretch must be added before storedTime_ is read. The result is cut to whole
  // seconds: 42.7 becomes 42.
  PausePlayTime();
  elapsedTime_ = static_cast<int>(storedTime_);
  LoadVictoryInSeconds(0);
}

void PC_GameManager::LoadVictoryInSeconds(float seconds) {
  // LoadGame later overwrites lvlNumber with the number it gets from PC_StaticInfo, so the next
  // level must be saved there before.
  PC_StaticInfo::SaveLevel(lvlNumber + 1);
  ++lvlNumber;
  minigame::HideBanner();
  StartRoutine(LoadAfterSeconds(seconds));
}

// Confetti starts at once, the victory layer and an empty board follow after 1 second, the
// interstitial and the change to the next level after 5, and the victory layer goes off after 6.
engine::Routine PC_GameManager::LoadAfterSeconds(float /*seconds*/) {
  Restart(confetti);
  co_await engine::WaitSeconds(1);
  SetLayerShown(victoryEffect, true);
  ClearCardsPanel();
  cardsInGame_.clear();
  co_await engine::WaitSeconds(4);
  ShowInterstitial();
  LoadGame();
  co_await engine::WaitSeconds(1);
  SetLayerShown(victoryEffect, false);
}

void PC_GameManager::ShowInterstitial() { minigame::ShowInterstitial(); }

void PC_GameManager::LoadGame() {
  EnsureLevels();
  lvlNumber = std::max(PC_StaticInfo::LoadLvlNum(), 0);
  currentLevel_ = LevelAt(lvlNumber);
  FadeToChangeLayer(PC_Action::OpenLevel);
}

void PC_GameManager::OpenLevel(const PC_Level& levelInfo) {
  currentLevel_ = levelInfo;
  FadeToChangeLayer(PC_Action::OpenLevel);
}

// ---- the fade and the layers ----

void PC_GameManager::FadeToChangeLayer(PC_Action action) {
  action_ = action;
  if (!FadeInOut) {
    ChangeLayerFromFade();
    return;
  }
  FadeInOut->SetActive(true);
}

void PC_GameManager::ChangeLayerFromFade() {
  switch (action_) {
    case PC_Action::OpenLevel:
      // A help panel left open over the victory closes under the fade, so the new level can be played.
      if (activeLayer_ == PC_Layer::Tutorial && isGameRunning) SetLayerShown(Tutorial, false);
      // Unlike restart and next level, this case does not stop all routines: LoadAfterSeconds may
      // still be waiting to switch the victory layer off, and stopping it would leave that layer
      // shown.
      SetLayerShown(Game, true);
      InitGame();
      activeLayer_ = PC_Layer::Game;
      break;
    case PC_Action::CloseLevel:
      EnableLevelScroll(true);
      StopAllRoutines();
      Initialize(true);
      activeLayer_ = PC_Layer::LevelSelector;
      break;
    case PC_Action::RestartLevel:
      StopAllRoutines();
      InitGame();
      activeLayer_ = PC_Layer::Game;
      break;
    case PC_Action::NextLevel: {
      StopAllRoutines();
      int n = lvlNumber + 1;
      // A code that starts with a number overrides n, otherwise from_chars leaves n as it was.
      // Code "7" gives n = 7, the eighth level as indexes start at 0; with exactly 7 levels that
      // is past the end, so the level selector comes back.
      const std::string& code = currentLevel_.code_;
      std::from_chars(code.data(), code.data() + code.size(), n);
      if (n == LevelCount()) {
        EnableLevelScroll(true);
        Initialize(true);
        activeLayer_ = PC_Layer::LevelSelector;
      } else {
        currentLevel_ = LevelAt(n);
        InitGame();
        activeLayer_ = PC_Layer::Game;
      }
      break;
    }
    case PC_Action::OpenTutorial:
      if (isGameRunning)
        SetLayerShown(Game, false);
      else
        EnableLevelScroll(false);
      SetLayerShown(Tutorial, true);
      activeLayer_ = PC_Layer::Tutorial;
      break;
    case PC_Action::CloseTutorial:
      SetLayerShown(Tutorial, false);
      if (isGameRunning) {
        SetLayerShown(Game, true);
        activeLayer_ = PC_Layer::Game;
      } else {
        EnableLevelScroll(true);
        activeLayer_ = PC_Layer::LevelSelector;
      }
      break;
  }
}

// ---- help and first-time tutorial ----

void PC_GameManager::PressTutorialButton() {
  // While cards are being dealt or shown the button does nothing, so the help cannot be used to
  // stretch the time for looking at them.
  const bool playing = activeLayer_ == PC_Layer::Game && inGameStatus_ == PC_InGameStatus::Playing;
  if (activeLayer_ != PC_Layer::LevelSelector && !playing) return;
  activeLayer_ = PC_Layer::Tutorial;
  if (isGameRunning) {
    savedStatus_ = inGameStatus_;
    inGameStatus_ = PC_InGameStatus::TutorialOpened;
    PausePlayTime();
  } else {
    EnableLevelScroll(false);
  }
  SetLayerShown(Tutorial, true);
}

void PC_GameManager::PressCloseTutorialButton() {
  if (activeLayer_ != PC_Layer::Tutorial) return;
  SetLayerShown(Tutorial, false);
  if (isGameRunning) {
    // Layer and status go back first: a deferred show checks the layer again, and a deferred hide
    // sets its own status, which restoring afterwards would overwrite.
    activeLayer_ = PC_Layer::Game;
    inGameStatus_ = savedStatus_;
    ResumePlayTime();
    ResumeDeferredSteps();
  } else {
    EnableLevelScroll(true);
    activeLayer_ = PC_Layer::LevelSelector;
  }
}

void PC_GameManager::OpenTutorial() {
  SetLayerShown(Tutorial, true);
  activeLayer_ = PC_Layer::Tutorial;
  if (!minigame::IsFirstTime(PP_ColorMaster)) {
    isGameRunning = true;
    inGameStatus_ = savedStatus_ = PC_InGameStatus::TutorialOpened;
  }
}

void PC_GameManager::CloseTutorial() {
  if (minigame::IsFirstTime(PP_ColorMaster)) {
    minigame::MarkSeen(PP_ColorMaster);
    LoadGame();
    inGameStatus_ = PC_InGameStatus::Playing;
    SetLayerShown(Tutorial, false);
    return;
  }
  isGameRunning = true;
  SetLayerShown(Tutorial, false);
  inGameStatus_ = PC_InGameStatus::Playing;
  activeLayer_ = PC_Layer::Game;
  ResumeDeferredSteps();
}

// A deferred show starts over with its half-second wait, while a deferred hide runs at once
// because its show time has already passed.
void PC_GameManager::ResumeDeferredSteps() {
  if (pendingShow_) {
    pendingShow_ = false;
    showRoutine_ = StartRoutine(ShowAllCards());
  } else if (pendingHide_) {
    pendingHide_ = false;
    HideCardsNow();
  }
  if (pendingReverse_) {
    auto [a, b] = *pendingReverse_;
    pendingReverse_.reset();
    TurnBack(a, b);
  }
}

// ---- leaving ----

// A child must be able to leave at any moment: during the opening (before
// the game layer is up) and over the first-time tutorial the back key goes
// home; over the help panel it closes the panel.
void PC_GameManager::BackButtonPress() {
  if (activeLayer_ == PC_Layer::Tutorial && !minigame::IsFirstTime(PP_ColorMaster))
    PressCloseTutorialButton();
  else
    GoToMainMenu();
}

void PC_GameManager::GoToMainMenu() { minigame::GoHome(gameObject().engine()); }

// ---- helpers ----

void PC_GameManager::PlayTurnSound() { PlayClip(cardSwipeClip_, cardSwipeClipVolume_); }

void PC_GameManager::SetLayerShown(const Handle<GameObject>& layer, bool shown) {
  if (layer) layer->SetActive(shown);
}

void PC_GameManager::EnableLevelScroll(bool enabled) {
  if (levelScroll_) levelScroll_->SetEnabled(enabled);
}

void PC_GameManager::Restart(const Handle<GameObject>& effect) {
  if (!effect) return;
  // Switched off first, so that an effect still on from the last pair is activated anew; for it,
  // SetActive(true) alone would be no change.
  effect->SetActive(false);
  effect->SetActive(true);
}

// startTime_ marks the start of the running stretch, storedTime_ sums the finished ones. Start at
// 10, pause at 25, resume at 40, pause at 50: 15 + 10 = 25 seconds, without the time spent in the
// help.
void PC_GameManager::PausePlayTime() { storedTime_ += engine::Time::time() - startTime_; }

void PC_GameManager::ResumePlayTime() { startTime_ = engine::Time::time(); }

}  // namespace cloudhop
