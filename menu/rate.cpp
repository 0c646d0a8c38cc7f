/*
 * Asks for a rating in three stages. RateController decides at its start whether the prompt shows:
 * the first run just leaves a mark, and later ones show it unless PP_NoShow is set. RateFunctions
 * turns the prompt's buttons into tap events and stored choices, and sends a yes through the
 * parental gate. RateNativo then requests and launches the review, falling back to the store page
 * when either step fails.
 */
#include "menu/rate.h"

#include <optional>

#include "menu/main_menu_manager.h"
#include "menu/menu_shell.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/services/device.h"
#include "platform/services/main_thread.h"

namespace cloudhop {
namespace {

template <class T>
engine::Handle<T>& SlotOf() {
  // One slot per type, so RateNativo and RateController each have their own; being a handle, it
  // does not own the object.
  static engine::Handle<T> slot;
  return slot;
}

class PlatformReviewService final : public ReviewService {
 public:
  explicit PlatformReviewService(engine::Engine& engine) : engine_(engine) {}

  void RequestReviewFlow(std::function<void(bool)> done) override {
    auto* answers = engine_.FindSystem<engine::ServiceAnswerSystem>();
    if (!answers) {
      // The refusal must still be reported: RequestReview waits for an answer with no time limit.
      done(false);
      return;
    }
    engine::RequestReviewFlow(answers->inbox(), [done = std::move(done)](const engine::ReviewAnswer& answer) {
      if (!answer.ok) engine::Log::Info("review flow: " + answer.error);
      done(answer.ok);
    });
  }
  // Reached only after a flow was granted, which the desktop never does.
  void LaunchReviewFlow(std::function<void(bool)> done) override { done(false); }

 private:
  engine::Engine& engine_;
};

void SetNoShow() {
  engine::Prefs::SetInt(MainMenuManager::PP_RateNoShow, 1);
  engine::Prefs::Save();
}

}  // namespace

std::unique_ptr<ReviewService> MakePlatformReviewService(engine::Engine& engine) {
  return std::make_unique<PlatformReviewService>(engine);
}

// ---- RateNativo ----

RateNativo* RateNativo::Instance() { return SlotOf<RateNativo>().get(); }

void RateNativo::Start() {
  auto& slot = SlotOf<RateNativo>();
  if (slot && slot.get() != this) {
    engine::Destroy(this);  // inert until it goes: it holds no review client
    return;
  }
  slot = this;
  _reviewManager = reviewServiceFactory ? reviewServiceFactory() : MakePlatformReviewService(gameObject().engine());
}

void RateNativo::Rate() {
  if (androidRateRequested) return;  // one review at a time
  if (!_reviewManager) {
    engine::Log::Warning("the review client is not ready yet");
    return;
  }
  StartRoutine(RequestReview());
}

void RateNativo::OnApplicationFocus(bool hasFocus) {
  // Losing focus during a review suggests that something came up in front, so the store page is
  // not opened as well.
  if (!hasFocus) abrirUrl = false;
}

void RateNativo::OpenStorePage() {
  std::string url = androidRateUrl + engine::Device::AppIdentifier();
  if (!url.empty()) engine::Device::OpenLink(url);
}

engine::Routine RateNativo::RequestReview() {
  // Each way out of this routine clears it again; left set, it would make Rate refuse from then
  // on.
  androidRateRequested = true;
  abrirUrl = true;
  // The answers land in members: a waiting condition must capture nothing that
  // needs destroying (a shared capture in the awaited temporary is released twice).
  engine::Handle<RateNativo> self(this);
  // Emptied before the request, because the service may answer within the call; emptied
  // afterwards, that answer would be lost and the wait would never end.
  granted_.reset();
  _reviewManager->RequestReviewFlow([self](bool ok) {
    if (self) self->granted_ = ok;
  });
  co_await engine::WaitUntil([this] { return granted_.has_value(); });
  if (!*granted_) {
    OpenStorePage();
    androidRateRequested = false;
    co_return;
  }
  co_await engine::NextFrame();
  launched_.reset();
  _reviewManager->LaunchReviewFlow([self](bool ok) {
    if (self) self->launched_ = ok;
  });
  co_await engine::WaitUntil([this] { return launched_.has_value(); });
  if (!*launched_) {
    OpenStorePage();
    androidRateRequested = false;
    co_return;
  }
  // Success does not say whether a window appeared, so a loss of focus gets a quarter of a second
  // to clear abrirUrl; if none comes, the store page opens.
  co_await engine::WaitSeconds(0.25f);
  if (abrirUrl) OpenStorePage();
  androidRateRequested = false;
}

// ---- RateFunctions ----

void RateFunctions::Start() { menu_shell::LogScreenView("rate_popup"); }

void RateFunctions::OnEnable() {
  // The back key counts as a no and is logged as one.
  backKey_ = menu_shell::BackButtonPressed().Add([this] { CloseRate(); }, this);
}

void RateFunctions::OnDisable() { menu_shell::BackButtonPressed().Remove(backKey_); }

void RateFunctions::Hide() { gameObject().SetActive(false); }

void RateFunctions::OpenRate() {
  menu_shell::LogButtonTap("rate_yes_button", "rate_popup");
  // Only a grown-up past the gate has rated: a child's tap alone keeps the prompt for later runs.
  if (parentalGate)
    parentalGate->RequestPassage([] {
      // May run long after the prompt is hidden, so it captures nothing of it; if the gate closes
      // without a valid year, nothing is stored.
      SetNoShow();
      if (RateNativo* rate = RateNativo::Instance()) rate->Rate();
    });
  else
    engine::Log::Warning("no parental gate: the review is not started");
  Hide();
}

void RateFunctions::CloseRate() {
  menu_shell::LogButtonTap("rate_no_button", "rate_popup");
  Hide();
}

void RateFunctions::DontShowAgainRate() {
  menu_shell::LogButtonTap("dont_show_button", "rate_popup");
  SetNoShow();
  Hide();
}

// ---- RateController ----

RateController* RateController::Instance() { return SlotOf<RateController>().get(); }

void RateController::Awake() {
  auto& slot = SlotOf<RateController>();
  if (slot && slot.get() != this) {
    // Takes the whole object, where RateNativo removes just its component.
    engine::Destroy(&gameObject());
    return;
  }
  slot = this;
}

void RateController::Start() {
  if (Instance() != this) return;  // a second one, on its way out
  int tried = engine::Prefs::GetInt(PP_RateTriedShow, 0);
  if (tried == 0) {
    engine::Prefs::SetInt(PP_RateTriedShow, 1);
    engine::Prefs::Save();
  } else if (tried == 1 && engine::Prefs::GetInt(PP_NoShow, 0) == 0) {
    ShowRate();
  }
}

void RateController::ShowRate() {
  if (rateFunctions)
    rateFunctions->gameObject().SetActive(true);
  else
    engine::Log::Warning("RateController has no prompt to show");
}

void RateController::DoNotShow() { SetNoShow(); }

}  // namespace cloudhop
