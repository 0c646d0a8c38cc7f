#pragma once
// Scene flow: the fades that open and close a scene, the way to another
// scene through them, and the development button that loads a scene. (The
// home return without a fade is the minigame kit's GoHome.)
//
// SceneInOut fades a full-screen cover (a CanvasGroup) and zooms some objects
// over transitionTime seconds, out-quad. In() runs when the behaviour is
// created; Out() runs on every request and, when its fade has finished, calls
// whenOutComplete and then asks sceneTransition to load its scene. Tweens are
// bound to the scene's objects, so a scene that goes mid-fade takes its fades
// (and their callbacks) with it. References are weak; clips are shared.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/notification.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace cloudhop {

class SceneInOut;

struct SceneTransitionSettings {
  engine::Handle<SceneInOut> sceneInOut;
  engine::AudioClipPtr buttonClip;  // the click GoToMainMenu plays
  std::string _sceneName;           // loaded when the fade-out ends
};

class SceneTransition : public engine::Behaviour, public SceneTransitionSettings {
 public:
  SceneTransition() = default;
  explicit SceneTransition(SceneTransitionSettings settings) : SceneTransitionSettings(std::move(settings)) {}

  // Back to the main menu with the fade: the home tap event, the click, the
  // music fading out, the banner removed and an interstitial asked for, then
  // GoToScene of the menu.
  void GoToMainMenu();
  // Keeps `sceneName` and starts the fade-out; the scene loads when it ends.
  void GoToScene(std::string_view sceneName);
  // Loads _sceneName at once (at the end of this frame).
  void LoadCurrentScene();
};

struct SceneInOutSettings {
  engine::Handle<SceneTransition> sceneTransition;
  engine::Handle<engine::CanvasGroup> fadeCanvas;                    // the full-screen cover
  std::vector<engine::Handle<engine::GameObject>> scaledTransforms;  // zoom with the fades
  float scaleFactor = 0.85f;                                         // where zooming objects start (in) or end (out)
  float transitionTime = 0.35f;                                      // seconds of every fade and zoom
};

class SceneInOut : public engine::Behaviour, public SceneInOutSettings {
 public:
  SceneInOut() = default;
  explicit SceneInOut(SceneInOutSettings settings) : SceneInOutSettings(std::move(settings)) {}

  engine::Notification<> whenInComplete;   // the fade-in has finished
  engine::Notification<> whenOutComplete;  // the fade-out has finished, before the load

  void In();
  void Out();

 protected:
  virtual engine::Tween InAnim() = 0;
  virtual engine::Tween OutAnim() = 0;

  // Shows the cover opaque and fades it out, hiding it at the end.
  engine::Sequence InFadeAnim();
  // Shows the cover clear and fades it in.
  engine::Tween OutFadeAnim();
  // Every zooming object from scaleFactor to 1, together.
  engine::Sequence InScaleAnim();
  // Every zooming object to scaleFactor, together.
  engine::Sequence OutScaleAnim();

  void Awake() override { In(); }

 private:
  engine::Tween FadeTo(engine::CanvasGroup& cover, float alpha);
  engine::Sequence Bound(engine::Sequence sequence);
};

// Minigame scenes: the cover fades in; on the way out the objects shrink while the cover comes back.
class GameInOut : public SceneInOut {
 public:
  using SceneInOut::SceneInOut;

 protected:
  engine::Tween InAnim() override;
  engine::Tween OutAnim() override;
};

// The menu: the objects grow into place while the cover fades; on the way out only the cover.
class MenuInOut : public SceneInOut {
 public:
  using SceneInOut::SceneInOut;

 protected:
  engine::Tween InAnim() override;
  engine::Tween OutAnim() override;
};

// A development button's behaviour: GoToScene loads m_sceneToGo at once.
class TestButtonGoToScene : public engine::Behaviour {
 public:
  TestButtonGoToScene() = default;
  explicit TestButtonGoToScene(std::string scene) : m_sceneToGo(std::move(scene)) {}
  std::string m_sceneToGo = "MainMenu";

  void GoToScene();
};

}  // namespace cloudhop
