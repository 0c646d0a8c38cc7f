/*
 * Runs the round loop of the shape sorter. LoadLevel pairs hidden blocks with holes and triggers
 * the board's animation, whose event brings out the first block through SpawnBlock. From then on
 * each snapped block calls HoleLocked, which sends out the next one or, on a full board, goes to
 * Win. Win starts a clock that Update polls to deal the following board, so the loop closes
 * without outside calls. holesFound serves as both the count of filled holes and the index of the
 * block to show.
 */
#include "games/wooden_blocks/wb_game_manager.h"

#include <string>

#include "games/wooden_blocks/wb_rules.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/resources/resources.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::GameObject;
using engine::Handle;

namespace {

Handle<WB_GameManager>& InstanceSlot() {
  static Handle<WB_GameManager> slot;
  return slot;
}

}  // namespace

WB_GameManager::WB_GameManager(WB_GameManagerSettings settings) : WB_GameManagerSettings(std::move(settings)) {}

WB_GameManager* WB_GameManager::Instance() { return InstanceSlot().get(); }

void WB_GameManager::Awake() {
  if (WB_GameManager* first = Instance(); first && first != this) {
    // The mark keeps OnDestroy of this extra manager away from the slot, and returning here leaves
    // it without a back key handler.
    duplicate_ = true;
    engine::Destroy(&gameObject());
    return;
  }
  InstanceSlot() = this;
  gameObject().AddComponent<minigame::BackKey>([this] { GoToMainMenu(); });
}

void WB_GameManager::OnDestroy() {
  if (!duplicate_ && InstanceSlot().get() == this) InstanceSlot().reset();
}

int WB_GameManager::ShapeCount() {
  // -1 means not counted yet; an empty folder stores 0 and is not listed again.
  if (shapeCount_ < 0) shapeCount_ = static_cast<int>(engine::Resources::ListFolder(shapesFolder, {".png"}).size());
  return shapeCount_;
}

// Pictures stay loaded once used: a new board then costs no decoding.
std::shared_ptr<engine::Texture> WB_GameManager::Picture(const std::string& name) {
  auto& picture = pictures_[name];
  if (!picture) picture = engine::Texture::Load(name);
  return picture;
}

// ---- a board ----

void WB_GameManager::LoadLevel() {
  if (AudioManager* audio = AudioManager::Instance(); audio && music) audio->PlayMusic(music, 1);
  ClearTablero();
  engine::Engine& engine = gameObject().engine();
  shapes = wb::DrawShapes(engine.random(), ShapeCount());
  // ClearTablero has already hidden the board, so stopping here leaves it hidden with no blocks to
  // spawn.
  if (shapes.empty()) {
    engine::Log::Warning("WoodenBlocks: fewer than four shapes in " + shapesFolder);
    return;
  }
  for (size_t i = 0; i < shapes.size() && i < holes.size(); ++i)
    if (holes[i]) holes[i]->SetTexture(Picture(shapesFolder + "/b" + std::to_string(shapes[i])));
  for (size_t i = 0; i < shapes.size() && i < holes.size(); ++i) {
    GameObject* block = engine.Instantiate(woodBlockPrefab, WoodStartPoint.get());
    // Stays hidden until SpawnBlock. Its picture must be set by then, since the block copies it to
    // its shadow and border when enabled.
    block->SetActive(false);
    woodBlocks.emplace_back(block);
    auto* move = block->GetComponent<WoodBlockMove>();
    if (!move) continue;
    if (move->borderMask)
      if (auto* image = move->borderMask->GetComponent<engine::Image>()) image->SetEnabled(false);
    if (move->shadowMask)
      if (auto* image = move->shadowMask->GetComponent<engine::Image>()) image->SetEnabled(false);
    if (move->animalImage) move->animalImage->SetTexture(Picture(propsFolder + "/p" + std::to_string(shapes[i])));
    // Hole i and this block share one shape number: for shapes {3, 1, 7, 2}, hole 1 shows b1 and
    // its block wears p1.
    move->targetPoint = holes[i] ? &holes[i]->gameObject() : nullptr;
    move->startingPoint = WoodStartPoint;
  }
  // Only the spawn order changes here; each block already holds its own target hole.
  wb::Shuffle(woodBlocks, engine.random());
  if (holeParent) {
    holeParent->SetActive(true);
    if (auto* animator = holeParent->GetComponent<engine::Animator>()) animator->SetTrigger("Appear");
  }
  minigame::ShowBanner();
}

void WB_GameManager::ClearTablero() {
  holesFound = 0;
  for (auto& block : woodBlocks)
    if (block) engine::Destroy(block.get());
  if (holeParent) holeParent->SetActive(false);
  woodBlocks.clear();
}

void WB_GameManager::SpawnBlock() {
  // After two blocks are locked, holesFound is 2 and woodBlocks[2] comes out. The check also
  // covers an animation event that arrives with no blocks dealt.
  if (holesFound < 0 || holesFound >= static_cast<int>(woodBlocks.size())) return;
  if (GameObject* block = woodBlocks[static_cast<size_t>(holesFound)].get()) block->SetActive(true);
}

void WB_GameManager::SocketSound() { PlaySceneSound(popSound); }

void WB_GameManager::HoleLocked() {
  ++holesFound;
  // roundsWin still excludes this board, as AfterPlacing expects; Win adds it afterwards.
  if (wb::AfterPlacing(holesFound, roundsWin) == wb::WB_Placed::NextBlock) {
    PlaySceneSound(starSound);
    SpawnBlock();
    return;
  }
  if (holesFound == wb::kHoles) Win();
}

// ---- celebrations ----

void WB_GameManager::Win() {
  minigame::HideBanner();
  isCelebrationTime = true;
  celebrationStartTime = engine::Time::time();
  ++roundsWin;
  // Tested after the increment, so boards 3, 6 and 9 take the victory path and skip the ordinary
  // win sound and stars.
  if (roundsWin % 3 == 0) {
    LoadVictoryInSeconds();
    return;
  }
  PlaySceneSound(winSound1);
  ShowAll(particleSyste, true);
}

void WB_GameManager::LoadVictoryInSeconds() {
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
  engine::Log::Info("Victoria");
  StartRoutine(LoadAfterSeconds());
}

engine::Routine WB_GameManager::LoadAfterSeconds() {
  if (confetti) confetti->SetActive(true);
  co_await engine::WaitSeconds(1);
  if (celebracion) celebracion->SetActive(true);
  // Restarts the clock that Win set, so the 4 s count from the display's appearance. With the win
  // at 0 s, the next board is dealt just after 5 s, under the display, which hides at about 6 s.
  celebrationStartTime = engine::Time::time();
  co_await engine::WaitSeconds(4);
  minigame::ShowInterstitial();
  co_await engine::WaitSeconds(1);
  if (celebracion) celebracion->SetActive(false);
}

void WB_GameManager::Update() {
  if (!isCelebrationTime || engine::Time::time() - celebrationStartTime <= celebrationTime) return;
  // Cleared before dealing, so one celebration leads to one new board.
  isCelebrationTime = false;
  ShowAll(particleSyste, false);
  LoadLevel();
}

void WB_GameManager::ShowAll(const std::vector<Handle<GameObject>>& objects, bool shown) {
  for (const auto& o : objects)
    if (o) o->SetActive(shown);
}

// ---- the menu button and home ----

void WB_GameManager::ButtonOpenMenu() {
  if (buttonMenu) buttonMenu->SetActive(false);
}

void WB_GameManager::ButtonCloseMenu() {
  if (buttonMenu) buttonMenu->SetActive(true);
}

void WB_GameManager::GoToMainMenu() { minigame::GoHome(gameObject().engine(), buttonSound); }

// ---- the board's animation events ----

void AnimationLauncher::Awake() {
  // These names must match the event names in the board's "Appear" clip, or no first block comes
  // out and the holes open silently.
  OnMessage("SpawnWoodBlock", [this] { SpawnWoodBlock(); });
  OnMessage("SpawnHuecoSound", [this] { SpawnHuecoSound(); });
}

void AnimationLauncher::SpawnWoodBlock() {
  if (WB_GameManager* manager = WB_GameManager::Instance()) manager->SpawnBlock();
}

void AnimationLauncher::SpawnHuecoSound() {
  if (WB_GameManager* manager = WB_GameManager::Instance()) manager->SocketSound();
}

}  // namespace cloudhop
