#pragma once
// The game's scenes. Every scene registered through RegisterShellScene starts
// with the run-long objects (see run_services.h). Until their owners deliver
// them, the main menu and each minigame are placeholder scenes: the menu shows
// the title and one button per minigame; a minigame shows its picture and a
// home button.
#include <functional>
#include <string>
#include <string_view>

#include "app/run_services.h"
#include "app/scene_names.h"
#include "platform/core/engine.h"

namespace cloudhop {

// Registers `name`; its builder runs after the run-long objects are in place.
void RegisterShellScene(engine::Engine& engine, std::string_view name, const ShellContent& content,
                        std::function<void(engine::Scene&)> builder);

// The splash, every owner's scene, and placeholders for what is still missing.
void RegisterScenes(engine::Engine& engine, const ShellContent& content = {});

// The scene builders (into the active scene).
void BuildSplashScene(engine::Engine& engine, const ShellContent& content);
void BuildPlaceholderMenu(engine::Engine& engine);
void BuildPlaceholderGame(engine::Engine& engine, const MinigameEntry& game);

// The placeholder menu's flow: a game button fades out to its scene; the back
// key opens the quit pop-up when no pop-up is open.
class PlaceholderMenu : public engine::Behaviour {
 public:
  engine::Handle<class SceneTransition> transition;
  engine::Handle<engine::GameObject> quitPopup;

  void OpenGame(std::string_view scene);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

// A placeholder minigame: its home button and the back key return home.
class PlaceholderGame : public engine::Behaviour {
 public:
  std::string music;  // the game's tune

  void GoHome();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cloudhop
