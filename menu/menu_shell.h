#pragma once
// What the menu's screens need from the application shell, in one place: the
// session manager's tap and screen-view events and its session time, and the
// global back-key notification.
#include <string_view>

#include "platform/core/notification.h"

namespace cloudhop::menu_shell {

// "button_tap" with "button_name" and "button_screen_name".
void LogButtonTap(std::string_view buttonName, std::string_view screenName);
// "screen_view" with "screen_name".
void LogScreenView(std::string_view screenName);
// Seconds since the session manager's first frame; 0 when there is none.
float SessionTime();
// Called on every press of the back key; screens add a handler while shown.
engine::Notification<>& BackButtonPressed();

}  // namespace cloudhop::menu_shell
