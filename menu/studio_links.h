#pragma once
// Pimola's addresses: the links the settings panel and the parents' area
// open. Every one of them leaves the game, so each is opened only after the
// parental gate (parental_controller.h).
#include <string>

namespace cloudhop {

struct StudioLinks {
  std::string URL_TIKTOK = "https://www.tiktok.com/@pimola";
  std::string URL_TWITTER = "https://twitter.com/pimola";
  std::string URL_FACEBOOK = "https://www.facebook.com/pimola";
  std::string URL_INSTAGRAM = "https://www.instagram.com/pimola";
  std::string URL_PIMOLA = "https://www.pimola.com";
  std::string URL_MORE_Android = "https://play.google.com/store/apps/developer?id=Pimola";
  std::string URL_PRIVACY = "https://www.pimola.com/privacy";
  // A game's store page: this followed by the application's identifier. The
  // web form, since the desktop opens only http(s) links.
  std::string storePageUrl = "https://play.google.com/store/apps/details?id=";
};

}  // namespace cloudhop
