#pragma once
// The game's scenes. Every scene registered through RegisterShellScene starts
// with the run-long objects (see run_services.h). Until it is written, a
// minigame is a placeholder scene: its picture, its name and a home button.
#include <functional>
#include <string>
#include <string_view>

#include "app/run_services.h"
#include "platform/core/engine.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

// Registers `name`; its builder runs after the run-long objects are in place.
void RegisterShellScene(engine::Engine& engine, std::string_view name, const ShellContent& content,
                        std::function<void(engine::Scene&)> builder);

// The splash, every owner's scene, and placeholders for what is still missing.
void RegisterScenes(engine::Engine& engine, const ShellContent& content = {});

// The scene builders (into the active scene).
void BuildSplashScene(engine::Engine& engine, const ShellContent& content);
void BuildPlaceholderGame(engine::Engine& engine, const MinigameRow& game);

// A placeholder minigame: its home button and the back key return home.
class PlaceholderGame : public engine::Behaviour {
 public:
  std::string music;  // the game's tune

  void GoHome();

 protected:
  void Start() override;
};

}  // namespace cloudhop
