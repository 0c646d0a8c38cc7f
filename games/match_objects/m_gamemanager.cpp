/*
 * Runs the level cycle as coroutines. LevelStart plans the level, dresses the zones and fills the
 * rows; each sorted object then leaves objectsSpawned through RemoveObjectFromList, and the
 * emptied list leads to victory and, after a wait, to LevelStart again. The settingUp flag keeps a
 * list that is still being filled from counting as a finished level.
 */
#include "games/match_objects/m_gamemanager.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {
namespace {

// Holds a handle rather than a raw pointer, so users test it before use; it is built on first use.
engine::Handle<M_Gamemanager>& InstanceSlot() {
  static engine::Handle<M_Gamemanager> instance;
  return instance;
}

}  // namespace

M_Gamemanager* M_Gamemanager::Instance() { return InstanceSlot().get(); }

void M_Gamemanager::Awake() {
  // The first manager keeps the slot and a later one destroys itself. OnDestroy clears the slot
  // only for its holder, so the duplicate's end does not unregister the first.
  if (InstanceSlot() && InstanceSlot().get() != this) {
    engine::Engine::Current().Destroy(this);
    return;
  }
  InstanceSlot() = this;
}

// Objects spread over a row a row's width / objectsPerRow apart. Measured at
// each level, once the canvas has its size.
void M_Gamemanager::SpaceRows() {
  for (auto& row : spawnPoints) {
    if (!row || objectsPerRow <= 0) continue;
    // A row 1000 wide with 4 objects gets a spacing of 250. The check above also keeps a zero
    // count from dividing.
    row->spacing = engine::EnsureRectTransform(row->gameObject()).rect().width / static_cast<float>(objectsPerRow);
  }
}

void M_Gamemanager::OnDestroy() {
  if (InstanceSlot().get() == this) InstanceSlot() = nullptr;
}

void M_Gamemanager::StartLevel() { StartRoutine(LevelStart()); }

engine::Routine M_Gamemanager::LevelStart() {
  settingUp = true;
  ++levelsStarted;
  objectTypeToSpawn.clear();
  objectsSpawned.clear();
  ClearZones();

  const M_LevelPlan plan =
      M_PlanLevel(engine::Random::Source(), objectsPerRow, numberOfRows, maxNumberOfObjectsPerType);
  randomObjectTypeToSpawn = plan.shuffled;
  selectedFourObjectsTypes.assign(plan.zones.begin(), plan.zones.end());
  for (size_t i = 0; i < dropZones.size() && i < plan.zones.size(); ++i)
    if (dropZones[i]) dropZones[i]->Setup(plan.zones[i]);

  // The layout groups were switched off at the end of the previous level's setup; they must be on
  // again to place the new objects.
  for (auto& row : spawnPoints)
    if (row) row->SetEnabled(true);
  co_await engine::EndOfFrame();
  SpaceRows();

  for (ObjectType kind : plan.objects) {
    const auto slot = std::find(plan.zones.begin(), plan.zones.end(), kind) - plan.zones.begin();
    engine::Log::Info(M_SpawnCounter::Name(static_cast<int>(slot)));
    objectTypeToSpawn.push_back(kind);
  }
  const int rows = std::min(numberOfRows, static_cast<int>(spawnPoints.size()));
  for (int j = 0; j < rows; ++j) {
    auto row = spawnPoints[static_cast<size_t>(j)];
    for (int i = 0; i < objectsPerRow; ++i) {
      // Objects are numbered row by row: with 4 per row, i = 2 in row j = 1 takes object 6. When
      // the plan holds fewer objects than the rows have places, the last places stay empty.
      const size_t index = static_cast<size_t>(i + objectsPerRow * j);
      if (index >= objectTypeToSpawn.size() || !row || !objectTemplate) break;
      engine::GameObject* o = engine::Instantiate(objectTemplate, &row->gameObject());
      auto* object = o ? o->GetComponent<M_Object>() : nullptr;
      if (!object) continue;
      // The first zone stands in as the last one entered, so a drop has a zone width to measure
      // its reach by even before any zone was entered.
      object->Setup(objectTypeToSpawn[index], M_RowMovesLeft(j), dropZones.empty() ? nullptr : dropZones[0].get());
      objectsSpawned.emplace_back(object);
    }
    co_await engine::EndOfFrame();
    // The layout has had its frame to place the row; switched off, it no longer competes with the
    // sideways movement each object makes in Update.
    if (row) row->SetEnabled(false);
  }
  settingUp = false;

  if (AudioManager* audio = AudioManager::Instance(); audio && musica) audio->PlayMusic(musica, 1);
  co_await engine::WaitSeconds(1);
  minigame::ShowBanner();
}

void M_Gamemanager::RemoveObjectFromList(M_Object& object) {
  // Handles whose object is already gone are swept out too, or they would keep the list from ever
  // becoming empty.
  std::erase_if(objectsSpawned, [&](const auto& h) { return !h || h.get() == &object; });
  if (objectsSpawned.empty() && !settingUp) LoadVictoryInSeconds();
}

void M_Gamemanager::LoadVictoryInSeconds() {
  engine::Log::Info("Victoria");
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(true);
  minigame::HideBanner();
  if (celebration) celebration->SetActive(true);
  ClearZones();
  StartRoutine(LoadAfterSeconds(victoryWait));
}

engine::Routine M_Gamemanager::LoadAfterSeconds(float seconds) {
  co_await engine::WaitSeconds(seconds);
  // Started as its own routine, not awaited, so this one goes on to the interstitial and hides the
  // celebration while the new level is being laid out beneath it.
  StartRoutine(LevelStart());
  minigame::ShowInterstitial();
  co_await engine::WaitSeconds(1);
  if (celebration) celebration->SetActive(false);
}

void M_Gamemanager::OcultarCanvasIntro() {
  if (canvasIntro) canvasIntro->SetActive(false);
}

void M_Gamemanager::GoToMainMenu() { minigame::GoHome(engine::Engine::Current(), buttonClip); }

// The first entry of the kind wins, and null means there is none. The pointer leads into
// matchObjects, so it must not be kept across changes to that vector.
const MatchObjects* M_Gamemanager::PicturesOf(ObjectType type) const {
  for (const auto& m : matchObjects)
    if (m.objectType == type) return &m;
  return nullptr;
}

void M_Gamemanager::ClearZones() {
  for (auto& zone : dropZones)
    if (zone) zone->ClearGrid();
}

}  // namespace cloudhop
