/*
 * Moves the game from one scene to another behind an animated cover. SceneTransition stores the
 * target's name and starts SceneInOut::Out, whose completion handler calls back into
 * LoadCurrentScene. InAnim and OutAnim supply the animations, and the two variants build them from
 * the shared fade and scale parts. Completion handlers hold handles and test them, since an object
 * may be gone by the time its tween ends.
 */
#include "app/scene_flow.h"

#include "app/session.h"
#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {
namespace {

void AskForInterstitial() {
  engine::Ads* ads = engine::Advertising::Instance();
  if (!ads) return;
  // The banner is taken down first, so that it is not left up with the interstitial.
  ads->RemoveBanner();
  ads->ShowInterstitial();
}

void SendHomeTap() {
  if (CloudhopGameManager* session = CloudhopGameManager::Instance())
    session->HomeButtonEvent();
  else
    engine::Log::Warning("no session manager: the home tap is not reported");
}

}  // namespace

// ---- SceneTransition ----

void SceneTransition::GoToMainMenu() {
  SendHomeTap();
  if (AudioManager* audio = AudioManager::Instance()) {
    if (buttonClip) audio->PlaySound(buttonClip, 1, true);
    audio->StopMusic(true);
  }
  AskForInterstitial();
  // Comes last because without fades it asks for the load immediately, and the tap, the sound and
  // the interstitial belong before that.
  GoToScene(kMainMenuScene);
}

void SceneTransition::GoToScene(std::string_view sceneName) {
  // Copied into a member because the load usually happens after the fade, when the caller's view
  // may no longer be valid.
  _sceneName = std::string(sceneName);
  if (SceneInOut* fades = sceneInOut.get()) {
    fades->Out();
    return;
  }
  // Without fades there is nothing to wait for.
  engine::Log::Warning("scene transition without a fade behaviour: loading \"" + _sceneName + "\" at once");
  LoadCurrentScene();
}

void SceneTransition::LoadCurrentScene() { gameObject().engine().LoadScene(_sceneName); }

// ---- SceneInOut ----

void SceneInOut::In() {
  engine::Tween tween = InAnim();
  engine::Handle<SceneInOut> self(this);
  tween.OnComplete([self] {
    if (self) self->whenInComplete.Dispatch();
  });
}

void SceneInOut::Out() {
  engine::Tween tween = OutAnim();
  engine::Handle<SceneInOut> self(this);
  tween.OnComplete([self] {
    if (!self) return;
    // Listeners are told before the load is requested.
    self->whenOutComplete.Dispatch();
    if (SceneTransition* transition = self->sceneTransition.get())
      transition->LoadCurrentScene();
    else
      engine::Log::Warning("fade-out finished with no scene transition to load the next scene");
  });
}

engine::Sequence SceneInOut::Bound(engine::Sequence sequence) {
  sequence.SetTarget(&gameObject(), gameObject().token());
  return sequence;
}

// Fades from the cover's present alpha to the given one. OutQuad moves fastest at the start: going
// from 1 to 0, the cover is already at 0.25 after half of transitionTime. If the cover disappears
// midway, the getter gives 0 and the setter does nothing.
engine::Tween SceneInOut::FadeTo(engine::CanvasGroup& cover, float alpha) {
  engine::Handle<engine::CanvasGroup> group(&cover);
  return engine::tweens::Float(
             cover.gameObject(), [group] { return group ? group->alpha : 0.0f; },
             [group](float a) {
               if (group) group->alpha = a;
             },
             alpha, transitionTime)
      .SetEase(engine::Ease::OutQuad);
}

engine::Sequence SceneInOut::InFadeAnim() {
  engine::Sequence sequence = Bound(engine::Sequence::Create());
  engine::CanvasGroup* cover = fadeCanvas.get();
  if (!cover) {
    engine::Log::Warning("scene fade without a cover on \"" + gameObject().name() + "\"");
    return sequence;
  }
  cover->gameObject().SetActive(true);
  // Set before the tween is made, so the scene starts fully hidden whatever alpha the cover was
  // left with.
  cover->alpha = 1;
  engine::Handle<engine::GameObject> coverObject(&cover->gameObject());
  engine::Tween fade = FadeTo(*cover, 0);
  // This handler sits on the inner fade, because In attaches its own to the sequence returned from
  // here. At alpha 0 the cover is invisible but still active until it is switched off.
  fade.OnComplete([coverObject] {
    if (coverObject) coverObject->SetActive(false);
  });
  sequence.Append(fade);
  return sequence;
}

// Unlike the fade-in, this leaves the cover active and opaque at the end, so the old scene stays
// hidden until the next one loads.
engine::Tween SceneInOut::OutFadeAnim() {
  engine::CanvasGroup* cover = fadeCanvas.get();
  if (!cover) {
    engine::Log::Warning("scene fade without a cover on \"" + gameObject().name() + "\"");
    return Bound(engine::Sequence::Create());
  }
  cover->gameObject().SetActive(true);
  cover->alpha = 0;
  return FadeTo(*cover, 1);
}

engine::Sequence SceneInOut::InScaleAnim() {
  engine::Sequence sequence = Bound(engine::Sequence::Create());
  for (const engine::Handle<engine::GameObject>& object : scaledTransforms) {
    if (!object) continue;
    engine::Transform& t = object->transform();
    // Jumps to the start size, then grows or shrinks to 1. With a scaleFactor of 0.5, an object is
    // at 0.875 after half the time.
    t.SetLocalScale({scaleFactor, scaleFactor, scaleFactor});
    sequence.Join(engine::tweens::Scale(t, engine::Vec3{1, 1, 1}, transitionTime).SetEase(engine::Ease::OutQuad));
  }
  return sequence;
}

engine::Sequence SceneInOut::OutScaleAnim() {
  engine::Sequence sequence = Bound(engine::Sequence::Create());
  for (const engine::Handle<engine::GameObject>& object : scaledTransforms) {
    if (!object) continue;
    // Starts from whatever scale the object has now. Join runs all the objects side by side rather
    // than one after another.
    sequence.Join(
        engine::tweens::Scale(object->transform(), engine::Vec3{scaleFactor, scaleFactor, scaleFactor}, transitionTime)
            .SetEase(engine::Ease::OutQuad));
  }
  return sequence;
}

// ---- the two variants ----

engine::Tween GameInOut::InAnim() { return InFadeAnim(); }

// Leaving a game scales and fades together, while entering one only fades. The menu does the
// reverse.
engine::Tween GameInOut::OutAnim() {
  engine::Sequence sequence = OutScaleAnim();
  sequence.Join(OutFadeAnim());
  return sequence;
}

engine::Tween MenuInOut::InAnim() {
  engine::Sequence sequence = InScaleAnim();
  sequence.Join(InFadeAnim());
  return sequence;
}

engine::Tween MenuInOut::OutAnim() { return OutFadeAnim(); }

// ---- home return and the development button ----

void TestButtonGoToScene::GoToScene() { gameObject().engine().LoadScene(m_sceneToGo); }

}  // namespace cloudhop
