/*
 * Moves an object along a path with one tween it keeps, so that restarting or stopping acts on
 * that tween alone. Awake records the start, which Restart returns to before building a new tween.
 */
#include "services/behaviours/path_animation.h"

#include "platform/core/log.h"

namespace cloudhop {

void PathAnimation::Awake() { start_ = transform().localPosition(); }

void PathAnimation::Start() {
  if (autoPlay) Play();
}

void PathAnimation::Restart() {
  tween_.Kill();
  engine::Transform& t = transform();
  t.SetLocalPosition(start_);
  // With no points the object just stands at its start and no tween is made.
  if (points.empty()) return;
  tween_ = engine::Tween::Path([&t] { return t.localPosition(); }, [&t](engine::Vec3 p) { t.SetLocalPosition(p); },
                               points, duration, {.type = pathType})
               .SetEase(ease)
               .SetTarget(&gameObject(), gameObject().token());
}

void PathAnimation::Play() {
  if (!isPlaying()) Restart();
}

void PathAnimation::Stop() { tween_.Kill(); }

void PlayDoPathOnEnable::OnEnable() {
  if (auto* path = GetComponent<PathAnimation>()) {
    path->Restart();
  } else {
    engine::Log::Warning("PlayDoPathOnEnable on \"" + gameObject().name() + "\" has no path animation");
  }
}

}  // namespace cloudhop
