/*
 * Pops a panel in and out over a fading background, with two flags deciding which requests count.
 * Awake prepares the key and the open alpha, hides the layer, then may open the panel at once.
 * Open and CloseTutorial both raise _inTransition, and the end of the panel's scale tween lowers
 * it, or the same call does when there is no panel.
 */
#include "services/celebration/tutorial_manager.h"

#include "platform/prefs/prefs.h"
#include "platform/tween/engine_tweens.h"
#include "services/behaviours/singleton.h"

namespace cloudhop {
namespace {

void FadeTo(engine::Image& image, float alpha, float seconds) {
  engine::tweens::Float(
      image.gameObject(), [&image] { return image.color.a; }, [&image](float a) { image.color.a = a; }, alpha, seconds);
}

}  // namespace

TutorialManager* TutorialManager::Instance() { return LastCreated<TutorialManager>::Get(); }

void TutorialManager::Awake() {
  LastCreated<TutorialManager>::Set(this);
  PP_GAME_TUTORIAL_SHOWN_ = gameObject().engine().activeScene().name() + kShownSuffix;
  // Read before Open sets the alpha to 0, or the fade-in would have 0 as its target.
  if (const engine::Image* bg = _background.get()) _targetBgAlpha = bg->color.a;
  ShowLayer(false);
  ShowTutorialFirstTime();
}

void TutorialManager::ShowLayer(bool shown) {
  if (engine::GameObject* layer = _canvas.get()) layer->SetActive(shown);
}

void TutorialManager::ShowTutorialFirstTime() {
  if (_testMode) {
    Open();
    return;
  }
  // Only the key's presence counts, so a stored 0 also keeps the panel shut.
  if (engine::Prefs::HasKey(PP_GAME_TUTORIAL_SHOWN_)) return;
  Open();
  engine::Prefs::SetInt(PP_GAME_TUTORIAL_SHOWN_, 1);
  engine::Prefs::Save();
}

void TutorialManager::Open() {
  if (TutorialIsOpen_ || _inTransition) return;
  // The hook runs before the flags change: TutorialIsOpen() is still false in it, and a
  // CloseTutorial call from it does nothing.
  OnShowTutorial();
  TutorialIsOpen_ = true;
  _inTransition = true;
  ShowLayer(true);
  if (engine::Image* bg = _background.get()) {
    bg->color.a = 0;
    FadeTo(*bg, _targetBgAlpha, _fadeInDuration);
  }
  engine::GameObject* panel = _panelTransform.get();
  if (!panel) {
    _inTransition = false;
    return;
  }
  panel->transform().SetLocalScale({0, 0, 0});
  engine::tweens::Scale(panel->transform(), 1, _fadeInDuration)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([self = engine::Handle<TutorialManager>(this)] {
        if (self) self->_inTransition = false;
      });
}

void TutorialManager::CloseTutorial() {
  if (!TutorialIsOpen_ || _inTransition) return;
  OnCloseTutorial();
  _inTransition = true;
  if (engine::Image* bg = _background.get()) FadeTo(*bg, 0, _fadeOutDuration);
  // TutorialIsOpen_ stays true until the panel has shrunk. The handle is tested because the
  // manager may be gone by then.
  auto closed = [self = engine::Handle<TutorialManager>(this)] {
    if (!self) return;
    self->ShowLayer(false);
    self->TutorialIsOpen_ = false;
    self->_inTransition = false;
  };
  engine::GameObject* panel = _panelTransform.get();
  if (!panel) {
    closed();
    return;
  }
  engine::tweens::Scale(panel->transform(), 0, _fadeOutDuration).SetEase(engine::Ease::InBack).OnComplete(closed);
}

}  // namespace cloudhop
