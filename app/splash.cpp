/*
 * Runs the splash and sets up the app at launch. Splash_Pimola does the waiting: Awake registers
 * for the animation's message, and Start begins a background load that a coroutine holds back
 * until the jingle's time is over. The other behaviours are small: each sets engine options, a
 * label or a canvas camera once.
 */
#include "app/splash.h"

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/services/device.h"
#include "platform/ui/canvas.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

int ScreenRefreshRate(engine::Engine& engine) {
  if (engine::Renderer* renderer = engine::Renderer::Current(); renderer && renderer->ok())
    return renderer->refreshRate();
  // Returning the current target means callers that assign the result leave the frame rate as it
  // was.
  return engine.targetFrameRate;
}

// ---- Splash_Pimola ----

void Splash_Pimola::Awake() {
  gameObject().engine().targetFrameRate = ScreenRefreshRate(gameObject().engine());
  engine::Handle<Splash_Pimola> self(this);
  OnMessage("PlaySoundFromAnimation", [self] {
    if (self) self->PlaySoundFromAnimation();
  });
}

void Splash_Pimola::Start() {
  const engine::AudioSourceComponent* source = audioSource.get();
  // A missing source or clip gives a wait of 0, so the splash then lasts only as long as the load.
  const float length = source && source->clip() ? static_cast<float>(source->clip()->length()) : 0.0f;
  LoadScene(sceneToGo, length);
}

void Splash_Pimola::LoadScene(std::string scene, float waitTime) {
  if (!gameObject().engine().HasScene(scene)) {
    engine::Log::Warning("splash: scene \"" + scene + "\" is not registered; going to the main menu");
    scene = std::string(kMainMenuScene);
  }
  StartRoutine(LoadRoutine(std::move(scene), waitTime));
}

engine::Routine Splash_Pimola::LoadRoutine(std::string scene, float waitTime) {
  loading_ = gameObject().engine().LoadSceneAsync(scene);
  // Activation is switched off before the first wait; otherwise a quick load could replace the
  // splash in the middle of the jingle.
  loading_->allowSceneActivation = false;
  co_await engine::WaitSeconds(waitTime);
  // The load runs during the wait, so the two times overlap: a 2 s jingle and a 3 s load take
  // about 3 s, not 5. A held-back load counts as ready at 0.9.
  co_await engine::EndOfFrame();
  while (loading_->progress() < 0.9f) co_await engine::NextFrame();
  loading_->allowSceneActivation = true;
}

void Splash_Pimola::PlaySoundFromAnimation() {
  engine::AudioSourceComponent* source = audioSource.get();
  if (!source) {
    engine::Log::Warning("splash: no audio source for the jingle");
    return;
  }
  source->Stop();
  source->Play();
}

// ---- SplashManager ----

void SplashManager::PlayMusicota() {
  engine::Log::Info("AA");
  AudioManager* audio = AudioManager::Instance();
  if (!audio) {
    engine::Log::Warning("splash: no audio manager to play the splash sounds");
    return;
  }
  // Either clip may be unset and is then skipped.
  if (sonido) audio->PlaySound(sonido, 1, true);
  if (musica) audio->PlaySound(musica, 1, true);
}

void SplashManager::LoadScene() { StartRoutine(LoadRoutine(scename)); }

engine::Routine SplashManager::LoadRoutine(std::string scene) {
  std::shared_ptr<engine::AsyncOperation> loading = gameObject().engine().LoadSceneAsync(scene);
  loading->allowSceneActivation = false;
  while (loading->progress() < 0.9f) co_await engine::NextFrame();
  loading->allowSceneActivation = true;
}

// ---- start-up helpers ----

void LaunchSettings::Start() {
  gameObject().engine().targetFrameRate = ScreenRefreshRate(gameObject().engine());
  engine::Input::SetMultiTouchEnabled(false);
}

void BuildVersionText::Start() {
  _text = GetComponent<engine::Text>();
  if (_text) _text->text = "Version " + engine::Device::AppVersion();
}

void VersionText::Start() {
  if (auto* text = GetComponent<engine::Text>()) text->text = engine::Device::AppVersion();
}

void AutoAsignCamera::Awake() {
  // Takes whichever camera is main at this moment, so the camera has to be created before this
  // component.
  if (auto* canvas = GetComponent<engine::Canvas>()) canvas->worldCamera = engine::Camera::main();
}

}  // namespace cloudhop
