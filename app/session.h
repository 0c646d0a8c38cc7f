#pragma once
// CloudhopGameManager: the session manager. One for the whole run, on an
// object that survives scene loads. It hears every scene load, remembers the
// current scene, times the play in minigames (seconds of scaled game time)
// and sends "screen_view", "game_completed" and "button_tap" through
// EventManager. Reached through Instance(): the first manager created, until
// its object is destroyed.
#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace cloudhop {

class CloudhopGameManager : public engine::Behaviour {
 public:
  static CloudhopGameManager* Instance();

  // "button_tap" with "home_button" and the current scene.
  void HomeButtonEvent();
  void LogButtonTap(std::string_view button_name, std::string_view screen_name);
  void LogScreenView(std::string_view screen_name);
  float GetSessionTime() const { return sessionTime; }

  void OnSceneLoaded(engine::Scene& scene);

  const std::string& CurrentScene() const { return currentScene; }
  float TimePlayed() const { return timePlayed; }
  bool IsInGame() const { return isInGame; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  std::string currentScene;  // empty until the first scene load
  float timePlayed = 0;      // seconds in the current minigame
  bool isInGame = false;
  float sessionTime = 0;  // seconds since this manager's first frame
};

}  // namespace cloudhop
