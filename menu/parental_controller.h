#pragma once
// The parental gate: a keypad on which a grown-up types a year of birth. A
// year that gives an age inside the window opens the parents' area; a wrong
// four-digit year closes the gate. Every link out of the game passes here:
// RequestPassage shows the gate and runs its action once the year is accepted.
//
// SafeAreaParental keeps the gate's panel on the screen's safe area.
// Objects, labels and animators are the scene's; the gate holds handles.
#include <functional>
#include <string>

#include "menu/studio_links.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace cloudhop {

// The device's calendar year (local time).
int DeviceCalendarYear();

struct ParentalControllerSettings {
  engine::Handle<engine::Text> solution;  // the digits typed so far, "_" for the rest
  engine::Handle<engine::Animator> _animNumeros;
  engine::Handle<engine::Animator> _animInfo;
  engine::Handle<engine::GameObject> numeros;       // the keypad panel
  engine::Handle<engine::GameObject> info;          // the parents' area
  engine::Handle<engine::VerticalLayoutGroup> hlg;  // optional: the parents' area layout
  StudioLinks links;
  int minimumAge = 18, maximumAge = 100;  // whole years, both included
  std::function<int()> currentYear;       // empty: the device's calendar year
};

class ParentalController : public engine::Behaviour, public ParentalControllerSettings {
 public:
  static constexpr int kDigits = 4;
  static constexpr std::string_view kCloseTrigger = "CloseTrigger";
  // Where the keypad's animation has it, a wrong year shakes the panel this long before it closes.
  static constexpr std::string_view kShakeTrigger = "ShakeTrigger";
  static constexpr float kShakeSeconds = 0.45f;

  ParentalController() = default;
  explicit ParentalController(ParentalControllerSettings settings) : ParentalControllerSettings(std::move(settings)) {}

  // The year was accepted since the gate was last shown.
  bool isAdult = false;

  // A keypad digit (0 to 9). Ignored once the fourth digit has decided.
  void PutChar(int i);
  // The keypad's delete key: takes back the last digit typed. Ignored once the fourth digit has decided.
  void DeleteChar();
  void CheckSolution();
  void CloseNumeros();
  void CloseInfo();
  void CloseFromBackground();
  void Disable();

  // Shows the gate; `action` runs once a year is accepted (at once when the
  // parents' area is already open). Hiding the gate drops it.
  void RequestPassage(std::function<void()> action);
  // The same for opening a link.
  void RequestLink(std::string url);

  // The parents' area's links (the area is only reachable through the gate).
  void RateApp();
  void MoreGames();
  void OpenTwitter();
  void OpenInstagram();
  void OpenFacebook();
  void OpenTiktok();
  void OpenPimola();
  void OpenPrivacy();

  engine::Routine Reenable();
  bool hasPendingPassage() const { return static_cast<bool>(pending_); }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ClearSolution();
  void ResetLayoutPosition();
  void Accept();
  void Reject();
  int Year() const;

  std::function<void()> pending_;
  bool decided_ = false;  // the fourth digit was typed: the keypad takes no more
  engine::Notification<>::Id backKey_ = 0;
};

// Follows the screen's safe area with its rectangle's anchors (ConformX /
// ConformY: follow it horizontally / vertically, else the full screen).
class SafeAreaParental : public engine::Behaviour {
 public:
  bool ConformX = true;
  bool ConformY = true;
  engine::Rect lastSafeArea() const { return safeArea_; }
  void Refresh();

 protected:
  void Awake() override;
  void Update() override { Refresh(); }

 private:
  void ApplySafeArea(engine::Rect area);
  engine::RectTransform* panel_ = nullptr;
  engine::Rect safeArea_{};
};

}  // namespace cloudhop
