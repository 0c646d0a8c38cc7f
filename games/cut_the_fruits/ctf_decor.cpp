/*
 * Runs three independent decorations, each started by its own behaviour. The fruit generator is a
 * timed routine that makes copies and later removes them together. The zone fitter remembers its
 * starting size and refits when the screen size changes. The tutorial builds one looping sequence
 * from the positions its pieces have at Start.
 */
#include "games/cut_the_fruits/ctf_decor.h"

#include "games/cut_the_fruits/ctf_rules.h"
#include "platform/physics/physics.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace cloudhop {

using engine::Vec2;

// ---- the opening's fruits ----

void CutTheFruits_IntroFakeFruitsGenerator::Start() { StartRoutine(Generate()); }

engine::Routine CutTheFruits_IntroFakeFruitsGenerator::Generate() {
  const float end = engine::Time::time() + _generationDuration;
  auto* own = engine::AsRectTransform(&transform());
  // Half the width of this object's own rect, or 0 without one; CTFFakeFruitX gets it with the
  // previous x to choose the next.
  const float m = own ? own->rect().width / 2 : 0;
  float lastX = 0;
  int i = 0;
  // The time is checked before each copy, so with the default 4 s and waits of 0.2 to 0.4 s
  // roughly 10 to 20 are made. The empty check also keeps the modulo below from dividing by zero.
  while (engine::Time::time() < end && fakeFruit && !_sprites.empty()) {
    engine::GameObject* copy = gameObject().engine().Instantiate(fakeFruit, &gameObject());
    lastX = CTFFakeFruitX(gameObject().engine().random(), m, lastX);
    if (auto* rect = engine::AsRectTransform(&copy->transform())) rect->SetAnchoredPosition({lastX, 0});
    if (auto* image = copy->GetComponent<engine::Image>())
      image->SetTexture(_sprites[static_cast<size_t>(i) % _sprites.size()]);
    const float s = engine::Random::Range(_minFruitScale, _maxFruitScale);
    copy->transform().SetLocalScale({s, s, 1});
    if (auto* body = copy->GetComponent<engine::Rigidbody2D>())
      body->AddTorque(engine::Random::Range(-_rotationRange, _rotationRange));
    copies_.emplace_back(copy);
    ++i;
    ++made;
    co_await engine::WaitSeconds(engine::Random::Range(_minIntervalBetweenFruits, _maxIntervalBetweenFruits));
  }
  // Gives the last copies two more seconds on screen before all are destroyed at once.
  co_await engine::WaitSeconds(2);
  for (const auto& copy : copies_)
    if (copy) engine::Destroy(copy.get());
  copies_.clear();
}

// ---- the objective zone ----

void CutTheFruits_ObjectiveZoneFitter::Start() {
  auto* rect = engine::AsRectTransform(&transform());
  if (!rect) return;
  // FitRect starts from these stored values and not from the current rect, so repeated fits do not
  // add up.
  _originalZoneSize = rect->sizeDelta();
  _originalHeight = rect->rect().height;
}

void CutTheFruits_ObjectiveZoneFitter::LateUpdate() {
  const Vec2 screen = engine::UiScreenSize();
  if (screen.x == _lastScreenSize.x && screen.y == _lastScreenSize.y) return;
  // Twice: the safe area's own fitter may only follow the new screen within this pass.
  FitRect();
  FitRect();
}

void CutTheFruits_ObjectiveZoneFitter::FitRect() {
  // Recorded before the fit, so a direct call also counts and LateUpdate skips that screen size.
  _lastScreenSize = engine::UiScreenSize();
  auto* rect = engine::AsRectTransform(&transform());
  if (!rect) return;
  // Without a safe area the top anchor is taken as 1, the full height of the parent.
  const float safeTop = _safeArea ? _safeArea->anchorMax().y : 1;
  const CTF_ZoneFit fit = CTFFitZone(_originalZoneSize, _originalHeight, _maxHeight, safeTop);
  rect->SetSizeDelta(fit.sizeOffset);
  // Applied after the size, because setting the size moves the edges and would undo this one.
  if (fit.topOffset) rect->SetOffsetMax({rect->offsetMax().x, *fit.topOffset});
}

// ---- the how-to-play animation ----

void CutTheFruits_Tutorial::Start() {
  engine::Image* indicator = _handTapIndicatorImage.get();
  if (indicator) indicator->color = {0, 0, 0, 0};
  if (!indicator || !_handHolder || !_pinneapleTopPart || !_pinneapleBottomPart) return;
  const Vec2 handFrom = _handHolder->anchoredPosition();
  const Vec2 topFrom = _pinneapleTopPart->anchoredPosition();
  const Vec2 bottomFrom = _pinneapleBottomPart->anchoredPosition();
  // Each move runs a factor from 0 to 1 between two fixed ends, so every loop starts from the same
  // place whatever the piece's current position. The handle is tested on each step in case the
  // piece is gone.
  auto move = [this](engine::Handle<engine::RectTransform> rect, Vec2 from, Vec2 to, float seconds) {
    return engine::tweens::Float(
               gameObject(), [] { return 0.0f; },
               [rect, from, to](float k) {
                 if (rect) rect->SetAnchoredPosition(Vec2::Lerp(from, to, k));
               },
               1, seconds)
        .SetEase(engine::Ease::OutQuad);
  };
  engine::Handle<engine::Image> image = indicator;
  const engine::Color lit{194 / 255.0f, 39 / 255.0f, 241 / 255.0f, 129 / 255.0f};
  // The tap mark is cleared at 1 s and fades in from 1.25 to 1.5 s. The hand moves from 1.75 to
  // 3.25 s, and the halves part from 2.25 to 3 s. The appended pause is 4 - 3.25 = 0.75 s, so 3.25
  // must follow the end of the hand's move if these times change.
  engine::Sequence::Create()
      .InsertCallback(1.0f,
                      [image] {
                        if (image) image->color = {0, 0, 0, 0};
                      })
      .Insert(1.25f, engine::tweens::Colour(
                         gameObject(),
                         [] {
                           return engine::Color{0, 0, 0, 0};
                         },
                         [image](engine::Color c) {
                           if (image) image->color = c;
                         },
                         lit, 0.25f)
                         .SetEase(engine::Ease::OutQuad))
      .Insert(1.75f, move(_handHolder, handFrom, kHandEnd, 1.5f))
      .Insert(2.25f, move(_pinneapleTopPart, topFrom, topFrom + Vec2{0, 100}, 0.75f))
      .Insert(2.25f, move(_pinneapleBottomPart, bottomFrom, bottomFrom - Vec2{0, 100}, 0.75f))
      .AppendInterval(kLoopSeconds - 3.25f)
      .SetLoops(-1)
      .SetTarget(&gameObject(), gameObject().token());
}

}  // namespace cloudhop
