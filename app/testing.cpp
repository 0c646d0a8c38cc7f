/*
 * Runs the game headless with a fixed frame time and turns test-level actions into engine frames.
 * The constructor builds the host around a recording analytics object and adds a system that
 * releases that object's queued answers by the game clock; Start then loads a scene and the Step
 * calls move time on. Pointer helpers turn reference points or object centres into screen pixels
 * and pass them to the engine's input helpers with the same frame time. What the recorder received
 * can be read back as text.
 */
#include "app/testing.h"

#include <cmath>
#include <variant>

#include "platform/input/testing.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace cloudhop::testing {
namespace {

// Holds the analytics service's answers until the game clock reaches `after`,
// as a service that is slow to start would.
class AnalyticsGate : public engine::EngineSystem {
 public:
  AnalyticsGate(std::shared_ptr<engine::MainThreadInbox> inbox, double after)
      : inbox_(std::move(inbox)), after_(after) {}
  int order() const override { return -1999; }
  void OnInput() override {
    // The small slack lets the frame that lands on `after_` count even when the summed frame times
    // come out a hair below it. Until then answers stay queued in the inbox; from then on they are
    // drained on each input pass.
    if (engine::Engine::Current().time().unscaledTime >= after_ - 1e-6) inbox_->Drain();
  }

 private:
  std::shared_ptr<engine::MainThreadInbox> inbox_;
  double after_;
};

// Tries text, then a real, and takes what is left as an integer; std::get throws if the variant
// holds anything else. Reals go through std::to_string, so 0.5 reads as 0.500000.
std::string ValueText(const engine::EventValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
  return std::to_string(std::get<int64_t>(value));
}

}  // namespace

std::string Describe(const engine::RecordingAnalytics::Event& event) {
  std::string out = event.name + "(";
  for (size_t i = 0; i < event.params.size(); ++i) {
    if (i) out += ", ";
    out += event.params[i].name + "=" + ValueText(event.params[i].value);
  }
  return out + ")";
}

// The recorder is given the inbox, so the inbox has to be declared before it in the class. The
// host borrows a raw pointer to the recorder and is built last, in the body.
TestGame::TestGame(TestGameSettings settings)
    : settings_(std::move(settings)),
      analyticsInbox_(std::make_shared<engine::MainThreadInbox>()),
      analytics_(std::make_unique<engine::RecordingAnalytics>(analyticsInbox_)) {
  // Set before the host exists, so that its start-up lines already follow the setting.
  engine::Log::SetEcho(settings_.echoLog);
  host_ = std::make_unique<GameHost>(GameHostSettings{
      .window = {.width = settings_.width, .height = settings_.height, .headless = true},
      .renderer = settings_.renderer,
      .runtime = {.inMemoryPrefs = true, .mute = true},
      .seed = settings_.seed,
      .content = settings_.content,
      .analytics = analytics_.get(),
  });
  host_->engine().AddSystem<AnalyticsGate>(analyticsInbox_, settings_.analyticsAnswerAfter);
}

TestGame::~TestGame() {
  // The host goes first, while the recorder it points to is still alive and the run's echo setting
  // still holds for shut-down lines.
  host_.reset();
  engine::Log::SetEcho(true);
}

// Null both when there is no advertising yet and when the instance is of another type.
const engine::LoggingAds* TestGame::ads() const {
  return dynamic_cast<const engine::LoggingAds*>(engine::Advertising::Instance());
}

void TestGame::Start(std::string_view scene) { engine().LoadFirstScene(std::string(scene)); }

const std::string& TestGame::sceneName() { return engine().activeScene().name(); }

void TestGame::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine().Step(settings_.frameSeconds);
}

void TestGame::StepSeconds(float seconds, std::optional<float> frame) {
  const float step = frame.value_or(settings_.frameSeconds);
  // Rounds to the nearest frame, so 0.5 s at 1/60 s gives 30 even if the division lands slightly
  // beside it. Less than half a frame steps nothing.
  const int frames = static_cast<int>(std::lround(seconds / step));
  for (int i = 0; i < frames; ++i) engine().Step(step);
}

bool TestGame::StepUntil(const std::function<bool()>& done, float maxSeconds) {
  // Rounds up, so 0.02 s at 1/60 s gives 2 frames. With a limit of 0 no frame runs and `done` is
  // not asked.
  const int frames = static_cast<int>(std::ceil(maxSeconds / settings_.frameSeconds));
  for (int i = 0; i < frames; ++i) {
    Step();
    if (done()) return true;
  }
  return false;
}

bool TestGame::StepUntilScene(std::string_view scene, float maxSeconds) {
  return StepUntil([&] { return sceneName() == scene; }, maxSeconds);
}

// Each axis scales on its own, and y flips because the screen's runs upwards. On a 540 x 960
// screen, reference (270, 480) becomes (135, 960 - 240) = (135, 720).
engine::Vec2 TestGame::ScreenPoint(engine::Vec2 reference) {
  const engine::Vec2 screen = engine::UiScreenSize();
  return {reference.x * screen.x / engine::kReferenceSize.x,
          screen.y - reference.y * screen.y / engine::kReferenceSize.y};
}

engine::Vec2 TestGame::ScreenCentre(const engine::GameObject& object) {
  // Objects created or moved since the last frame may not be laid out yet, so the layout runs
  // before the corners are read.
  engine::UiSystem::Ensure(engine()).LayoutNow();
  auto* rect = engine::AsRectTransform(&object.transform());
  // An object without a RectTransform gives a default point and no error, and TapObject would
  // still tap there.
  if (!rect) return {};
  const auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 lie opposite each other, so their midpoint is the centre even when the
  // rectangle is rotated.
  const engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
  const engine::Canvas* canvas = engine::FindCanvas(object);
  return canvas ? canvas->WorldToScreen(centre) : engine::Vec2{centre.x, centre.y};
}

void TestGame::Tap(engine::Vec2 reference) {
  engine::testing::Tap(engine(), ScreenPoint(reference), 0, settings_.frameSeconds);
}

void TestGame::TapObject(const engine::GameObject& object) {
  engine::testing::Tap(engine(), ScreenCentre(object), 0, settings_.frameSeconds);
}

// True means that the object was found, not that anything reacted to the tap.
bool TestGame::TapObject(std::string_view name) {
  engine::GameObject* object = engine().Find(name);
  if (!object) return false;
  TapObject(*object);
  return true;
}

void TestGame::Drag(engine::Vec2 fromReference, engine::Vec2 toReference, float seconds) {
  engine::testing::Drag(engine(), ScreenPoint(fromReference), ScreenPoint(toReference), seconds, 0,
                        settings_.frameSeconds);
}

void TestGame::PressBack() { engine::testing::PressKey(engine(), engine::Key::Escape, settings_.frameSeconds); }

std::vector<std::string> TestGame::AnalyticsLog() const {
  std::vector<std::string> out;
  for (const auto& event : analytics_->EventsOn(engine::Channel::Analytics)) out.push_back(Describe(event));
  return out;
}

bool TestGame::Screenshot(const std::filesystem::path& png) {
  engine::Renderer* renderer = host_->renderer();
  return renderer && renderer->SaveScreenshot(png.string());
}

}  // namespace cloudhop::testing
