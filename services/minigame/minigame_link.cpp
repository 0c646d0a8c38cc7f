/*
 * Routes requests to the shell's hooks when they are set and to fallbacks otherwise. The
 * advertising calls, GoHome and BackKey share one process-wide link, so changing Shell() affects
 * their later calls. Levels and first-time flags bypass the link and go straight to the
 * preferences, committed on each write.
 */
#include "services/minigame/minigame_link.h"

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "services/audio/audio_manager.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop::minigame {
namespace {

void Ads(const std::function<void()>& hook, const char* what) {
  if (hook)
    hook();
  else
    engine::Log::Info(std::string("ads: ") + what);
}

}  // namespace

ShellLink& Shell() {
  static ShellLink link;
  return link;
}

void ShowBanner() { Ads(Shell().showBanner, "show banner"); }
void HideBanner() { Ads(Shell().hideBanner, "hide banner"); }
void RemoveBanner() { Ads(Shell().removeBanner, "remove banner"); }
void ShowInterstitial() { Ads(Shell().showInterstitial, "show interstitial"); }

void GoHome(engine::Engine& engine, const engine::AudioClipPtr& click) {
  if (Shell().homeButtonEvent) Shell().homeButtonEvent();
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->StopMusic(true);
    if (click) audio->PlaySound(click, 1, true);
  }
  RemoveBanner();
  ShowInterstitial();
  const std::string menu(kMainMenuScene);
  if (engine.HasScene(menu))
    engine.LoadScene(menu);
  else
    engine::Log::Warning("no scene \"" + menu + "\" to go home to");
}

// The link is read at the moment of enabling, so the notification must be set before that for the
// subscription to be made.
void BackKey::OnEnable() {
  if (engine::Notification<>* back = Shell().backButtonPressed) subscription_ = back->Subscribe([this] { onBack_(); });
}

void BackKey::OnDisable() { subscription_.Reset(); }

void BackKey::Update() {
  // Escape is watched only without a notification, or one press could call onBack_ twice.
  if (!Shell().backButtonPressed && engine::Input::GetKeyDown(engine::Key::Escape)) onBack_();
}

std::string LevelKey(int gameId) { return "game" + std::to_string(gameId); }

int LoadLevel(int gameId) { return engine::Prefs::GetInt(LevelKey(gameId), 0); }

void SaveLevel(int gameId, int level) {
  engine::Prefs::SetInt(LevelKey(gameId), level);
  engine::Prefs::Save();
}

// A missing key reads as 0, so a key never stored and a stored 0 both count as the first time.
bool IsFirstTime(std::string_view key) { return engine::Prefs::GetInt(key, 0) == 0; }

void MarkSeen(std::string_view key) {
  engine::Prefs::SetInt(key, 1);
  engine::Prefs::Save();
}

}  // namespace cloudhop::minigame
