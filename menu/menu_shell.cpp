/*
 * Passes the menu's events to the session manager and hands out the back-key notification. The
 * manager is looked up on each call, so one that appears later is picked up; without one an event
 * is dropped with a warning.
 */
#include "menu/menu_shell.h"

#include <string>

#include "app/back_button.h"
#include "app/session.h"
#include "platform/core/log.h"

namespace cloudhop::menu_shell {
namespace {

// The menu can be opened on its own (a development run): it must still play.
CloudhopGameManager* Session(std::string_view what) {
  CloudhopGameManager* session = CloudhopGameManager::Instance();
  if (!session) engine::Log::Warning("no session manager: " + std::string(what) + " not sent");
  return session;
}

}  // namespace

void LogButtonTap(std::string_view buttonName, std::string_view screenName) {
  if (CloudhopGameManager* session = Session("tap of \"" + std::string(buttonName) + "\""))
    session->LogButtonTap(buttonName, screenName);
}

void LogScreenView(std::string_view screenName) {
  if (CloudhopGameManager* session = Session("screen view \"" + std::string(screenName) + "\""))
    session->LogScreenView(screenName);
}

float SessionTime() {
  // Asked directly, without the helper above, so a missing manager gives 0 and no warning however
  // often this is called.
  CloudhopGameManager* session = CloudhopGameManager::Instance();
  return session ? session->GetSessionTime() : 0;
}

engine::Notification<>& BackButtonPressed() { return BackButtonManager::OnBackButtonPressed(); }

}  // namespace cloudhop::menu_shell
