/*
 * Checks input scripts at three levels. The parser tests compare events and exact error lines,
 * from strings and from files. The mapping tests compare ReferenceToScreen with worked points and
 * with a real canvas layout on several screen shapes. The playback tests run a script through an
 * engine with an InputSystem, step it at 60 frames a second, record the touches and Escape presses
 * of each frame, and then compare frame numbers and positions.
 */
#include "platform/input/input_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/input/input.h"
#include "platform/input/testing.h"
#include "platform/ui/ui.h"

namespace engine {
namespace {

using Kind = InputScript::Event::Kind;

// Covers indented lines, trailing comments, a '\r' line end and two events sharing the time 2.
TEST(InputScriptTest, GoodLinesParseWithCommentsAndBlankLines) {
  auto result = InputScript::Parse(
      "# warm-up\n"
      "\n"
      "0.50 tap 540 960\n"
      "  1.00   down 1 100 200   # second finger\n"
      "1.10 move 1 150.5 200\n"
      "1.20 up 1 150 200\r\n"
      "2 key escape\n"
      "2 keydown space\n"
      "2.5 keyup space\n"
      "3.0 drag 100 800 900 800 0.4\n"
      "3.1 down 1 5 5");  // no newline at the end
  ASSERT_TRUE(result.ok()) << result.error;
  const auto& e = result.script.events();
  ASSERT_EQ(e.size(), 9u);
  EXPECT_EQ(e[0].kind, Kind::Tap);
  EXPECT_DOUBLE_EQ(e[0].time, 0.5);
  EXPECT_EQ(e[0].position, Vec2(540, 960));
  EXPECT_EQ(e[0].line, 3);
  EXPECT_EQ(e[1].kind, Kind::Down);
  EXPECT_EQ(e[1].fingerId, 1);
  EXPECT_EQ(e[2].position, Vec2(150.5f, 200));
  EXPECT_EQ(e[3].kind, Kind::Up);
  EXPECT_EQ(e[4].kind, Kind::Key);
  EXPECT_EQ(e[4].key, Key::Escape);
  EXPECT_EQ(e[5].kind, Kind::KeyDown);
  EXPECT_EQ(e[6].kind, Kind::KeyUp);
  EXPECT_EQ(e[7].kind, Kind::Drag);
  EXPECT_EQ(e[7].position, Vec2(100, 800));
  EXPECT_EQ(e[7].to, Vec2(900, 800));
  EXPECT_DOUBLE_EQ(e[7].duration, 0.4);
  EXPECT_EQ(e[8].line, 11);
  EXPECT_NEAR(result.script.duration(), 3.4, 1e-9) << "the drag ends last";
}

// The messages are compared in full, so any change to the wording in the parser has to be repeated
// here.
TEST(InputScriptTest, EachBadLineKindIsOneLineWithItsNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Cases with a good first line also show that its events are thrown away and that the number is
  // that of the bad line. The "up" given twice shows that lifting a finger makes it no longer
  // down.
  const std::vector<Case> cases = {
      {"0.5 tap 1 2\nsoon tap 1 2", "s.txt:2: bad time \"soon\" (seconds, 0 or more)"},
      {"-1 tap 1 2", "s.txt:1: bad time \"-1\" (seconds, 0 or more)"},
      {"# only a comment\n0.5", "s.txt:2: missing event after the time"},
      {"0.5 jump 1 2", "s.txt:1: unknown event \"jump\" (tap, down, move, up, key, keydown, keyup, drag)"},
      {"0.5 tap 1", "s.txt:1: tap takes x y, got 1 value"},
      {"0.5 tap 1 2 3", "s.txt:1: tap takes x y, got 3 values"},
      {"0.5 drag 1 2 3 4", "s.txt:1: drag takes x1 y1 x2 y2 seconds, got 4 values"},
      {"0.5 tap 1 x2", "s.txt:1: bad number \"x2\""},
      {"0.5 tap 1 nan", "s.txt:1: bad number \"nan\""},
      {"\n\n0.5 key enter", "s.txt:3: unknown key \"enter\""},
      {"0.5 down 1.5 1 2", "s.txt:1: bad finger \"1.5\" (0, 1, 2, ...)"},
      {"0.5 down -1 1 2", "s.txt:1: bad finger \"-1\" (0, 1, 2, ...)"},
      {"1 tap 1 2\n0.9 tap 1 2", "s.txt:2: time 0.9 is before the line above"},
      {"0.5 move 2 1 2", "s.txt:1: finger 2 is not down"},
      {"0.5 down 2 1 2\n0.6 up 2 1 2\n0.7 up 2 1 2", "s.txt:3: finger 2 is not down"},
      {"0.5 down 2 1 2\n0.6 down 2 1 2", "s.txt:2: finger 2 is already down"},
      {"0.5 drag 1 2 3 4 -0.1", "s.txt:1: bad drag time \"-0.1\" (seconds, 0 or more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = InputScript::Parse(c.text, "s.txt");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, c.error);
    EXPECT_TRUE(result.script.events().empty()) << "a bad script plays nothing";
  }
}

// Each of these once made the reader misbehave; a bad script must still stop with one line.
TEST(InputScriptTest, InputsThatOnceBrokeTheReaderStopWithOneLine) {
  struct Case {
    const char* file;
    const char* error;
  };
  // 1e10 is whole and positive, so only the upper limit on fingers can refuse it. The expected
  // text starts after the path, because Load uses the full path as the source name.
  const std::vector<Case> cases = {
      {"finger_past_int.txt", ":1: bad finger \"1e10\" (0, 1, 2, ...)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(FUZZ_INPUTS) + "/" + c.file;
    auto result = InputScript::Load(path);
    EXPECT_EQ(result.error, path + c.error);
  }
}

TEST(InputScriptTest, LoadReadsAFileAndNamesItInErrors) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time from writing the same file.
  fs::path path = fs::temp_directory_path() / ("cloudhop-script-" + std::to_string(::getpid()) + ".txt");
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // opens it.
  std::ofstream(path) << "0.1 tap 1 1\n0.2 hop\n";
  auto bad = InputScript::Load(path.string());
  EXPECT_EQ(bad.error, path.string() + ":2: unknown event \"hop\" (tap, down, move, up, key, keydown, keyup, drag)");
  // Opening the file again empties it first, so the bad line is gone.
  std::ofstream(path) << "0.1 tap 1 1\n";
  EXPECT_TRUE(InputScript::Load(path.string()).ok());
  fs::remove(path);
  // The file has just been removed, so this is the unreadable case, whose message has no line
  // number.
  auto missing = InputScript::Load(path.string());
  EXPECT_EQ(missing.error, path.string() + ": cannot be read");
}

// Screenshot points of the reference land where a root canvas lays them out:
// the reference fitted inside the screen and centred.
TEST(InputScriptTest, ReferencePixelsMapToScreenPoints) {
  struct Case {
    Vec2 screen, reference, want;
  } cases[] = {
      {{1080, 1920}, {0, 0}, {0, 1920}},        // top-left of a screenshot
      {{1080, 1920}, {1080, 1920}, {1080, 0}},  // bottom-right
      {{540, 960}, {540, 480}, {270, 720}},     // half the size
      {{1080, 2340}, {0, 0}, {0, 2130}},        // a tall phone: 210 pixels above the reference
      {{1080, 2340}, {540, 960}, {540, 1170}},  // the middle stays the middle
      {{1536, 2048}, {0, 0}, {192, 2048}},      // a tablet: the reference 1152 wide in the middle
      {{1536, 2048}, {1080, 1920}, {1344, 0}},
  };
  for (const Case& c : cases) {
    const Vec2 got = ReferenceToScreen(c.reference, c.screen);
    // The tablet's scale, 2048 / 1920, has no exact float value, hence the small tolerance.
    EXPECT_NEAR(got.x, c.want.x, 0.01f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(got.y, c.want.y, 0.01f) << c.screen.x << "x" << c.screen.y;
  }
}

// A script aimed at an object in a screenshot of the reference taps that
// object on every screen shape a root canvas fills.
TEST(InputScriptTest, ReferencePointsFollowTheRootCanvasOnEveryShape) {
  // The shapes let either ratio decide the scale: 864 x 1920 is limited by its width (0.8), 1440 x
  // 1920 by its height (1).
  for (Vec2 screen : {Vec2{1080, 1920}, Vec2{1080, 2340}, Vec2{1536, 2048}, Vec2{864, 1920}, Vec2{1440, 1920}}) {
    Engine engine;
    UiSystem& ui = engine.AddSystem<UiSystem>();
    ui.SetScreenSizeOverride(screen);
    GameObject* canvas = CreateUiObject("Canvas", nullptr, engine);
    canvas->AddComponent<Canvas>();
    GameObject* button = CreateUiObject("Button", canvas, engine);
    RectTransform& rt = *AsRectTransform(&button->transform());
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetSizeDelta({200, 120});
    // The offset is from the canvas centre with y up: 200 - 540 = -340 and 960 - 350 = 610.
    rt.SetAnchoredPosition({-340, 610});  // centred on (200, 350) of a screenshot
    ui.LayoutNow();
    const Vec2 tap = ReferenceToScreen({200, 350}, screen);
    EXPECT_TRUE(RectangleContainsScreenPoint(rt, tap)) << screen.x << "x" << screen.y;
    // Being inside the button would still allow an error of many pixels; comparing the centres
    // pins the mapping to half a pixel.
    const Vec3 centre = rt.TransformPoint(Vec3(rt.rect().Center()));
    EXPECT_NEAR(centre.x, tap.x, 0.5f) << screen.x << "x" << screen.y;
    EXPECT_NEAR(centre.y, tap.y, 0.5f) << screen.x << "x" << screen.y;
  }
}

// What the game sees, frame by frame, while a script plays.
class ScriptPlaybackTest : public ::testing::Test {
 protected:
  // One touch as it stood after a step, with the engine's frame count at that moment.
  struct Seen {
    int64_t frame;
    Touch touch;
  };
  // The engine member must stay declared before input, since members are initialised in
  // declaration order and input comes from the engine.
  ScriptPlaybackTest() : input(&engine.AddSystem<InputSystem>()) {}
  // The ASSERT leaves only this function, so after a bad script the test body carries on with
  // nothing playing.
  void Play(const char* text) {
    auto parsed = InputScript::Parse(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    input->Play(parsed.script);
  }
  // State is read after each step, so a touch is recorded once for every frame it is visible.
  // GetKeyDown is true only in the frame of the press, so a held Escape is not recorded again.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      engine.Step(testing::kFrame);
      for (int t = 0; t < input->touchCount(); ++t) seen.push_back({engine.time().frameCount, input->GetTouch(t)});
      if (input->GetKeyDown(Key::Escape)) escapeFrames.push_back(engine.time().frameCount);
    }
  }
  // Keeps the recorded order, so index 0 is the earliest touch of that phase.
  std::vector<Seen> Phase(TouchPhase phase) const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.touch.phase == phase) out.push_back(s);
    return out;
  }

  Engine engine;  // no renderer: the screen is the 1080 x 1920 reference
  InputSystem* input;
  std::vector<Seen> seen;
  std::vector<int64_t> escapeFrames;
};

TEST_F(ScriptPlaybackTest, EventsArriveWhenTheirTimeComes) {
  Play("0.50 tap 540 960\n1.00 key escape\n1.5 drag 0 0 1080 1920 0.5\n");
  // 150 frames are 2.5 s, enough for the drag, which ends at 2.0 s.
  Run(150);
  // Frame n ends at n/60 s: 0.5 s is frame 30.
  auto began = Phase(TouchPhase::Began);
  ASSERT_EQ(began.size(), 2u);
  EXPECT_EQ(began[0].frame, 30);
  EXPECT_EQ(began[0].touch.position, Vec2(540, 960));
  EXPECT_EQ(began[0].touch.fingerId, 0);
  EXPECT_EQ(escapeFrames, (std::vector<int64_t>{60}));
  EXPECT_EQ(began[1].frame, 90);
  EXPECT_EQ(began[1].touch.position, Vec2(0, 1920)) << "top-left in reference pixels";

  auto ended = Phase(TouchPhase::Ended);
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[0].frame, 31) << "a tap lifts the frame after";
  EXPECT_EQ(ended[1].frame, 120) << "the drag lifts when its 0.5 s are over";
  EXPECT_EQ(ended[1].touch.position, Vec2(1080, 0));

  auto moved = Phase(TouchPhase::Moved);
  // The drag goes down in frame 90 and lifts in frame 120, which leaves frames 91 to 119 for
  // moves. moved[14] is frame 105, 15 of 30 frames along, so x is 540.
  ASSERT_EQ(moved.size(), 29u) << "one move a frame between the first and the last frame of the drag";
  EXPECT_NEAR(moved[14].touch.position.x, 1080 * 15 / 30.0f, 0.5f) << "evenly along the way";
  EXPECT_TRUE(input->scriptFinished());
}

TEST_F(ScriptPlaybackTest, TimeIsUnscaledAndCountsFromPlay) {
  engine.time().timeScale = 0;  // a paused game still plays its script
  // Half a second passes before Play, so a script timed from the engine's start would be due at
  // once.
  Run(30);
  Play("0.1 down 3 10 10\n0.2 up 3 10 10");
  EXPECT_FALSE(input->scriptFinished());
  Run(20);
  auto began = Phase(TouchPhase::Began), ended = Phase(TouchPhase::Ended);
  ASSERT_EQ(began.size(), 1u);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(began[0].touch.fingerId, 3);
  // 0.1 s is 6 frames and 0.2 s is 12, counted from frame 30: 36 and 42.
  EXPECT_EQ(began[0].frame, 36) << "0.1 s after Play, not after the start";
  EXPECT_EQ(ended[0].frame, 42);
  EXPECT_TRUE(input->scriptFinished());
}

}  // namespace
}  // namespace engine
