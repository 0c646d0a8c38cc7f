/*
 * Connects the minigames to the app through a link of callbacks, then registers the main menu and
 * one scene per table row. Session and advertising are looked up at each call, so linking can come
 * before either exists.
 */
#include "app/minigames.h"

#include "app/back_button.h"
#include "app/scenes.h"
#include "app/session.h"
#include "menu/main_menu_scene.h"
#include "platform/services/ads.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {
namespace {

// Takes the method as a pointer so that the null test stands in one place: with no advertising
// installed, the request is dropped.
void WithAds(void (engine::Ads::*call)()) {
  if (engine::Ads* ads = engine::Advertising::Instance()) (ads->*call)();
}

void LinkMinigames() {
  minigame::ShellLink& link = minigame::Shell();
  link.homeButtonEvent = [] {
    if (CloudhopGameManager* session = CloudhopGameManager::Instance()) session->HomeButtonEvent();
  };
  link.backButtonPressed = &BackButtonManager::OnBackButtonPressed();
  link.removeBanner = [] { WithAds(&engine::Ads::RemoveBanner); };
  link.showInterstitial = [] { WithAds(&engine::Ads::ShowInterstitial); };
  link.showBanner = [] { WithAds(&engine::Ads::ShowBanner); };
  link.hideBanner = [] { WithAds(&engine::Ads::HideBanner); };
}

}  // namespace

void RegisterMinigameScenes(engine::Engine& engine, const ShellContent& content) {
  LinkMinigames();
  minigame::InstallRows(kMinigames);
  RegisterShellScene(engine, kMainMenuScene, content, [&engine](engine::Scene&) { BuildMainMenuScene(engine); });
  // The builders keep a reference to the row after this loop ends. That holds because kMinigames
  // has static storage; a by-value loop variable would dangle.
  for (const MinigameRow& row : kMinigames) {
    if (row.build)
      RegisterShellScene(engine, row.scene, content, [&engine, &row](engine::Scene&) { row.build(engine, row); });
    else
      RegisterShellScene(engine, row.scene, content,
                         [&engine, &row](engine::Scene&) { BuildPlaceholderGame(engine, row); });
  }
}

}  // namespace cloudhop
