#pragma once
// The game's list of named effect clips, filled by the scene and reached
// through Sounds::Instance(); FeedbackAudios keeps the right/wrong answer
// clips. Clips are shared with the scene.
#include <vector>

#include "services/audio/audio_manager.h"

namespace cloudhop {

enum class SoundEffects {
  click,
  correct,
  wrong,
  selectTile,
  hint,
  win,
  lose,
  fail,
  eraser,
  pencil,
  pencilFall,
  pop,
  flip,
  tick,
  ticking,
  ring,
  closeLine0,
  closeLine1,
  closeLine2,
  cross0,
  cross1,
  cross2,
  cross3,
  cross4,
  correct0,
  correct1,
  correct2,
  correct3,
  correct4,
  correct5,
  correct6,
  token_select,
  token_match,
  token_fail,
  shuffle_tokens,
  woosh,
  Count
};
static_assert(static_cast<int>(SoundEffects::Count) == 36);

struct SoundsSettings {
  std::vector<engine::AudioClipPtr> soundEffects;  // indexed by SoundEffects
};

class Sounds : public ISingleton<Sounds>, public SoundsSettings {
 public:
  Sounds() = default;
  explicit Sounds(SoundsSettings settings) : SoundsSettings(std::move(settings)) {}

  // Plays the effect with PlaySound(clip, 1, true); an effect the list lacks is skipped with a warning.
  void Play(SoundEffects effect);
  // The effect's clip, or nullptr when the list lacks it.
  engine::AudioClipPtr Clip(SoundEffects effect) const;
};

struct FeedbackAudiosSettings {
  std::vector<engine::AudioClipPtr> positiveFeedback;
  std::vector<engine::AudioClipPtr> negativeFeedback;
};

// The last one created is Instance(). Its two operations play nothing by design.
class FeedbackAudios : public engine::Behaviour, public FeedbackAudiosSettings {
 public:
  FeedbackAudios() = default;
  explicit FeedbackAudios(FeedbackAudiosSettings settings) : FeedbackAudiosSettings(std::move(settings)) {}

  static FeedbackAudios* Instance() { return LastCreated<FeedbackAudios>::Get(); }

  void PlayPositiveFeedback() {}
  void PlayNegativeFeedback() {}

  int prevRandPos = -1;
  int prevRandNeg = -1;

 protected:
  void Awake() override { LastCreated<FeedbackAudios>::Set(this); }
};

}  // namespace cloudhop
