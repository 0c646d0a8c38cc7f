/*
 * In the swings and the timer, Start raises started_ and launches a coroutine, and OnEnable
 * launches it again only once that flag is up, so the first enabling does not run a second routine
 * beside the one from Start. A swing sets its starting value, starts one tween and waits out its
 * length before turning round; OnDisable kills the tween so it stops writing. The starfield
 * instead runs one endless routine over a pool filled in Start.
 */
#include "games/match3/match3_decorations.h"

#include "platform/tween/engine_tweens.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop {

using engine::GameObject;
using engine::Vec2;

namespace {

// Both lambdas hold a handle rather than the reference, so a tween that outlives the image reads 0
// and writes nothing. The tween is registered on the image's own object, which is where
// PingpongAlpha::OnDisable looks for it.
engine::Tween FadeImage(engine::Image& image, float to, float seconds) {
  engine::Handle<engine::Image> target = &image;
  return engine::tweens::Float(
      image.gameObject(), [target] { return target ? target->color.a : 0.0f; },
      [target](float a) {
        if (target) target->color.a = a;
      },
      to, seconds);
}

}  // namespace

// ---------------------------------------------------------------- starfield

void StarGenerator::Start() {
  if (!starPrefab) return;
  pool.clear();
  engine::RandomSource& rng = gameObject().engine().random();
  const engine::Rect mRect = kit::Rt(&gameObject()).rect();
  for (int i = 0; i < poolSize; ++i) {
    const float s = rng.Range(minimumSize, maximumSize);
    // Offsets are from the middle, matching the centre anchors set below: a width of 1000 gives x
    // from -500 to 500.
    const float x = rng.Range(-mRect.width / 2, mRect.width / 2);
    const float y = rng.Range(-mRect.height / 2, mRect.height / 2);
    GameObject* star = starPrefab(&gameObject());
    engine::RectTransform& rt = kit::Rt(star);
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetLocalScale({s, s, 0});
    rt.SetAnchoredPosition({x, y});
    rt.SetLocalRotation(rng.Range(0.0f, 360.0f));
    if (auto* image = star->GetComponent<engine::Image>()) image->color.a = rng.Range(0.1f, 1.0f);
    pool.push_back({&rt, {}});
  }
  StartRoutine(Twinkle());
}

engine::Routine StarGenerator::Twinkle() {
  engine::RandomSource& rng = gameObject().engine().random();
  for (;;) {
    co_await engine::WaitSeconds(kTwinkleEvery);
    if (pool.empty()) continue;
    Star& star = pool[size_t(rng.Range(0, poolSize))];
    // A star still fading is left alone, so two tweens never write the same alpha. The turn is
    // then skipped, not passed to another star.
    if (!star.rect || star.tween.IsActive()) continue;
    auto* image = star.rect->gameObject().GetComponent<engine::Image>();
    if (!image) continue;
    const float alpha = rng.Range(0.0f, 1.0f);
    const float seconds = rng.Range(0.3f, starChangeDuration);
    star.tween = FadeImage(*image, alpha, seconds)
                     .SetEase(engine::Ease::InOutSine)
                     .SetLoops(rng.Range(1, 3), engine::LoopType::Yoyo);
  }
}

// ---------------------------------------------------------------- alpha swing

void PingpongAlpha::Awake() {
  if (!mImage) mImage = GetComponent<engine::Image>();
}

void PingpongAlpha::Start() {
  started_ = true;
  if (mImage) StartRoutine(Swing());
}

void PingpongAlpha::OnEnable() {
  if (started_ && mImage) StartRoutine(Swing());
}

void PingpongAlpha::OnDisable() {
  // The image may sit on another object, so the tween is killed there and not on this one.
  if (mImage) engine::tweens::Kill(mImage->gameObject());
}

engine::Routine PingpongAlpha::Swing() {
  for (bool forth = true;; forth = !forth) {
    if (!mImage) co_return;
    // Setting the start outright keeps one leg from inheriting what the last left. With the
    // defaults the legs run 1 to 0.4, then 0.4 to 1; a new routine begins at `from` again.
    mImage->color.a = forth ? from : to;
    FadeImage(*mImage, forth ? to : from, duration).SetEase(easeType);
    co_await engine::WaitSeconds(duration);
  }
}

// ---------------------------------------------------------------- position swing

void PingpongPosition::SetFrom_CurrentLocalPosition() { from = transform().localPosition().xy(); }
void PingpongPosition::SetTo_CurrentLocalPosition() { to = transform().localPosition().xy(); }
// Puts z at 0, whereas the swing keeps the z the object has.
void PingpongPosition::SetLocalPosition_From() { transform().SetLocalPosition({from.x, from.y, 0}); }
void PingpongPosition::SetLocalPosition_To() { transform().SetLocalPosition({to.x, to.y, 0}); }

void PingpongPosition::Start() {
  started_ = true;
  StartRoutine(Swing());
}

void PingpongPosition::OnEnable() {
  if (started_) StartRoutine(Swing());
}

void PingpongPosition::OnDisable() { engine::tweens::Kill(gameObject()); }

void PingpongPosition::MoveTo(Vec2 target) {
  engine::Transform& t = transform();
  if (isLocal)
    engine::tweens::MoveLocal(t, {target.x, target.y, t.localPosition().z}, duration).SetEase(easeType);
  else
    engine::tweens::Move(t, {target.x, target.y, t.position().z}, duration).SetEase(easeType);
}

engine::Routine PingpongPosition::Swing() {
  for (bool forth = true;; forth = !forth) {
    const Vec2 start = forth ? from : to;
    engine::Transform& t = transform();
    if (isLocal)
      t.SetLocalPosition({start.x, start.y, t.localPosition().z});
    else
      t.SetPosition({start.x, start.y, t.position().z});
    MoveTo(forth ? to : from);
    co_await engine::WaitSeconds(duration);
  }
}

// ---------------------------------------------------------------- self-hiding

void OffTimer::Start() {
  started_ = true;
  StartRoutine(HideLater());
}

void OffTimer::OnEnable() {
  if (started_) StartRoutine(HideLater());
}

engine::Routine OffTimer::HideLater() {
  co_await engine::WaitSeconds(activeFalseTime);
  gameObject().SetActive(false);
}

}  // namespace cloudhop
