#pragma once
// The whole game headless, opened at the real main menu, for the menu's tests:
// the run-long objects (session manager, back key, audio, texts, analytics)
// are in place as in a real run. Points are reference pixels (1080 x 1920,
// origin top-left, y down); with no renderer the screen is the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "app/testing.h"
#include "menu/main_menu_manager.h"
#include "menu/main_menu_scene.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"

namespace cloudhop::testing {

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    MenuRunState() = {};
    engine::Device::SetLinkOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~MenuTest() override {
    game.reset();
    engine::Device::SetLinkOpener(nullptr);
    engine::SafeArea::SetOverride(std::nullopt);
  }

  // A game whose main menu is the real one; nothing is opened yet.
  void Make(TestGameSettings settings = {.renderer = false, .content = {.jingleSeconds = 0}}) {
    game.reset();  // one engine at a time
    game = std::make_unique<TestGame>(settings);
    engine::Engine& e = game->engine();
    RegisterShellScene(e, kMainMenuScene, settings.content, [&e](engine::Scene&) { BuildMainMenuScene(e); });
  }
  // Opens the menu as the run's first scene and waits until everything has grown in.
  void OpenMenu() {
    if (!game) Make();
    game->Start(kMainMenuScene);
    game->StepSeconds(kGrowIn);
  }
  static constexpr float kGrowIn = 1.5f;

  engine::Engine& engine() { return game->engine(); }
  MainMenuManager& menu() { return *MainMenuManager::Instance(); }
  // An object of the scene by name: the first shown one, else the first hidden one.
  engine::GameObject* Object(std::string_view name) {
    engine::GameObject* hidden = nullptr;
    for (engine::Transform* t : All()) {
      engine::GameObject& o = t->gameObject();
      if (o.name() != name) continue;
      if (o.activeInHierarchy()) return &o;
      if (!hidden) hidden = &o;
    }
    return hidden;
  }
  template <class T>
  T* Component() {
    return engine().FindObjectOfType<T>(true);
  }
  bool Shown(std::string_view name) {
    engine::GameObject* o = Object(name);
    return o && o->activeInHierarchy();
  }
  void Tap(std::string_view name) {
    engine::GameObject* o = Object(name);
    ASSERT_TRUE(o && o->activeInHierarchy()) << name << " is not there to tap";
    game->TapObject(*o);
  }

  // A finger down at `from`, moved evenly to `to` over `seconds`, resting
  // `restSeconds`, then lifted.
  void DragAndRest(engine::Vec2 from, engine::Vec2 to, float seconds, float restSeconds) {
    engine::InputSystem& input = game->host().input();
    const float frame = 1.0f / 60.0f;
    const int moves = std::max(1, static_cast<int>(seconds / frame + 0.5f));
    engine::Vec2 a = game->ScreenPoint(from), b = game->ScreenPoint(to);
    input.InjectTouch(0, a, engine::TouchPhase::Began);
    game->Step();
    for (int i = 1; i <= moves; ++i) {
      input.InjectTouch(0, engine::Vec2::Lerp(a, b, static_cast<float>(i) / static_cast<float>(moves)),
                        engine::TouchPhase::Moved);
      game->Step();
    }
    game->StepSeconds(restSeconds);
    input.InjectTouch(0, b, engine::TouchPhase::Ended);
    game->Step();
  }

  // The analytics events received since `from` (an index into the log).
  std::vector<std::string> Events(size_t from = 0) {
    std::vector<std::string> all = game->AnalyticsLog();
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
  }
  size_t EventCount() { return game->AnalyticsLog().size(); }
  int CountOf(const std::string& event) {
    std::vector<std::string> all = game->AnalyticsLog();
    return static_cast<int>(std::count(all.begin(), all.end(), event));
  }

  std::unique_ptr<TestGame> game;
  std::vector<std::string> opened;  // links the game tried to open

 private:
  std::vector<engine::Transform*> All() {
    std::vector<engine::Transform*> out;
    std::vector<engine::Transform*> stack;
    const auto& roots = engine().activeScene().roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(&(*it)->transform());
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      out.push_back(t);
      for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
    return out;
  }
};

}  // namespace cloudhop::testing
