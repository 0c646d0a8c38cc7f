#pragma once
// Ready-made layers for scene builders: the celebration (six animations,
// cheering, balloons), the particle effects, the how-to-play panel and the
// opening. Each builds its own root canvas in the active scene, at a sorting
// order above the game, and returns its manager.
//
//   BuildCelebrationLayer(engine);
//   BuildTutorialPanel(engine, {.textCode = "TUTORIAL_MATCH3", .picture = Sprite::Load("menu/button_Match3")});
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/ui/selectable.h"
#include "services/behaviours/sprite.h"
#include "services/celebration/baloon.h"
#include "services/celebration/celebration_manager.h"
#include "services/celebration/game_intro_manager.h"
#include "services/celebration/particles_manager.h"
#include "services/celebration/tutorial_manager.h"

namespace cloudhop {

// Sorting orders of the layers, above a game's own canvases.
inline constexpr int kParticlesLayerOrder = 30;
inline constexpr int kTutorialLayerOrder = 40;
inline constexpr int kIntroLayerOrder = 45;
inline constexpr int kCelebrationLayerOrder = 50;

// ---- celebration ----

struct CelebrationLayerOptions {
  int celebrateEachRounds = 3;
  bool cheering = true;  // cheer, applause and a random win jingle
};

// The six celebration animations: a picture travels in and fades with its particles.
std::vector<engine::Prefab> CelebrationAnimationTemplates(int canvasOrder = kCelebrationLayerOrder);
CelebrationManager* BuildCelebrationLayer(engine::Engine& engine, CelebrationLayerOptions options = {});

// ---- balloons ----

// A balloon in a random colour that rises from where it is put.
engine::Prefab BalloonPrefab(int canvasOrder);
// `count` balloons spread along the bottom edge of `parent` (a full-screen
// rectangle), rising with a little delay between them.
void ReleaseBalloons(engine::GameObject* parent, int count, int canvasOrder);

// ---- particles ----

ParticlesManager* BuildParticlesLayer(engine::Engine& engine);

// ---- tutorial ----

struct TutorialPanelOptions {
  std::string textCode;  // how to play, from the "Texts" table
  Sprite picture;        // what the game looks like (a menu button picture will do)
  bool testMode = false;
};

struct TutorialPanelParts {
  engine::GameObject* root = nullptr;
  engine::Button* closeButton = nullptr;
  TutorialManagerSettings settings;
};
TutorialPanelParts BuildTutorialPanelParts(engine::Engine& engine, const TutorialPanelOptions& options);

// The panel with a manager of type T (a minigame's own tutorial, or the plain one).
template <class T = TutorialManager>
T* BuildTutorialPanel(engine::Engine& engine, const TutorialPanelOptions& options) {
  engine::BuildScope build(engine);
  TutorialPanelParts parts = BuildTutorialPanelParts(engine, options);
  T* manager = parts.root->AddComponent<T>(parts.settings);
  parts.closeButton->onClick.Add([tutorial = engine::Handle<TutorialManager>(manager)] {
    if (tutorial) tutorial->CloseTutorial();
  });
  return manager;
}

// ---- intro ----

struct IntroCharacter {
  Sprite picture;
  engine::Vec2 start;              // canvas units from the screen centre
  std::vector<engine::Vec3> path;  // the points it walks through after the start
  float duration = 2.5f;
  float size = 320;
};

struct IntroOptions {
  Sprite background;
  std::vector<IntroCharacter> characters;
  engine::AudioClipPtr music;
  float fadeWaitDelay = 0.3f;
};

// The meadow with Velda, Morrow and Pebbin walking in.
IntroOptions DefaultIntro();
GameIntroManager* BuildIntro(engine::Engine& engine, const IntroOptions& options);

}  // namespace cloudhop
