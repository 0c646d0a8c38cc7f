#pragma once
// What every minigame asks of the shell, as intents: go home, the advertising
// calls, the back key, its stored level and its first-time flags. The shell
// fills the link once at start-up (a test may too). Unset parts fall back: the
// home tap is not reported, advertising only logs, and without a back-key
// notification the back-key behaviour watches the Escape key itself.
#include <functional>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/notification.h"

namespace cloudhop::minigame {

struct ShellLink {
  std::function<void()> homeButtonEvent;                // the session's "button_tap" of "home_button"
  engine::Notification<>* backButtonPressed = nullptr;  // not owned; lives for the whole run
  std::function<void()> showBanner, hideBanner, removeBanner, showInterstitial;
};

ShellLink& Shell();

void ShowBanner();
void HideBanner();
void RemoveBanner();
void ShowInterstitial();

// The way home at once, without a fade: the home tap, the music fading out,
// `click` (when given), the banner removed and an interstitial asked for, then
// the menu loaded (a warning instead when it is not registered).
void GoHome(engine::Engine& engine, const engine::AudioClipPtr& click = nullptr);

// Calls onBack on every press of the back key while its object is active and
// it is enabled. The subscription is its own: it goes when it is disabled.
class BackKey : public engine::Behaviour {
 public:
  explicit BackKey(std::function<void()> onBack) : onBack_(std::move(onBack)) {}

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::function<void()> onBack_;
  engine::Subscription subscription_;
};

// A game's stored level lives under "game<id>" (0 when none).
std::string LevelKey(int gameId);
int LoadLevel(int gameId);
// Stores and commits, so a won level survives a crash.
void SaveLevel(int gameId, int level);

// A game's level record, for the class its rules name (LB_StaticInfo, ...):
// the level read last, and reads and writes under "game<Id>".
template <int Id>
struct LevelRecord {
  static inline int targetLevel = 0;

  static std::string LevelKey() { return minigame::LevelKey(Id); }
  // Reads the stored level (0 when none) into targetLevel and returns it.
  static int LoadLvlNum() { return targetLevel = LoadLevel(Id); }
  static void SaveLevel(int level) { minigame::SaveLevel(Id, level); }
};

// A first-time flag: true until MarkSeen(key) stored 1 under it.
bool IsFirstTime(std::string_view key);
void MarkSeen(std::string_view key);

}  // namespace cloudhop::minigame
