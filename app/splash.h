#pragma once
// The splash scene's behaviours and the small start-up helpers.
//
// Splash_Pimola: on creation it sets the frame rate to the screen's refresh
// rate; before its first frame it starts loading sceneToGo in the background
// with activation held back, waits the jingle's length (seconds of scaled game
// time) and the end of that frame, then lets the loaded scene in as soon as
// the load is ready. The logo animation plays the jingle through the message
// "PlaySoundFromAnimation". A scene that is not registered is replaced by the
// main menu, so the splash never stays up for good.
#include <memory>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"

namespace cloudhop {

// The screen's refresh rate in Hz; the engine's target frame rate when no screen is open.
int ScreenRefreshRate(engine::Engine& engine);

struct SplashPimolaSettings {
  std::string sceneToGo = "NOMBRE_ESCENA";
  engine::Handle<engine::AudioSourceComponent> audioSource;  // the jingle; its length is the stay
};

class Splash_Pimola : public engine::Behaviour, public SplashPimolaSettings {
 public:
  Splash_Pimola() = default;
  explicit Splash_Pimola(SplashPimolaSettings settings) : SplashPimolaSettings(std::move(settings)) {}

  // Loads `scene` in the background and switches to it after at least `waitTime` seconds.
  void LoadScene(std::string scene, float waitTime);
  // Plays the jingle from its start.
  void PlaySoundFromAnimation();
  // The background load under way (nullptr before the first frame).
  const std::shared_ptr<engine::AsyncOperation>& loading() const { return loading_; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine LoadRoutine(std::string scene, float waitTime);
  std::shared_ptr<engine::AsyncOperation> loading_;
};

// The simpler splash: no minimum stay, a sound and a tune started from its animation.
struct SplashManagerSettings {
  std::string scename;
  engine::AudioClipPtr sonido;  // a sound
  engine::AudioClipPtr musica;  // a tune
};

class SplashManager : public engine::Behaviour, public SplashManagerSettings {
 public:
  SplashManager() = default;
  explicit SplashManager(SplashManagerSettings settings) : SplashManagerSettings(std::move(settings)) {}

  // Logs "AA", then plays sonido and musica as sounds.
  void PlayMusicota();
  // Loads scename in the background and lets it in once ready.
  void LoadScene();

 private:
  engine::Routine LoadRoutine(std::string scene);
};

// Start-up settings, before the first frame: the refresh rate as the frame
// rate and one finger at a time.
class LaunchSettings : public engine::Behaviour {
 protected:
  void Start() override;
};

// Labels on their own object: "Version 0.1.0" and "0.1.0".
class BuildVersionText : public engine::Behaviour {
 protected:
  void Start() override;

 private:
  engine::Handle<engine::Text> _text;
};

class VersionText : public engine::Behaviour {
 protected:
  void Start() override;
};

// The canvas on this object takes the scene's main camera, on creation.
class AutoAsignCamera : public engine::Behaviour {
 protected:
  void Awake() override;
};

// Marks the studio logo.
class LogoEffect : public engine::Behaviour {};

}  // namespace cloudhop
