/*
 * Follows the player from scene to scene and reports it to analytics. Scene loads drive the state:
 * OnSceneLoaded closes the game being left, then records the new scene, while Update adds frame
 * time to the clocks in between. Instance() reads a weak slot that Awake fills.
 */
#include "app/session.h"

#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "services/analytics/analytics_names.h"
#include "services/analytics/event_manager.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {
namespace {

engine::Handle<CloudhopGameManager>& Slot() {
  static engine::Handle<CloudhopGameManager> slot;
  return slot;
}

// Every sender assumes the analytics sender exists; a scene opened without
// the persistent services must still play, so say so and go on.
void Send(std::string_view eventName, const std::vector<EventManager::Parameter>& parameters) {
  if (EventManager* events = EventManager::Instance()) {
    events->Send(eventName, parameters);
    return;
  }
  engine::Log::Warning("no EventManager: \"" + std::string(eventName) + "\" not sent");
}

}  // namespace

CloudhopGameManager* CloudhopGameManager::Instance() { return Slot().get(); }

void CloudhopGameManager::Awake() {
  // An occupied slot is left alone, so a second manager does not replace the first; once the first
  // is destroyed the handle is empty and a later one can take it.
  if (!Slot()) Slot() = this;
}

void CloudhopGameManager::OnEnable() {
  engine::Handle<CloudhopGameManager> self(this);
  // Registered with `this` as owner, which is how OnDisable removes it again.
  gameObject().engine().sceneLoaded.Add(
      [self](engine::Scene& scene) {
        if (self) self->OnSceneLoaded(scene);
      },
      this);
}

void CloudhopGameManager::OnDisable() { gameObject().engine().sceneLoaded.RemoveOwner(this); }

void CloudhopGameManager::Start() { sessionTime = 0; }

void CloudhopGameManager::Update() {
  const float dt = engine::Time::deltaTime();
  if (isInGame) timePlayed += dt;
  sessionTime += dt;
}

void CloudhopGameManager::OnSceneLoaded(engine::Scene& scene) {
  const std::string& name = scene.name();
  // This must run before currentScene is overwritten, as it still names the scene being left. The
  // splash also sets isInGame, since it is not the menu, so it is excluded here. Time is cut to
  // whole seconds: 12.9 is sent as "12".
  if (isInGame && name == kMainMenuScene && currentScene != kSplashScene) {
    const int seconds = static_cast<int>(std::floor(timePlayed));
    engine::Log::Info("Returning to main menu from: " + currentScene + ".\nTime played: " + std::to_string(seconds) +
                      " seconds.");
    Send(analytics::kGameCompleted,
         {{analytics::kGameName, currentScene}, {analytics::kTimePlayed, std::to_string(seconds)}});
  }
  currentScene = name;
  if (currentScene != kMainMenuScene) {
    // Going straight from one game to another restarts the clock without sending a completion.
    timePlayed = 0;
    isInGame = true;
    engine::Log::Info("Starting game: " + currentScene);
  } else {
    isInGame = false;
  }
  LogScreenView(currentScene);
}

void CloudhopGameManager::HomeButtonEvent() { LogButtonTap(analytics::kHomeButton, currentScene); }

void CloudhopGameManager::LogButtonTap(std::string_view button_name, std::string_view screen_name) {
  Send(analytics::kButtonTap,
       {{analytics::kButtonName, std::string(button_name)}, {analytics::kButtonScreenName, std::string(screen_name)}});
}

void CloudhopGameManager::LogScreenView(std::string_view screen_name) {
  Send(analytics::kScreenView, {{analytics::kScreenName, std::string(screen_name)}});
}

}  // namespace cloudhop
