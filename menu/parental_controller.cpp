/*
 * Runs the gate as a small state machine: showing it clears the entry, each digit leads to
 * CheckSolution, and that accepts, rejects or waits for more. decided_ locks the keypad from the
 * verdict until the next showing, and isAdult lasts until the gate is hidden. An action waiting in
 * pending_ runs on acceptance and is dropped on hiding. Closing triggers the animation and then a
 * delayed Disable, so the cleanup sits in OnDisable. A separate component fits a panel's anchors
 * to the safe area.
 */
#include "menu/parental_controller.h"

#include <cassert>
#include <charconv>
#include <chrono>
#include <ctime>

#include "menu/menu_shell.h"
#include "platform/core/log.h"
#include "platform/services/device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace cloudhop {

int DeviceCalendarYear() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

namespace {

constexpr std::string_view kEmptyEntry = "_ _ _ _";
constexpr float kCloseDelay = 0.2f;

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

// ---- ParentalController ----

void ParentalController::Start() { ResetLayoutPosition(); }

void ParentalController::OnEnable() {
  ClearSolution();
  ResetLayoutPosition();
  // isAdult is false here after a normal hide, so the keypad shows; set before showing, it opens
  // the parents' area directly.
  if (numeros) numeros->SetActive(!isAdult);
  if (info) info->SetActive(isAdult);
  StartRoutine(Reenable());
  backKey_ = menu_shell::BackButtonPressed().Add([this] { CloseFromBackground(); }, this);
}

void ParentalController::OnDisable() {
  // A close still pending would hide the next showing.
  CancelInvokes();
  isAdult = false;
  pending_ = nullptr;
  menu_shell::BackButtonPressed().Remove(backKey_);
}

void ParentalController::ClearSolution() {
  decided_ = false;
  if (solution) solution->text = std::string(kEmptyEntry);
}

void ParentalController::ResetLayoutPosition() {
  if (!hlg) return;
  hlg->rectTransform().SetAnchoredPosition({0, 0});
}

void ParentalController::PutChar(int i) {
  assert(i >= 0 && i <= 9 && "the keypad types digits");
  if (i < 0 || i > 9 || decided_ || !solution) return;
  std::string& text = solution->text;
  char digit = static_cast<char>('0' + i);
  // The first free slot takes the digit: "_ _ _ _" becomes "1 _ _ _", then "1 9 _ _". A label
  // without slots grows at its end instead.
  size_t slot = text.find('_');
  if (slot == std::string::npos)
    text += digit;
  else
    text[slot] = digit;
  CheckSolution();
}

void ParentalController::DeleteChar() {
  if (decided_ || !solution) return;
  std::string& text = solution->text;
  // Searching from the end skips the blanks: "1 9 _ _" goes back to "1 _ _ _".
  const size_t last = text.find_last_of("0123456789");
  if (last != std::string::npos) text[last] = '_';
}

int ParentalController::Year() const { return currentYear ? currentYear() : DeviceCalendarYear(); }

void ParentalController::CheckSolution() {
  if (!solution) return;
  std::string s = WithoutSpaces(solution->text);
  if (s.find('_') != std::string::npos) return;
  int year = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), year);
  bool readable = !s.empty() && error == std::errc() && end == s.data() + s.size();
  // Calendar years only, so the birthday does not count: with the default limits, in 2025 the
  // entry 2007 gives 18 and passes, while 2020 gives 5 and is rejected.
  int age = Year() - year;
  if (readable && age >= minimumAge && age <= maximumAge) {
    Accept();
  } else if (s.size() > 3) {
    // Locked before Reject, so keys pressed during the shake and the closing change nothing.
    decided_ = true;
    Reject();
  }
}

void ParentalController::Reject() {
  // The panel shakes first, so the grown-up sees that the year was wrong before it goes.
  if (_animNumeros && _animNumeros->HasParameter(kShakeTrigger)) {
    _animNumeros->SetTrigger(kShakeTrigger);
    // CloseNumeros adds its own delay, so the gate hides about 0.65 s after the wrong year.
    Invoke([this] { CloseNumeros(); }, kShakeSeconds);
    return;
  }
  CloseNumeros();
}

void ParentalController::Accept() {
  decided_ = true;
  isAdult = true;
  if (_animNumeros) _animNumeros->SetTrigger(kCloseTrigger);
  if (info) info->SetActive(true);
  menu_shell::LogScreenView("parental");
  StartRoutine(Reenable());
  // Taken out of the member before the call: the action may hide the gate, and OnDisable clears
  // pending_, which would destroy the function while it runs.
  if (auto action = std::exchange(pending_, nullptr)) action();
}

void ParentalController::CloseNumeros() {
  if (_animNumeros) _animNumeros->SetTrigger(kCloseTrigger);
  Invoke([this] { Disable(); }, kCloseDelay);
}

void ParentalController::CloseInfo() {
  if (_animInfo) _animInfo->SetTrigger(kCloseTrigger);
  Invoke([this] { Disable(); }, kCloseDelay);
}

void ParentalController::CloseFromBackground() {
  if (info && info->activeSelf())
    CloseInfo();
  else
    CloseNumeros();
}

void ParentalController::Disable() { gameObject().SetActive(false); }

void ParentalController::RequestPassage(std::function<void()> action) {
  if (gameObject().activeSelf() && isAdult) {
    if (action) action();
    return;
  }
  // Showing the gate leaves pending_ alone; a second request while the keypad is open replaces the
  // waiting action.
  gameObject().SetActive(true);
  pending_ = std::move(action);
}

void ParentalController::RequestLink(std::string url) {
  RequestPassage([url = std::move(url)] { engine::Device::OpenLink(url); });
}

// Leaves the layout group off from the end of one frame to the end of the next. Both OnEnable and
// Accept start it, since either can bring up the parents' area. The handle is tested again after
// the waits because the object may have gone meanwhile.
engine::Routine ParentalController::Reenable() {
  co_await engine::EndOfFrame();
  if (hlg) hlg->SetEnabled(false);
  co_await engine::NextFrame();
  co_await engine::EndOfFrame();
  if (hlg) hlg->SetEnabled(true);
}

void ParentalController::RateApp() { engine::Device::OpenLink(links.storePageUrl + engine::Device::AppIdentifier()); }
void ParentalController::MoreGames() { engine::Device::OpenLink(links.URL_MORE_Android); }
void ParentalController::OpenTwitter() { engine::Device::OpenLink(links.URL_TWITTER); }
void ParentalController::OpenInstagram() { engine::Device::OpenLink(links.URL_INSTAGRAM); }
void ParentalController::OpenFacebook() { engine::Device::OpenLink(links.URL_FACEBOOK); }
void ParentalController::OpenTiktok() { engine::Device::OpenLink(links.URL_TIKTOK); }
void ParentalController::OpenPimola() { engine::Device::OpenLink(links.URL_PIMOLA); }
void ParentalController::OpenPrivacy() { engine::Device::OpenLink(links.URL_PRIVACY); }

// ---- SafeAreaParental ----

void SafeAreaParental::Awake() {
  if (!engine::AsRectTransform(&transform())) {
    engine::Log::Error("SafeAreaParental on \"" + gameObject().name() + "\" has no rectangle");
    engine::Destroy(&gameObject());
    return;
  }
  Refresh();
}

void SafeAreaParental::Refresh() {
  engine::Rect area = engine::SafeArea::Get();
  // Update calls this every frame, so the anchors are left alone while the area stays the same.
  if (area == safeArea_) return;
  safeArea_ = area;
  ApplySafeArea(area);
}

void SafeAreaParental::ApplySafeArea(engine::Rect area) {
  engine::RectTransform* panel = engine::AsRectTransform(&transform());
  engine::Vec2 screen = engine::UiScreenSize();
  if (!panel || screen.x <= 0 || screen.y <= 0) return;
  if (!ConformX) area.x = 0, area.width = screen.x;
  if (!ConformY) area.y = 0, area.height = screen.y;
  // Anchors are fractions of the screen: an area from 100 to 1900 on a width of 2000 gives 0.05
  // and 0.95.
  panel->SetAnchors({area.x / screen.x, area.y / screen.y},
                    {(area.x + area.width) / screen.x, (area.y + area.height) / screen.y});
}

}  // namespace cloudhop
