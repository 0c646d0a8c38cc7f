#include "app/minigames.h"

#include "app/back_button.h"
#include "app/scene_names.h"
#include "app/scenes.h"
#include "app/session.h"
#include "games/labyrinth/labyrinth_scene.h"
#include "games/labyrinth/lb_shell.h"
#include "games/pairs_of_cards/pairs_of_cards_scene.h"
#include "games/pairs_of_cards/pc_shell.h"
#include "games/piano/piano_scene.h"
#include "games/piano/piano_shell.h"
#include "menu/main_menu_scene.h"
#include "platform/services/ads.h"

namespace cloudhop {
namespace {

void WithAds(void (engine::Ads::*call)()) {
  if (engine::Ads* ads = engine::Advertising::Instance()) (ads->*call)();
}

void FillHooks(MinigameShellHooks& hooks) {
  hooks.homeButtonEvent = [] {
    if (CloudhopGameManager* session = CloudhopGameManager::Instance()) session->HomeButtonEvent();
  };
  hooks.backButtonPressed = &BackButtonManager::OnBackButtonPressed();
  hooks.removeBanner = [] { WithAds(&engine::Ads::RemoveBanner); };
  hooks.showInterstitial = [] { WithAds(&engine::Ads::ShowInterstitial); };
  hooks.showBanner = [] { WithAds(&engine::Ads::ShowBanner); };
  hooks.hideBanner = [] { WithAds(&engine::Ads::HideBanner); };
}

}  // namespace

void RegisterMinigameScenes(engine::Engine& engine, const ShellContent& content) {
  FillHooks(LabyrinthShell());
  FillHooks(PairsShell());
  FillHooks(PianoShell());
  RegisterShellScene(engine, kMainMenuScene, content, [&engine](engine::Scene&) { BuildMainMenuScene(engine); });
  RegisterShellScene(engine, "Laberinto", content, [&engine](engine::Scene&) { BuildLabyrinthScene(engine); });
  RegisterShellScene(engine, "PairsOfCards", content, [&engine](engine::Scene&) { BuildPairsOfCardsScene(engine); });
  RegisterShellScene(engine, "Piano", content, [&engine](engine::Scene&) { BuildPianoScene(engine); });
}

}  // namespace cloudhop
