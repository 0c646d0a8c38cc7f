/*
 * Builds one endless tween sequence that plays the how-to-play demonstration: the hand fades in,
 * the mallet glides away and home, then lunges and sends the disc off. Target positions are read
 * from marker objects while the sequence is built, so the handles must be assigned and the markers
 * placed before Start runs.
 */
#include "games/air_hockey/ah_tutorial.h"

#include "platform/tween/engine_tweens.h"
#include "platform/tween/tween.h"

namespace cloudhop {

namespace {

// A missing object, or one without a rectangle, counts as position (0, 0).
engine::Vec2 AnchoredOf(const engine::Handle<engine::GameObject>& o) {
  const engine::RectTransform* rect = o ? engine::AsRectTransform(&o->transform()) : nullptr;
  return rect ? rect->anchoredPosition() : engine::Vec2{};
}

// The rectangle's anchored position to `to` over `seconds`, in the default ease.
engine::Tween MoveAnchored(engine::GameObject& o, engine::Vec2 to, float seconds) {
  engine::RectTransform* rect = engine::AsRectTransform(&o.transform());
  return engine::Tween::To([rect] { return rect->anchoredPosition(); },
                           [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); }, to, seconds)
      .SetTarget(&o, o.token())
      .SetEase(engine::Ease::OutQuad);
}

}  // namespace

void AirHockey_Tutorial::Start() {
  if (!_MalletHolder || !_DiskHolder || !_handTapIndicatorImage) return;
  const engine::Vec2 home = AnchoredOf(_MalletHolder);
  engine::Image& hand = *_handTapIndicatorImage;
  hand.color = engine::Color(1, 1, 1, 0);
  engine::Sequence loop = engine::Sequence::Create();
  loop.AppendInterval(0.5f)
      .Append(engine::tweens::Colour(
          hand.gameObject(), [&hand] { return hand.color; }, [&hand](engine::Color c) { hand.color = c; },
          engine::Color(194 / 255.0f, 39 / 255.0f, 241 / 255.0f, 129 / 255.0f), 0.3f))
      .AppendInterval(0.1f)
      .Append(MoveAnchored(*_MalletHolder, AnchoredOf(_MalletPosition1), 1.25f))
      .Append(MoveAnchored(*_MalletHolder, home, 1.25f));
  // The strike: the disc flies off half a second in, when the mallet meets it.
  const float strike = loop.Duration();
  // The steps so far last 0.5 + 0.3 + 0.1 + 1.25 + 1.25 = 3.4 seconds, so the disc leaves at 3.9,
  // inside the lunge that ends at 4.15. The pause prepended last delays mallet and disc alike.
  loop.Append(MoveAnchored(*_MalletHolder, AnchoredOf(_MalletPosition2), 0.75f).SetEase(engine::Ease::InOutBack))
      .Insert(strike + 0.5f,
              MoveAnchored(*_DiskHolder, AnchoredOf(_DiskEndPosition), 0.5f).SetEase(engine::Ease::Linear))
      .AppendInterval(0.5f)
      .PrependInterval(0.5f);
  loop.SetLoops(-1).SetTarget(&gameObject(), gameObject().token());
}

}  // namespace cloudhop
