/*
 * Checks how the back key reaches its listeners: their order, hidden screens, a held key, a second
 * manager and the quit popup. The fixture starts a scene without listeners of its own, so the
 * handlers that run are those a test adds. Probe screens write their id into a shared journal,
 * which the tests compare with the expected order.
 */
#include "app/back_button.h"

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "app/tests/app_test_util.h"
#include "platform/input/input.h"

namespace cloudhop::testing {
namespace {

// A screen that listens to the back key while it is enabled, as every screen does.
class BackProbe : public engine::Behaviour {
 public:
  BackProbe(std::vector<std::string>& journal, std::string id) : journal_(journal), id_(std::move(id)) {}

 protected:
  void OnEnable() override {
    // The owner argument lets OnDisable remove the handler again. Each enabling adds it anew at
    // the end, so a screen that was hidden and shown again runs after those that stayed enabled.
    BackButtonManager::OnBackButtonPressed().Add([this] { journal_.push_back(id_); }, this);
  }
  void OnDisable() override { BackButtonManager::OnBackButtonPressed().RemoveOwner(this); }

 private:
  std::vector<std::string>& journal_;
  std::string id_;
};

class BackKey : public ::testing::Test {
 protected:
  BackKey() {
    // A scene with nothing of its own listening to the key.
    RegisterShellScene(game.engine(), "Quiet", {}, [](engine::Scene&) {});
    game.Start("Quiet");
    game.Step();
  }
  int PressesLogged() const {
    int n = 0;
    // The comparison adds 0 or 1, so only lines whose whole text matches are counted.
    for (const auto& line : game.log().lines()) n += line.text == "Back button pressed!";
    return n;
  }
  engine::GameObject* Screen(const std::string& id) {
    engine::GameObject* o = game.engine().CreateObject(id);
    o->AddComponent<BackProbe>(journal, id);
    return o;
  }

  TestGame game{Quick()};
  // Declared after the game and therefore destroyed before it, so the probes' OnDisable must not
  // write to it.
  std::vector<std::string> journal;
};

TEST_F(BackKey, RunsEveryEnabledHandlerInOrderOnEachPress) {
  Screen("menu");
  engine::GameObject* settings = Screen("settings");
  Screen("gate");
  settings->SetActive(false);  // a screen that is hidden no longer listens
  game.log().Clear();
  game.PressBack();
  settings->SetActive(true);
  game.PressBack();

  EXPECT_EQ(journal, (std::vector<std::string>{"menu", "gate", "menu", "gate", "settings"}));
  EXPECT_EQ(PressesLogged(), 2);
}

TEST_F(BackKey, WithNobodyListeningOnlyWritesTheDebugLine) {
  ASSERT_EQ(BackButtonManager::OnBackButtonPressed().size(), 0);
  game.log().Clear();
  game.PressBack();
  EXPECT_EQ(PressesLogged(), 1);
}

TEST_F(BackKey, AHeldKeyCountsOnce) {
  Screen("menu");
  // The key is injected directly because PressBack would release it after one frame. Five frames
  // held down must still give a single journal entry.
  game.host().input().InjectKey(engine::Key::Escape, true);
  game.Step(5);
  game.host().input().InjectKey(engine::Key::Escape, false);
  game.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"menu"}));
}

TEST_F(BackKey, ALaterManagerDestroysItsOwnObjectAtOnce) {
  BackButtonManager* first = BackButtonManager::Instance();
  ASSERT_NE(first, nullptr);
  engine::GameObject* created = game.engine().CreateObject("SecondBackButtonManager");
  // The handle turns false once its object is destroyed, while `created` would be left dangling.
  // No frame is stepped before the check, so the removal has to happen inside AddComponent.
  engine::Handle<engine::GameObject> second(created);
  created->AddComponent<BackButtonManager>();
  EXPECT_FALSE(second) << "gone before this frame's key is read";

  // Every scene brings a manager of its own; after loads there is still one, and one press runs a handler once.
  game.engine().LoadScene(std::string(kMainMenuScene));
  game.Step();
  game.engine().LoadScene("Piano");
  game.Step();
  EXPECT_EQ(CountLive<BackButtonManager>(game.engine()), 1);
  EXPECT_EQ(BackButtonManager::Instance(), first);
  Screen("piano");
  game.PressBack();  // the placeholder goes home as well
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "piano"), 1);
}

TEST_F(BackKey, QuitPopupClosesOnTheBackKeyOnlyWhileShown) {
  engine::GameObject* popup = game.engine().CreateObject("QuitPopup");
  auto* quit = popup->AddComponent<QuitPopup>();
  // The popup listens as soon as it is added, without a frame in between.
  EXPECT_TRUE(BackButtonManager::OnBackButtonPressed().HasOwner(quit));
  game.PressBack();
  // Closing deactivates the popup's object, and that also drops its handler, so a further press no
  // longer reaches it.
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_FALSE(BackButtonManager::OnBackButtonPressed().HasOwner(quit));
}

TEST_F(BackKey, QuitPopupQuitEndsTheApplication) {
  auto* quit = game.engine().CreateObject("QuitPopup")->AddComponent<QuitPopup>();
  EXPECT_FALSE(game.engine().quitRequested());
  quit->Quit();
  EXPECT_TRUE(game.engine().quitRequested());
}

}  // namespace
}  // namespace cloudhop::testing
