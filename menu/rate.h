#pragma once
// The rating prompt. RateFunctions are its three buttons; RateNativo runs the
// store's in-app review and opens the game's store page when no review took
// the screen; RateController is a simpler trigger that scenes may carry.
// The review leaves the game, so the yes button asks the parental gate first.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "menu/parental_controller.h"
#include "platform/core/engine.h"

namespace cloudhop {

// The store's review facility: request a flow, then launch it; each step
// answers on the main thread, true for success.
class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual void RequestReviewFlow(std::function<void(bool ok)> done) = 0;
  virtual void LaunchReviewFlow(std::function<void(bool ok)> done) = 0;
};

// The platform's review flow (the desktop has none: it always answers with an error).
std::unique_ptr<ReviewService> MakePlatformReviewService(engine::Engine& engine);

struct RateNativoSettings {
  // A store page's address, followed by the application's identifier.
  std::string androidRateUrl = "https://play.google.com/store/apps/details?id=";
  // Makes the review client before the first frame; empty: the platform's.
  std::function<std::unique_ptr<ReviewService>()> reviewServiceFactory;
};

class RateNativo : public engine::Behaviour, public RateNativoSettings {
 public:
  RateNativo() = default;
  explicit RateNativo(RateNativoSettings settings) : RateNativoSettings(std::move(settings)) {}

  static RateNativo* Instance();

  bool androidRateRequested = false;
  bool abrirUrl = false;  // the store page is still to be opened when the request ends

  // Starts the review request.
  void Rate();
  // The application gained or lost the screen (a review dialog or another application took it).
  void OnApplicationFocus(bool hasFocus);

 protected:
  void Start() override;

 private:
  engine::Routine RequestReview();
  void OpenStorePage();

  std::unique_ptr<ReviewService> _reviewManager;
  std::optional<bool> granted_, launched_;  // the review service's answers
};

struct RateFunctionsSettings {
  // Where the yes button's review waits for a grown-up.
  engine::Handle<ParentalController> parentalGate;
};

// On the prompt's object; the buttons are bound to its three operations.
class RateFunctions : public engine::Behaviour, public RateFunctionsSettings {
 public:
  RateFunctions() = default;
  explicit RateFunctions(RateFunctionsSettings settings) : RateFunctionsSettings(std::move(settings)) {}

  void OpenRate();
  void CloseRate();
  void DontShowAgainRate();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Hide();
  engine::Notification<>::Id backKey_ = 0;
};

struct RateControllerSettings {
  engine::Handle<RateFunctions> rateFunctions;
};

class RateController : public engine::Behaviour, public RateControllerSettings {
 public:
  static constexpr std::string_view PP_RateTriedShow = "PP_TRIEDSHOW";
  static constexpr std::string_view PP_NoShow = "PP_NoShow";

  RateController() = default;
  explicit RateController(RateControllerSettings settings) : RateControllerSettings(std::move(settings)) {}

  static RateController* Instance();

  void ShowRate();
  void DoNotShow();

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace cloudhop
