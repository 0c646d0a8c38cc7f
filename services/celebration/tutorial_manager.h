#pragma once
// The how-to-play panel: opens by itself the first time a scene is entered
// (remembered per scene name in the preferences store), closes on request.
// Minigames derive their own tutorials and fill OnShowTutorial and
// OnCloseTutorial. Requests during an opening or closing are ignored. The
// last manager created is Instance().
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct TutorialManagerSettings {
  engine::Handle<engine::GameObject> _canvas;          // the tutorial layer, hidden when closed
  engine::Handle<engine::Image> _background;           // its alpha as built is the open alpha
  engine::Handle<engine::GameObject> _panelTransform;  // pops in and out
  float _fadeInDuration = 1.1f;
  float _fadeOutDuration = 0.5f;
  bool _testMode = false;  // open at every scene start
};

class TutorialManager : public engine::Behaviour, public TutorialManagerSettings {
 public:
  static constexpr const char* kShownSuffix = "_Tutorial_Shown";

  TutorialManager() = default;
  explicit TutorialManager(TutorialManagerSettings settings) : TutorialManagerSettings(std::move(settings)) {}

  static TutorialManager* Instance();

  // Opens it if this scene never showed it (always in test mode).
  void ShowTutorialFirstTime();
  void CloseTutorial();
  bool TutorialIsOpen() const { return TutorialIsOpen_; }
  bool inTransition() const { return _inTransition; }
  // The preferences key: the scene's name followed by "_Tutorial_Shown".
  const std::string& PP_GAME_TUTORIAL_SHOWN() const { return PP_GAME_TUTORIAL_SHOWN_; }

 protected:
  virtual void OnShowTutorial() {}
  virtual void OnCloseTutorial() {}
  void Awake() override;

 private:
  void Open();
  void ShowLayer(bool shown);

  std::string PP_GAME_TUTORIAL_SHOWN_;
  float _targetBgAlpha = 1;
  bool TutorialIsOpen_ = false;
  bool _inTransition = false;
};

}  // namespace cloudhop
