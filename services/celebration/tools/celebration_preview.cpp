// Headless pictures of the shared layers over a stand-in game screen, to look
// at: every celebration animation in progress, the tutorial panel, the intro,
// and the round-complete effects.
//
//   CLOUDHOP_ASSET_DIR=<build>/assets celebration_preview OUT_DIR
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/celebration/celebration_content.h"
#include "services/texts/game_texts_container.h"

namespace {

using namespace cloudhop;

// Renders twelve still pictures of the celebration layers without a window and saves them as PNG
// files. Each picture gets its own Stage, which sets up preferences, renderer, tweens, texts and
// audio, and draws a simple menu behind. A picture function then builds one layer on it, runs the
// engine for a chosen time and saves the frame, so nothing carries over from one picture to the
// next. The fixed frame length makes a given time fall on the same frame in each run.
constexpr float kFrame = 1.0f / 60.0f;

// The pieces every picture needs: a renderer, tweens, texts, audio and a game screen below.
struct Stage {
  explicit Stage(const char* language) {
    // The store is put in use and the language written before the GameTextsContainer is added
    // below, so the texts find the chosen language when they start.
    engine::Prefs::Use(prefs.get());
    engine::Prefs::SetString(GameTextsContainer::PP_Lang, language);
    renderer =
        &engine.AddSystem<engine::Renderer>(engine::WindowSettings{.width = 540, .height = 960, .headless = true});
    engine.AddSystem<engine::TweenSystem>();
    engine::EventSystem::Ensure(engine);
    engine::GameObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine.CreateObject("Texts")->AddComponent<GameTextsContainer>();
    engine.CreateObject("Audio")->AddComponent<AudioManager>();
    BuildGameScreen();
  }
  // Runs before the members are destroyed, so the global preferences never point at a store that
  // is already gone.
  ~Stage() { engine::Prefs::Use(nullptr); }

  void BuildGameScreen() {
    engine::GameObject* root = engine::CreateUiObject("Game", nullptr, engine);
    root->AddComponent<engine::Canvas>();
    engine::GameObject* bg = engine::CreateUiObject("Sky", root, engine);
    engine::AsRectTransform(&bg->transform())->SetAnchors({0, 0}, {1, 1});
    engine::AsRectTransform(&bg->transform())->Stretch();
    bg->AddComponent<engine::Image>(engine::Texture::Load("bg/hills"));
    const char* buttons[] = {"menu/button_Match3", "menu/button_Puzzle", "menu/button_Piano", "menu/button_Paint"};
    // Lays the buttons out two by two: i = 0 and 1 sit at y 250, 2 and 3 at y -150, with even ones
    // on the left at x -200 and odd ones on the right at 200.
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* b = engine::CreateUiObject("Button", root, engine);
      engine::AsRectTransform(&b->transform())->SetSizeDelta({300, 300});
      engine::AsRectTransform(&b->transform())
          ->SetAnchoredPosition({i % 2 ? 200.0f : -200.0f, i < 2 ? 250.0f : -150.0f});
      b->AddComponent<engine::Image>(engine::Texture::Load(buttons[i]));
    }
  }

  void Run(float seconds) {
    // Steps whole frames until the time is reached, so a remainder is rounded up: 0.11 s takes
    // seven steps. Zero takes none.
    for (float t = 0; t < seconds; t += kFrame) engine.Step(kFrame);
  }
  bool Save(const std::filesystem::path& file) {
    const bool ok = renderer->SaveScreenshot(file.string());
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
    return ok;
  }

  std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
  engine::AudioMixer mixer;  // silent: nothing plays it
  // Declared after the store and the mixer, so it is destroyed before them and its objects can
  // still reach both while they go. It also owns the renderer that the pointer below refers to.
  engine::Engine engine;
  engine::Renderer* renderer = nullptr;
};

bool Celebration(const std::filesystem::path& out, int index, float at) {
  Stage stage("EN");
  // A fixed seed per animation gives the same random choices on each run, while different indices
  // still get different ones.
  stage.engine.random().Seed(11 + index);
  engine::Audio::SetCurrent(&stage.mixer);
  CelebrationManager* manager = BuildCelebrationLayer(stage.engine);
  // Leaves a single animation to choose from, so the one played is certain. The index must exist
  // in the template list.
  manager->animationTemplates = {CelebrationAnimationTemplates()[index]};
  stage.Run(0.1f);
  manager->PlayCelebrationAnimation();
  stage.Run(at);
  // Tenths of a second keep the dot out of the file name: index 3 at 2.4 s becomes
  // celebration_3_24.png.
  const std::string at10 = std::to_string(static_cast<int>(at * 10));
  const bool ok = stage.Save(out / ("celebration_" + std::to_string(index) + "_" + at10 + ".png"));
  // The mixer is a member of the stage, so it must be let go before the stage ends with this
  // function.
  engine::Audio::SetCurrent(nullptr);
  return ok;
}

bool Tutorial(const std::filesystem::path& out, const char* language, const char* code, const char* picture) {
  Stage stage(language);
  BuildTutorialPanel(stage.engine, {.textCode = code, .picture = Sprite::Load(picture)});
  // Longer than the panel's 1.1 s opening, so the picture shows it at rest. The stage's fresh
  // preferences hold no record of an earlier showing, which would keep it closed.
  stage.Run(1.5f);
  return stage.Save(out / (std::string("tutorial_") + language + ".png"));
}

bool Intro(const std::filesystem::path& out, float at) {
  Stage stage("EN");
  BuildIntro(stage.engine, DefaultIntro());
  stage.Run(at);
  return stage.Save(out / ("intro_" + std::to_string(static_cast<int>(at * 10)) + ".png"));
}

bool RoundComplete(const std::filesystem::path& out) {
  Stage stage("EN");
  ParticlesManager* particles = BuildParticlesLayer(stage.engine);
  stage.Run(0.1f);
  particles->EmitRoundCompleteShines();
  particles->EmitRoundCompleteStars();
  // Three bursts in the same frame, at x 120, 270 and 420. None has finished when the next is
  // asked for, so each gets its own effect from the pool.
  for (int i = 0; i < 3; ++i) particles->EmitBurstAt({120.0f + 150 * i, 700, 0});
  particles->EmitSecondaryBurstAt({270, 300, 0});
  // Short enough to catch the pieces still in flight.
  stage.Run(0.45f);
  return stage.Save(out / "round_complete.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: celebration_preview OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  bool ok = true;
  // The call stands before && ok on purpose: the other way round, one failed picture would skip
  // all those after it.
  for (int i = 0; i < 6; ++i) ok = Celebration(out, i, 2.4f) && ok;
  // An earlier moment of animation 0. Its name ends in _10 rather than _24, so it does not
  // overwrite the one from the loop.
  ok = Celebration(out, 0, 1.0f) && ok;
  ok = Tutorial(out, "EN", "TUTORIAL_MATCH3", "menu/button_Match3") && ok;
  ok = Tutorial(out, "RU", "TUTORIAL_PAIRS_OF_CARDS", "menu/button_PairsOfCards") && ok;
  ok = Intro(out, 1.2f) && ok;
  ok = Intro(out, 3.0f) && ok;
  ok = RoundComplete(out) && ok;
  // Exits with 1 if at least one picture could not be saved, as distinct from the 2 for wrong
  // arguments.
  return ok ? 0 : 1;
}
