/*
 * Drives the input system as a player would and checks what a game behaviour reads back. Many
 * tests queue events with the Inject calls, step the engine frame by frame and compare what an
 * InputJournal recorded in Update with a list of expected frames. An injected event shows in the
 * next step at the earliest, so each Step between two injections is a frame border. The last
 * fixture pushes SDL events instead, which also covers window pixels, key codes and window events.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/testing.h"
#include "platform/render/renderer.h"

namespace engine {
namespace {

using testing::kFrame;

// Records what game code would read each frame, in Update.
class InputJournal : public Behaviour {
 public:
  // Update appends one entry to each list, so an index names the same frame in all of them until a
  // test clears one alone.
  std::vector<std::vector<Touch>> touches;
  std::vector<std::string> keys;   // "down held up" flags of one key per frame
  std::vector<std::string> mouse;  // the same for the left button
  std::vector<Vec2> mousePositions;
  // Read anew in every Update, so a test can switch keys halfway, as the helpers test does with
  // Escape.
  Key watched = Key::Space;

 protected:
  void Update() override {
    std::vector<Touch> now;
    for (int i = 0; i < Input::touchCount(); ++i) now.push_back(Input::GetTouch(i));
    touches.push_back(now);
    keys.push_back(Flags(Input::GetKeyDown(watched), Input::GetKey(watched), Input::GetKeyUp(watched)));
    mouse.push_back(Flags(Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)));
    mousePositions.push_back(Input::mousePosition());
  }

 private:
  static std::string Flags(bool down, bool held, bool up) {
    std::string s;
    if (down) s += "down ";
    if (held) s += "held ";
    if (up) s += "up ";
    // Each flag leaves a trailing space that is cut here: down and held give "down held". No flag
    // gives "-", so an idle frame still shows in the list.
    return s.empty() ? "-" : s.substr(0, s.size() - 1);
  }
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input = &engine.AddSystem<InputSystem>();
    journal = engine.CreateObject("journal")->AddComponent<InputJournal>();
    // The entries of this first frame are thrown away, so that index 0 is the first frame a test
    // steps itself.
    engine.Step(kFrame);  // Start
    journal->touches.clear();
    journal->keys.clear();
    journal->mouse.clear();
    journal->mousePositions.clear();
  }
  void Step(int frames = 1) { testing::StepFrames(engine, frames); }
  // Needs at least one recorded frame, as back() on an empty vector is undefined. The reference
  // can dangle after the next Step, which appends to touches.
  const std::vector<Touch>& Last() const { return journal->touches.back(); }

  Engine engine;
  InputSystem* input = nullptr;
  InputJournal* journal = nullptr;
};

TEST_F(InputTest, KeyIsDownThenHeldThenUpAcrossFrames) {
  input->InjectKey(Key::Space, true);
  Step();
  Step();
  input->InjectKey(Key::Space, true);  // a repeat changes nothing
  Step();
  input->InjectKey(Key::Space, false);
  Step();
  Step();
  // Pressed and released between two frames: still seen, over two frames.
  input->InjectKey(Key::Space, true);
  input->InjectKey(Key::Space, false);
  // The release waits one frame: the first step reads "down held", the second "up", the third "-".
  // Applied together, the two events would leave Update nothing to see.
  Step();
  Step();
  Step();
  EXPECT_EQ(journal->keys, (std::vector<std::string>{"down held", "held", "held", "up", "-", "down held", "up", "-"}));
  EXPECT_FALSE(Input::GetKey(Key::Escape)) << "other keys stay up";
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
  input->InjectTouch(4, {100, 200}, TouchPhase::Began);
  Step();
  Step();
  input->InjectTouch(4, {130, 190}, TouchPhase::Moved);
  // Two moves before one step merge into a single Moved frame: the last position counts and the
  // delta spans both, (150 - 100, 180 - 200) = (50, -20).
  input->InjectTouch(4, {150, 180}, TouchPhase::Moved);
  Step();
  // The phase comes from the change of position, not from the event: a Moved to the same place
  // reads as Stationary.
  input->InjectTouch(4, {150, 180}, TouchPhase::Moved);  // no movement
  Step();
  // Lifting can carry movement too: x goes from 150 to 160, so the Ended frame has a delta of (10,
  // 0).
  input->InjectTouch(4, {160, 180}, TouchPhase::Ended);
  Step();
  Step();
  const auto& t = journal->touches;
  // ASSERT ends the test on a wrong count, since the loop and t[5] below index without a check.
  ASSERT_EQ(t.size(), 6u);
  struct Want {
    TouchPhase phase;
    Vec2 position, delta;
  };
  const std::vector<Want> want = {
      {TouchPhase::Began, {100, 200}, {0, 0}},    {TouchPhase::Stationary, {100, 200}, {0, 0}},
      {TouchPhase::Moved, {150, 180}, {50, -20}}, {TouchPhase::Stationary, {150, 180}, {0, 0}},
      {TouchPhase::Ended, {160, 180}, {10, 0}},
  };
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    ASSERT_EQ(t[i].size(), 1u);
    EXPECT_EQ(t[i][0].fingerId, 4);
    EXPECT_EQ(t[i][0].phase, want[i].phase);
    EXPECT_EQ(t[i][0].position, want[i].position);
    EXPECT_EQ(t[i][0].deltaPosition, want[i].delta);
  }
  EXPECT_TRUE(t[5].empty()) << "an ended touch is gone the frame after";
}

TEST_F(InputTest, TapWithinOneFrameIsNotLost) {
  input->InjectTouch(0, {10, 10}, TouchPhase::Began);
  input->InjectTouch(0, {10, 10}, TouchPhase::Ended);
  input->InjectKey(Key::Space, true);  // queued behind the tap, so it waits with it
  // Frame 0 shows Began, frame 1 shows Ended together with the key press, frame 2 has no touch and
  // the key held. If the key overtook the waiting lift, its first entry would be "down held"
  // instead of "-".
  Step(3);
  const auto& t = journal->touches;
  ASSERT_EQ(t[0].size(), 1u);
  EXPECT_EQ(t[0][0].phase, TouchPhase::Began);
  ASSERT_EQ(t[1].size(), 1u);
  EXPECT_EQ(t[1][0].phase, TouchPhase::Ended);
  EXPECT_TRUE(t[2].empty());
  EXPECT_EQ(journal->keys, (std::vector<std::string>{"-", "down held", "held"})) << "input keeps its order";
}

TEST_F(InputTest, MouseIsFingerZeroWhileItsButtonIsHeld) {
  input->InjectMouse({50, 60});
  Step();
  EXPECT_TRUE(Last().empty()) << "a hovering mouse is no touch";
  EXPECT_EQ(journal->mousePositions.back(), Vec2(50, 60));
  // The hover took journal index 0, so the frame of this press is index 1.
  input->InjectMouse({50, 60}, 0, true);
  Step();
  // The button is still held, so a plain move becomes a Moved touch with delta (70 - 50, 65 - 60)
  // = (20, 5).
  input->InjectMouseMove({70, 65});
  Step();
  input->InjectMouseButton(0, false, {75, 65});
  Step();
  Step();
  const auto& t = journal->touches;
  ASSERT_EQ(t[1].size(), 1u);
  EXPECT_EQ(t[1][0].fingerId, 0);
  EXPECT_EQ(t[1][0].phase, TouchPhase::Began);
  ASSERT_EQ(t[2].size(), 1u);
  EXPECT_EQ(t[2][0].phase, TouchPhase::Moved);
  EXPECT_EQ(t[2][0].deltaPosition, Vec2(20, 5));
  ASSERT_EQ(t[3].size(), 1u);
  EXPECT_EQ(t[3][0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[3][0].position, Vec2(75, 65));
  EXPECT_TRUE(t[4].empty());
  EXPECT_EQ(journal->mouse, (std::vector<std::string>{"-", "down held", "held", "up", "-"}));

  input->InjectMouseButton(1, true, {75, 65});
  Step();
  EXPECT_TRUE(Last().empty()) << "only the left button is a finger";
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
}

TEST(InputSettingsTest, MouseAsTouchCanBeTurnedOff) {
  Engine engine;
  auto& input = engine.AddSystem<InputSystem>(InputSettings{.mouseAsTouch = false});
  // Turning the setting off drops the touch but must leave the mouse button itself readable.
  input.InjectMouseButton(0, true, {5, 5});
  engine.Step(kFrame);
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
}

TEST_F(InputTest, FirstFingerOfATouchScreenDrivesTheMouse) {
  // Finger 2 goes down first and so plays the mouse; the order counts, not the id. Finger 5 moves
  // in the same frame to show that it has no say.
  input->InjectTouch(2, {300, 400}, TouchPhase::Began);
  input->InjectTouch(5, {10, 10}, TouchPhase::Began);
  Step();
  input->InjectTouch(2, {310, 420}, TouchPhase::Moved);
  input->InjectTouch(5, {20, 20}, TouchPhase::Moved);
  Step();
  input->InjectTouch(2, {310, 420}, TouchPhase::Ended);
  Step();
  EXPECT_EQ(journal->mouse, (std::vector<std::string>{"down held", "held", "up"}));
  EXPECT_EQ(journal->mousePositions[1], Vec2(310, 420)) << "the second finger does not move the mouse";
  EXPECT_EQ(journal->touches[0].size(), 2u) << "no extra finger 0 for the mouse it drives";
}

TEST_F(InputTest, MultiTouchOffShowsOnlyTheFirstFinger) {
  input->SetMultiTouchEnabled(false);
  EXPECT_FALSE(Input::multiTouchEnabled());
  input->InjectTouch(1, {100, 100}, TouchPhase::Began);
  Step();
  // Finger 1 is still held, so finger 2 is left out now and stays out after finger 1 lifts,
  // although it remains on the glass.
  input->InjectTouch(2, {500, 500}, TouchPhase::Began);
  Step();
  ASSERT_EQ(Last().size(), 1u);
  EXPECT_EQ(Last()[0].fingerId, 1);
  input->InjectTouch(1, {100, 100}, TouchPhase::Ended);
  Step();
  // The step before this one shows finger 1 as Ended; this one is the first frame without it.
  Step();
  EXPECT_TRUE(Last().empty()) << "a finger that went down while another was held stays unseen";
  input->InjectTouch(3, {200, 200}, TouchPhase::Began);
  Step();
  ASSERT_EQ(Last().size(), 1u);
  EXPECT_EQ(Last()[0].fingerId, 3) << "with no finger seen, the next new one is";

  // Fingers 2 and 3 are both still down, which makes two: finger 2 was hidden, not forgotten.
  Input::SetMultiTouchEnabled(true);
  Step();
  EXPECT_EQ(Last().size(), 2u) << "turned on, every finger shows";
}

// Turns every finger on while its scene is built, as a piano does.
struct TakesEveryFinger : Behaviour {
  // The request comes during the scene's build, so the reset to one finger has to happen before
  // that. A later reset would undo it and the "Keys" visits would fail.
  void Awake() override { Input::SetMultiTouchEnabled(true); }
};

TEST_F(InputTest, EachLoadedSceneStartsWithOneFingerUnlessItAsksForMore) {
  engine.RegisterScene("Keys", [](Scene&) { CreateObject("keys")->AddComponent<TakesEveryFinger>(); });
  engine.RegisterScene("Menu", [](Scene&) {});
  engine.RegisterScene("Board", [](Scene&) {});
  // Puts two fingers down, counts those seen and lifts both again. The two closing steps let the
  // Ended frame pass, so the next visit starts without touches. It asks the input system directly,
  // so the count does not depend on the journal's object surviving a scene load.
  auto fingersSeen = [&] {
    input->InjectTouch(1, {100, 100}, TouchPhase::Began);
    input->InjectTouch(2, {500, 500}, TouchPhase::Began);
    Step();
    const size_t seen = size_t(input->touchCount());
    input->InjectTouch(1, {100, 100}, TouchPhase::Ended);
    input->InjectTouch(2, {500, 500}, TouchPhase::Ended);
    Step(2);
    return seen;
  };
  struct Visit {
    const char* scene;
    bool multiTouch;
  };
  // "Keys" is followed once by "Menu" and once by "Board", to show that its request does not leak
  // into the next scene. Its second visit shows that asking again works after a reset.
  for (Visit v :
       {Visit{"Menu", false}, Visit{"Keys", true}, Visit{"Menu", false}, Visit{"Keys", true}, Visit{"Board", false}}) {
    engine.LoadScene(v.scene);
    Step();
    EXPECT_EQ(Input::multiTouchEnabled(), v.multiTouch) << v.scene;
    EXPECT_EQ(fingersSeen(), v.multiTouch ? 2u : 1u) << "fingers seen in " << v.scene;
  }
}

TEST_F(InputTest, HelpersStepFramesLikeAFinger) {
  testing::Tap(engine, {20, 30}, 0);
  ASSERT_EQ(journal->touches.size(), 2u);
  EXPECT_EQ(journal->touches[0].at(0).phase, TouchPhase::Began);
  EXPECT_EQ(journal->touches[1].at(0).phase, TouchPhase::Ended);
  journal->touches.clear();

  // Six even moves put the first one at (300 / 6, 600 / 6) = (50, 100). With one frame each for
  // down and up that makes 1 + 6 + 1 = 8.
  testing::Drag(engine, {0, 0}, {300, 600}, 0.1f, 1);
  const auto& t = journal->touches;
  ASSERT_EQ(t.size(), 8u) << "down, six moves over 0.1 s, up";
  EXPECT_EQ(t.front().at(0).phase, TouchPhase::Began);
  EXPECT_EQ(t[1].at(0).phase, TouchPhase::Moved);
  EXPECT_EQ(t[1].at(0).position, Vec2(50, 100));
  EXPECT_EQ(t.back().at(0).phase, TouchPhase::Ended);
  EXPECT_EQ(t.back().at(0).position, Vec2(300, 600));
  EXPECT_EQ(t.back().at(0).fingerId, 1);

  // The tap and the drag left one entry per frame here for the other key, so the list is emptied
  // before the watched key changes.
  journal->keys.clear();
  journal->watched = Key::Escape;
  testing::PressKey(engine, Key::Escape);
  EXPECT_EQ(journal->keys, (std::vector<std::string>{"down held", "up"}));
}

// No engine exists here, so the static Input calls have no system to ask and must answer zero or
// false.
TEST(InputFacadeTest, NothingIsPressedWithoutAnInputSystem) {
  EXPECT_EQ(InputSystem::Current(), nullptr);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST(KeyNameTest, EveryKeyHasANameThatReadsBack) {
  // Walks the values from 0 to Count - 1. Two keys sharing a name would fail too, since a name
  // reads back as one key.
  for (int k = 0; k < int(Key::Count); ++k) {
    std::string_view name = KeyName(Key(k));
    EXPECT_EQ(KeyFromName(name), Key(k)) << name;
  }
  EXPECT_EQ(KeyFromName("escape"), Key::Escape);
  EXPECT_EQ(KeyFromName("0"), Key::Num0);
  EXPECT_EQ(KeyFromName("q"), Key::Q);
  // Lookup is case-sensitive, and an unknown name gives nullopt rather than some default key.
  EXPECT_EQ(KeyFromName("Escape"), std::nullopt);
}

// Real SDL events through a letterboxed headless window.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = &engine.AddSystem<Renderer>(WindowSettings{.width = 800, .height = 960, .headless = true});
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests never run on a
    // broken renderer.
    ASSERT_TRUE(renderer->ok()) << renderer->error();
    input = &engine.AddSystem<InputSystem>();
    engine.Step(kFrame);
  }
  // SDL copies the event into its queue, so a caller may change and push the same variable again.
  // A result of 1 means queued; 0 means an event filter dropped it.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  Engine engine;
  Renderer* renderer = nullptr;
  InputSystem* input = nullptr;
};

TEST_F(SdlInputTest, WindowPixelsMapToTheGameArea) {
  // The window is wider than 4:3 portrait: the game area is 720 wide, 40 px in from the left.
  EXPECT_EQ(InputSystem::WindowToScreen({40, 0}), Vec2(0, 960));
  // Window y runs down and game y runs up, so the lower edge at 960 becomes 0; x loses the left
  // border, 760 - 40 = 720.
  EXPECT_EQ(InputSystem::WindowToScreen({760, 960}), Vec2(720, 0));
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 400;
  down.button.y = 160;
  Push(down);
  engine.Step(kFrame);
  ASSERT_EQ(input->touchCount(), 1);
  // x is 400 - 40 = 360 and y is 960 - 160 = 800.
  EXPECT_EQ(input->GetTouch(0).position, Vec2(360, 800));
  EXPECT_TRUE(input->GetMouseButtonDown(0));

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 987654321;
  // SDL gives finger positions as fractions of the window, border included: 0.5 * 800 - 40 = 360
  // and 960 - 0.25 * 960 = 720.
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Push(finger);
  engine.Step(kFrame);
  // The left button was never released, so the mouse still holds finger 0 and the new finger
  // becomes number 1.
  ASSERT_EQ(input->touchCount(), 2);
  EXPECT_EQ(input->GetTouch(1).position, Vec2(360, 720));
  EXPECT_EQ(input->GetTouch(1).fingerId, 1) << "SDL's finger ids become small numbers";
}

TEST_F(SdlInputTest, KeysAndQuitArriveFromSdl) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  Push(key);
  key.key.keysym.sym = SDLK_7;
  Push(key);
  engine.Step(kFrame);
  EXPECT_TRUE(input->GetKeyDown(Key::Escape));
  EXPECT_TRUE(input->GetKeyDown(Key::Num7));
  EXPECT_FALSE(engine.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  engine.Step(kFrame);
  EXPECT_TRUE(engine.quitRequested());
  // No key-up was pushed, so Escape is still held but no longer new in this frame.
  EXPECT_FALSE(input->GetKeyDown(Key::Escape));
  EXPECT_TRUE(input->GetKey(Key::Escape));
}

TEST_F(SdlInputTest, FocusPauseAndQuitReachTheApplicationOnceEach) {
  std::vector<std::string> heard;
  engine.applicationFocus.Add([&](bool focused) { heard.push_back(focused ? "focus" : "focus lost"); });
  engine.applicationPause.Add([&](bool paused) { heard.push_back(paused ? "pause" : "resume"); });
  engine.applicationQuit.Add([&] { heard.push_back("quit"); });
  auto window = [&](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;

  // Events are doubled on purpose: two losses of focus, and later two quits, must each be heard
  // once.
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MINIMIZED);
  engine.Step(kFrame);
  EXPECT_FALSE(engine.hasFocus());
  EXPECT_TRUE(engine.isPaused());
  window(SDL_WINDOWEVENT_RESTORED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Push(quit);
  Push(quit);
  engine.Step(kFrame);
  engine.RequestQuit();  // the run's own end after a closed window
  EXPECT_EQ(heard, (std::vector<std::string>{"focus lost", "pause", "resume", "focus", "quit"}));
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace engine
