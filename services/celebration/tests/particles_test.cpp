// Round-complete effects, pooled bursts and the balloon.
#include <gtest/gtest.h>

#include "platform/anim/effect_mesh.h"
#include "platform/render/camera.h"
#include "services/celebration/baloon.h"
#include "services/celebration/celebration_effects.h"
#include "services/celebration/celebration_manager.h"
#include "services/celebration/particles_manager.h"
#include "services/celebration/tests/celebration_test_util.h"

namespace cloudhop {
namespace {

using testing::Frames;

// Checks the particle effects and the balloon by stepping a small world and reading particle
// counts, pool sizes, drawn squares and sounds. One group drives ParticlesManager and single
// looks, a second draws the same look with and without a camera and measures the squares in
// pixels, and a third pops and moves balloons. The short one-shot burst made here serves as both
// the round-complete effect and the pooled one: it does not play by itself, emits five particles
// at once and is over after about a second.
engine::ParticleSettings QuickBurst() {
  return {.duration = 0.5f,
          .looping = false,
          .playOnAwake = false,
          .startLifetime = 0.5f,
          .rateOverTime = 0,
          .bursts = {{.time = 0, .count = 5}}};
}

// The returned factory adds one to *made each time it is called, so a test can tell a new effect
// from a reused one. It keeps the raw pointer, so the counter must live as long as the prefab is
// in use.
engine::Prefab BurstPrefab(int* made) {
  return [made](engine::GameObject* parent) {
    ++*made;
    engine::GameObject* o = engine::CreateUiObject("Burst", parent, parent->engine());
    o->AddComponent<engine::ParticleSystem>(QuickBurst());
    return o;
  };
}

class Particles : public testing::LayerWorld {
 protected:
  // Each flag leaves out one half of the settings, so a test can reach the paths for missing
  // effects or missing templates.
  ParticlesManager* Build(bool withEffects, bool withTemplates) {
    engine::BuildScope build(engine());
    engine::GameObject* root = Canvas("Particles", 30);
    ParticlesManagerSettings s;
    if (withEffects) {
      s._roundCompleteStarsPS = Node("Stars", root)->AddComponent<engine::ParticleSystem>(QuickBurst());
      s._roundCompleteShinesPS = Node("Shines", root)->AddComponent<engine::ParticleSystem>(QuickBurst());
    }
    if (withTemplates) {
      s.burstTemplate = BurstPrefab(&made);
      s.secondaryBurstTemplate = BurstPrefab(&madeSecondary);
    }
    return root->AddComponent<ParticlesManager>(std::move(s));
  }
  // Count the objects each template has produced. They are separate so that a burst drawn from the
  // wrong template shows up.
  int made = 0, madeSecondary = 0;
};

TEST_F(Particles, RoundCompleteEffectsPlayOrWarnWhenMissing) {
  ParticlesManager* full = Build(true, true);
  full->EmitRoundCompleteStars();
  full->EmitRoundCompleteShines();
  EXPECT_TRUE(full->_roundCompleteStarsPS->isPlaying());
  EXPECT_TRUE(full->_roundCompleteShinesPS->isPlaying());
  // Stopping is checked through isEmitting because particles already in the air may outlive the
  // stop.
  full->StopRoundCompleteStars();
  EXPECT_FALSE(full->_roundCompleteStarsPS->isEmitting());

  ParticlesManager* empty = Build(false, true);
  // Capturing starts after Build, so the count covers just the three calls below. They give two
  // warnings, not three: stopping stars that do not exist is silent.
  engine::LogCapture log;
  empty->EmitRoundCompleteStars();
  empty->EmitRoundCompleteShines();
  empty->StopRoundCompleteStars();
  EXPECT_TRUE(log.Contains("roundCompleteStarsPS missing"));
  EXPECT_TRUE(log.Contains("roundCompleteShinesPS missing"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

// A look that plays on enable replays its burst, at its delay, each time its object is shown.
TEST_F(Particles, ALookThatPlaysOnEnableBurstsAtItsDelayEachTimeItShows) {
  engine::GameObject* holder = Node("Holder", Canvas("Effects", 30));
  ParticleLook look{.pictures = {"fx/star", "fx/dot"}, .burst = 7, .burstAt = 0.2f, .playOnEnable = true};
  engine::ParticleSystem* root = AddParticles(holder, "Stars", look, 30);
  // Hidden before the first step, so the effect is started by SetActive in the loop, in the same
  // way on both rounds.
  holder->SetActive(false);
  // Adds up the particles of all systems under the holder, since one look with several pictures
  // spreads its particles over them.
  auto alive = [&] {
    int n = 0;
    for (auto* ps : holder->GetComponentsInChildren<engine::ParticleSystem>()) n += ps->particleCount();
    return n;
  };
  // The second round would fail at its first check if particles from the first show survived, or
  // if the delay did not start again.
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show == 0 ? "first show" : "shown again");
    holder->SetActive(true);
    Step(Frames(0.1));
    EXPECT_EQ(alive(), 0) << "nothing before burstAt";
    // Now 0.3 s after showing, past the 0.2 s delay. Two pictures with a burst of 7 each give 14.
    Step(Frames(0.2));
    EXPECT_EQ(alive(), 14) << "every picture bursts";
    holder->SetActive(false);
  }
  EXPECT_NE(root, nullptr);
}

TEST_F(Particles, ATouchBurstPlaysAtOnceEachTimeItShowsAndIsGoneWithinASecond) {
  engine::GameObject* holder = Node("Holder", Canvas("Effects", 30));
  AddParticles(holder, "Burst", TouchBurst({"fx/star", "fx/dot"}, 6, {}), 30);
  holder->SetActive(false);
  auto alive = [&] {
    int n = 0;
    for (auto* ps : holder->GetComponentsInChildren<engine::ParticleSystem>()) n += ps->particleCount();
    return n;
  };
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show == 0 ? "first show" : "shown again");
    holder->SetActive(true);
    // Two pictures times six pieces make 12, already out within 0.05 s because this look has no
    // delay.
    Step(Frames(0.05));
    EXPECT_EQ(alive(), 12) << "every picture bursts at once";
    Step(Frames(1.0));
    EXPECT_EQ(alive(), 0) << "and fades within a second";
    holder->SetActive(false);
  }
}

TEST_F(Particles, BurstPoolsGrowOnlyWhileEveryEffectIsPlaying) {
  ParticlesManager* manager = Build(true, true);
  manager->EmitBurstAt({100, 200, 0});
  // No step runs between the two calls, so the first effect cannot have finished and the pool has
  // to grow.
  manager->EmitBurstAt({300, 400, 0});
  EXPECT_EQ(made, 2) << "the first is still playing: a second one is made";
  ASSERT_EQ(manager->burstPool().size(), 2u);
  EXPECT_EQ(manager->burstPool()[1]->transform().position(), engine::Vec3(300, 400, 0));
  EXPECT_TRUE(manager->burstPool()[1]->isPlaying());
  // The burst needs at most 0.5 s of duration plus 0.5 s of particle life, so after 1.2 s both
  // effects are free again.
  Step(Frames(1.2));
  manager->EmitBurstAt({500, 600, 0});
  EXPECT_EQ(made, 2) << "a played-out effect is reused";
  EXPECT_EQ(manager->burstPool()[0]->transform().position(), engine::Vec3(500, 600, 0)) << "the first free one";
  manager->EmitSecondaryBurstAt({1, 2, 0});
  EXPECT_EQ(madeSecondary, 1) << "each pool has its own template";
  EXPECT_EQ(manager->secondaryBurstPool().size(), 1u);
}

TEST_F(Particles, WithoutBothTemplatesAFullPoolWarns) {
  ParticlesManager* manager = Build(true, false);
  // A single template is not enough: the manager makes nothing and warns, even though the template
  // for this burst is the one that is set.
  manager->burstTemplate = BurstPrefab(&made);  // only one of the two
  engine::LogCapture log;
  manager->EmitBurstAt({});
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(log.Contains("ParticleSystem missing"));
}

// Where an effect's squares show: centres and sides in game-area pixels.
struct DrawnSquare {
  engine::Vec2 centre;
  float side = 0;
};

// Gathers what the effects system would draw, both through the main camera and straight onto the
// screen, so one helper serves both kinds of canvas. Without a main camera the world half is
// skipped.
std::vector<DrawnSquare> DrawnSquares(engine::Engine& e) {
  std::vector<engine::DrawCommand> commands;
  engine::EffectsSystem& effects = engine::EffectsSystem::For(e);
  if (const engine::Camera* camera = engine::Camera::main()) effects.AppendWorld(*camera, commands);
  effects.AppendScreen(engine::ScreenSize(), commands);
  std::vector<DrawnSquare> squares;
  for (const engine::DrawCommand& c : commands)
    for (size_t v = 0; v + 3 < c.vertices.size(); v += 4) {
      // Vertices 0 and 2 are opposite corners and 0 and 1 are neighbours, so this also holds for a
      // turned square. Corners (0, 0), (30, 0) and (30, 30) give the centre (15, 15) and the side
      // 30.
      const engine::Vec2 a = c.vertices[v].position, b = c.vertices[v + 1].position, d = c.vertices[v + 2].position;
      squares.push_back({(a + d) * 0.5f, (b - a).Length()});
    }
  return squares;
}

// A canvas of half a pixel per canvas unit, drawn over the screen or through
// a camera that looks away from the world's origin.
class EffectsOnCanvas : public testing::LayerWorld, public ::testing::WithParamInterface<bool> {
 protected:
  EffectsOnCanvas() {
    engine::GameObject* root = engine::CreateUiObject("Canvas", nullptr, engine());
    canvas = root->AddComponent<engine::Canvas>(
        engine::CanvasSettings{.scaleMode = engine::ScaleMode::ConstantPixelSize, .constantScaleFactor = 0.5f});
    // The parameter picks the canvas kind: true hangs it on a camera, false leaves it drawn over
    // the screen.
    if (GetParam()) {
      engine::GameObject* o = engine().CreateObject("Main Camera");
      o->SetTag("MainCamera");
      // Away from the origin on both axes, so pieces placed without regard to the camera's
      // position would miss the holder.
      o->transform().SetPosition({3, -2, -10});
      auto* camera = o->AddComponent<engine::Camera>();
      camera->orthographicSize = 5;
      canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
      canvas->worldCamera = camera;
    }
    holder = Node("Holder", root, {10, 10});
    engine::AsRectTransform(&holder->transform())->SetAnchoredPosition({400, -600});
    // HolderPixel relies on the fitted canvas, so this step must come before a test asks for it.
    Step();  // the canvas fitted to the screen
  }
  // Where the holder shows, in game-area pixels.
  engine::Vec2 HolderPixel() {
    const engine::Vec2 screen = canvas->WorldToScreen(holder->transform().position());
    // WorldToScreen counts y upwards and the drawn squares count it downwards, hence the flip: on
    // a screen 1000 high, 300 becomes 700.
    return {screen.x, engine::ScreenSize().y - screen.y};
  }
  engine::Canvas* canvas = nullptr;
  engine::GameObject* holder = nullptr;
};

// Gives each parameter a readable suffix in the test's name. GoogleTest needs these to be unique
// and without spaces.
std::string CanvasKind(const ::testing::TestParamInfo<bool>& kind) {
  return kind.param ? "ThroughACamera" : "OverTheScreen";
}
INSTANTIATE_TEST_SUITE_P(Canvases, EffectsOnCanvas, ::testing::Bool(), CanvasKind);

TEST_P(EffectsOnCanvas, PiecesShowAtTheirObjectSizedAndFallingInCanvasUnits) {
  // Everything random is pinned: equal bounds for life, speed, size and spin, and a point as the
  // source. Gravity alone moves the pieces, so their place can be calculated, and the 5 s life
  // outlasts the test.
  ParticleLook look{.pictures = {"fx/star", "fx/dot"},
                    .burst = 3,
                    .lifetime = {5, 5},
                    .speed = {0, 0},
                    .size = {60, 60},
                    .spin = {0, 0},
                    .gravity = 800,
                    .shape = engine::EmitterShape::Point,
                    .fadeOut = false,
                    .playOnEnable = true};
  AddParticles(holder, "Pieces", look, 0);
  Step();
  // Taken once, as the holder stays where it is. After a single step the pieces have fallen far
  // less than the one pixel allowed below.
  const engine::Vec2 at = HolderPixel();
  std::vector<DrawnSquare> first = DrawnSquares(engine());
  ASSERT_EQ(first.size(), 6u) << "three pieces of each picture";
  for (const DrawnSquare& s : first) {
    EXPECT_NEAR(s.centre.x, at.x, 1);
    EXPECT_NEAR(s.centre.y, at.y, 1);
    EXPECT_NEAR(s.side, 60 * 0.5f, 0.5f) << "canvas units at half a pixel each";
  }
  Step(Frames(1.0));
  // The first Step already moved the pieces, so it counts too. At 60 frames a second t is 61/60 s,
  // and the fall is 0.5 * 800 * 1.0336 * 0.5, about 207 pixels, checked to one percent.
  const float t = static_cast<float>(1 + Frames(1.0)) * testing::kFrame;  // out since the first frame
  const float fallen = 0.5f * 800 * t * t * 0.5f;                         // half g t², in pixels
  for (const DrawnSquare& s : DrawnSquares(engine())) {
    EXPECT_NEAR(s.centre.x, at.x, 1);
    EXPECT_NEAR(s.centre.y - at.y, fallen, 0.01f * fallen) << "down the screen";
  }
}

class Balloons : public testing::LayerWorld {
 protected:
  // The pop sound belongs to the celebration layer, not to the balloon's settings, so a
  // CelebrationManager has to exist before a balloon is touched.
  Balloons() {
    celebration =
        Canvas("Celebration", 50)
            ->AddComponent<CelebrationManager>(CelebrationManagerSettings{.baloon_explota = testing::Tone(0.5, "pop")});
    root = FullScreen("Board", Canvas("Game"));
  }
  // The picture and the pop effect are in place before the Baloon is added, since it colours and
  // scales them. The effect's gravity of 2 is the base value that the scale test multiplies.
  Baloon* Make(BaloonSettings settings) {
    engine::BuildScope build(engine());
    engine::GameObject* o = Node("Balloon", root, {200, 260});
    o->AddComponent<engine::Image>();
    engine::GameObject* fx = Node("Pop", o);
    fx->AddComponent<engine::ParticleSystem>(engine::ParticleSettings{.looping = false,
                                                                      .playOnAwake = false,
                                                                      .gravityModifier = 2,
                                                                      .rateOverTime = 0,
                                                                      .bursts = {{.time = 0, .count = 8}}});
    return o->AddComponent<Baloon>(std::move(settings));
  }
  CelebrationManager* celebration = nullptr;
  engine::GameObject* root = nullptr;
};

TEST_F(Balloons, RisesAtItsDrawnSpeedsTimesTheScale) {
  const std::vector<engine::Color> colours = {engine::Color::Hex(0xFF4D4D), engine::Color::Hex(0x3D8BFF)};
  for (float scale : {1.0f, 2.0f}) {
    Baloon* b = Make({._minSpeed = 100, ._maxSpeed = 200, ._maxHorizontalSpeed = 50, ._colors = colours});
    // Set before the first step, so that the movement and the particles use this scale from the
    // start.
    b->SetCanvasScaleFactor(scale);
    Step();
    // speed() stays in unscaled units: the same 100 to 200 range holds at scale 2, where the
    // gravity becomes 4.
    EXPECT_GE(b->speed(), 100);
    EXPECT_LE(b->speed(), 200);
    EXPECT_LE(std::abs(b->horizontalSpeed()), 50);
    EXPECT_TRUE(b->color() == colours[0] || b->color() == colours[1]);
    EXPECT_EQ(b->GetComponent<engine::Image>()->color, b->color()) << "the picture takes the colour";
    auto* ps = b->gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    EXPECT_EQ(ps->settings.startColor.min, b->color()) << "and so do its particles";
    EXPECT_FLOAT_EQ(ps->settings.gravityModifier, 2 * scale);
    EXPECT_FLOAT_EQ(ps->transform().localScale().x, scale);
    const engine::Vec3 from = b->transform().localPosition();
    // Sixty steps are one second, so a speed of 150 at scale 2 should move the balloon 300 units,
    // give or take one.
    Step(60);
    const engine::Vec3 moved = b->transform().localPosition() - from;
    EXPECT_NEAR(moved.y, b->speed() * scale, 0.5f * scale) << "one second of rising";
    EXPECT_NEAR(moved.x, b->horizontalSpeed() * scale, 0.5f * scale);
  }
}

TEST_F(Balloons, PopsOnceWhenTouched) {
  // With no speed the balloon stays at the spot that is read below and then tapped.
  Baloon* b = Make({._minSpeed = 0, ._maxSpeed = 0, ._maxHorizontalSpeed = 0});
  Step();
  // The handle turns false when the object is destroyed, while b must not be used after that. The
  // last checks therefore go through the handle.
  const engine::Handle<engine::GameObject> balloon(&b->gameObject());
  const engine::Vec2 at = b->transform().position().xy();
  const int sounds = SoundsPlaying();
  engine::testing::Tap(engine(), at);
  EXPECT_TRUE(b->popped());
  EXPECT_FALSE(b->GetComponent<engine::Image>()->raycastTarget) << "it takes no more touches";
  EXPECT_TRUE(b->gameObject().GetComponentInChildren<engine::ParticleSystem>(true)->isPlaying());
  EXPECT_EQ(SoundNames().back(), "pop");
  EXPECT_EQ(SoundsPlaying(), sounds + 1);
  Step(Frames(0.2));
  EXPECT_NEAR(b->GetComponent<engine::Image>()->color.a, 0, 0.01f);
  EXPECT_NEAR(b->transform().localScale().x, 1.3f, 0.01f);
  // Calls the handler directly, because the picture no longer takes touches and a second tap would
  // not reach it. This tests the balloon's own guard.
  b->OnPointerDown({});
  EXPECT_EQ(SoundsPlaying(), sounds + 1) << "a popped balloon does not pop again";
  // Stops four frames short of 1.5 s: 12 + 74 = 86 of 90 frames, with the balloon still there. The
  // last four bring its end.
  Step(Frames(1.5) - Frames(0.2) - 4);
  EXPECT_TRUE(balloon);
  Step(4);
  EXPECT_FALSE(balloon) << "gone 1.5 s after the pop";
}

}  // namespace
}  // namespace cloudhop
