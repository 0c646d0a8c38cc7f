#pragma once
// Tweens: values that move over time through a getter/setter pair, and sequences of them.
// Times are in seconds. The engine owns one TweenManager and updates it once per frame;
// a manager owns its tweens, a sequence owns the tweens put into it. Handles (Tween,
// Sequence) are weak: safe to keep after the tween ended or its manager went away, they
// then read as inactive and every call on them does nothing.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace engine {

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

class TweenManager;

enum class LoopType {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every other loop plays backwards
};

enum class PathType { Linear, CatmullRom };

struct PathSettings {
  PathType type = PathType::CatmullRom;
  int samplesPerSegment = 16;  // arc-length table resolution of curved segments
};

template <class T>
using TweenGetter = std::function<T()>;
template <class T>
using TweenSetter = std::function<void(T)>;

// Handle to a tween or a sequence. Set* calls belong right after creation; they chain.
// The start value is read when the tween starts (after its delay), not when it is made.
class Tween {
 public:
  Tween() = default;  // empty: inactive

  // Running or waiting: not finished, not killed, target alive (a nested tween also
  // needs its sequences alive).
  bool IsActive() const;
  bool IsPlaying() const;  // active and not paused

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
  Tween& SetUpdate(bool unscaled);  // true: runs on unscaled time (ignores the time scale)
  // Killed silently (no more setter or callback calls) once token->alive is false;
  // the key groups tweens for TweenManager::KillByTarget.
  Tween& SetTarget(const void* key, LifeTokenPtr token = nullptr);
  Tween& SetRelative(bool relative = true);  // value tweens: the end is an offset from the start
  Tween& From();  // value tweens: jump to the given value when starting, then go back to the current one
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);

  void Pause();
  void Play();
  // Stops the tween; with complete, jumps to its end first and runs its callbacks.
  void Kill(bool complete = false);
  // Jumps to the end (an endless tween: the end of its current loop), runs its callbacks, stops.
  void Complete();

  // On TweenManager::Current(); see TweenManager for the meaning of each.
  static Tween To(TweenGetter<float> get, TweenSetter<float> set, float end, float duration);
  static Tween To(TweenGetter<Vec2> get, TweenSetter<Vec2> set, Vec2 end, float duration);
  static Tween To(TweenGetter<Vec3> get, TweenSetter<Vec3> set, Vec3 end, float duration);
  static Tween To(TweenGetter<Color> get, TweenSetter<Color> set, Color end, float duration);
  static Tween ToAlpha(TweenGetter<Color> get, TweenSetter<Color> set, float endAlpha, float duration);
  static Tween Punch(TweenGetter<float> get, TweenSetter<float> set, float punch, float duration, int vibrato = 10,
                     float elasticity = 1);
  static Tween Punch(TweenGetter<Vec3> get, TweenSetter<Vec3> set, Vec3 punch, float duration, int vibrato = 10,
                     float elasticity = 1);
  static Tween Path(TweenGetter<Vec3> get, TweenSetter<Vec3> set, std::vector<Vec3> points, float duration,
                    PathSettings settings = {});

 protected:
  explicit Tween(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> Lock() const { return core_.lock(); }

 private:
  friend class TweenManager;
  friend class Sequence;
  std::weak_ptr<detail::TweenCore> core_;
};

// Tweens, intervals and callbacks laid out on one timeline. Build it before it starts:
// a tween put into a sequence is driven by the sequence only (its own pause, update
// mode and target key for the manager no longer apply), and must not be endless.
// Callbacks and child starts fire when the playhead passes them going forwards.
// Default ease of a sequence: Linear, applied to its whole timeline.
class Sequence : public Tween {
 public:
  Sequence() = default;
  static Sequence Create();  // on TweenManager::Current()

  Sequence& Append(const Tween& tween);  // at the end
  Sequence& Join(const Tween& tween);    // at the start of the last thing added
  Sequence& Insert(float time, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);  // pushes everything later
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float time, std::function<void()> fn);
  float Duration() const;  // one loop, seconds

 private:
  friend class TweenManager;
  explicit Sequence(std::weak_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
  std::shared_ptr<detail::SequenceCore> LockSequence() const;
  bool Add(double start, std::shared_ptr<detail::TweenCore> child);
};

// Owns and runs tweens. Not thread-safe; one per engine.
class TweenManager {
 public:
  TweenManager() = default;
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  Tween To(TweenGetter<float> get, TweenSetter<float> set, float end, float duration);
  Tween To(TweenGetter<Vec2> get, TweenSetter<Vec2> set, Vec2 end, float duration);
  Tween To(TweenGetter<Vec3> get, TweenSetter<Vec3> set, Vec3 end, float duration);
  Tween To(TweenGetter<Color> get, TweenSetter<Color> set, Color end, float duration);
  // Moves only the alpha; red, green and blue are read fresh on every step.
  Tween ToAlpha(TweenGetter<Color> get, TweenSetter<Color> set, float endAlpha, float duration);
  // A decaying shake around the start value that ends exactly on it. vibrato: swings per
  // second; elasticity 0..1: how far it swings back past the start (0: never).
  Tween Punch(TweenGetter<float> get, TweenSetter<float> set, float punch, float duration, int vibrato = 10,
              float elasticity = 1);
  Tween Punch(TweenGetter<Vec3> get, TweenSetter<Vec3> set, Vec3 punch, float duration, int vibrato = 10,
              float elasticity = 1);
  // From the current value through `points`; the ease runs over the whole path length,
  // so the speed does not jump between segments. Eases beyond 0..1 stop at the ends.
  Tween Path(TweenGetter<Vec3> get, TweenSetter<Vec3> set, std::vector<Vec3> points, float duration,
             PathSettings settings = {});
  Sequence CreateSequence();

  // Once per frame. Tweens made during this call start on the next one.
  void Update(float scaledDt, float unscaledDt);
  // Kills every tween (also inside sequences) whose target key is `key`.
  void KillByTarget(const void* key, bool complete = false);
  void KillAll(bool complete = false);
  int ActiveCount() const;  // top-level tweens and sequences not yet finished

  // The manager the static Tween functions use; set by the engine (tests set their own).
  static TweenManager* Current();
  static void SetCurrent(TweenManager* manager);

 private:
  std::shared_ptr<detail::TweenCore> Add(std::shared_ptr<detail::TweenCore> core);
  void Compact();

  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  bool updating_ = false;
};

}  // namespace engine
