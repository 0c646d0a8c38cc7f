#pragma once
// Advertising, in its least form: this is a children's game, so no
// third-party ad or tracking code runs. The calls the game makes are kept
// (they are points in its flows) and only log a line and count.
#include <string_view>

namespace engine {

class Ads {
 public:
  virtual ~Ads() = default;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void RemoveBanner() = 0;
  virtual void ShowInterstitial() = 0;
};

struct AdCounts {
  int showBanner = 0, hideBanner = 0, removeBanner = 0, showInterstitial = 0;
  bool operator==(const AdCounts&) const = default;
};

class LoggingAds final : public Ads {
 public:
  void ShowBanner() override { Note(counts_.showBanner, "show banner"); }
  void HideBanner() override { Note(counts_.hideBanner, "hide banner"); }
  void RemoveBanner() override { Note(counts_.removeBanner, "remove banner"); }
  void ShowInterstitial() override { Note(counts_.showInterstitial, "show interstitial"); }
  const AdCounts& counts() const { return counts_; }

 private:
  void Note(int& count, std::string_view what);
  AdCounts counts_;
};

// The advertising the game talks to; nullptr until the app sets one (callers
// that may run without it test first). `Use` does not take ownership.
namespace Advertising {
void Use(Ads* ads);
Ads* Instance();
}  // namespace Advertising

}  // namespace engine
