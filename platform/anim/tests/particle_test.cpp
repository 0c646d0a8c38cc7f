/*
 * Runs particle systems either through whole engine frames or directly with Emit and Advance, then
 * checks live counts, positions, velocities and the mesh built from them. Tests start from the
 * settings of Quiet and switch on just what they examine, so a count or position can be worked out
 * by hand. Where frame steps, seeds or settings are compared, each run gets its own Engine so that
 * no clock or random state carries over; the other tests use the engine and object of the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/particle_system.h"
#include "platform/anim/tests/anim_test_util.h"

namespace engine {
namespace {
using testing::Frames;

// Settings with nothing random and nothing emitted unless a case asks.
ParticleSettings Quiet() {
  // The seed is not 0, because 0 asks for one derived from the engine's seed. A life of 10 s
  // outlasts the runs that keep it, so their live counts equal the number of births. Looping is
  // left at its default, which is on, so a case wanting a single pass must turn it off.
  return {.randomSeed = 7, .startLifetime = 10, .startSpeed = 0, .rateOverTime = 0, .shape = EmitterShape::Point};
}

// Each quad owns four consecutive vertices, so quad 2 uses vertices 8 to 11, and their mean is the
// centre whatever the rotation. The quad must exist, as the index is not checked.
Vec2 QuadCenter(const EffectMesh& mesh, int quad) {
  Vec2 sum;
  for (int i = 0; i < 4; ++i) sum += mesh.vertices[static_cast<size_t>(quad * 4 + i)].position;
  return sum / 4;
}

class ParticleTest : public ::testing::Test {
 protected:
  ParticleSystem* Make(ParticleSettings s) { return object->AddComponent<ParticleSystem>(std::move(s)); }
  // The engine must be declared before the object, since members are initialised in declaration
  // order and the object is created from it. A new fixture is built for each test.
  Engine engine;
  GameObject* object = engine.CreateObject("fx");
};

TEST_F(ParticleTest, BurstsEmitExactCountsWhateverTheFrameStep) {
  struct Case {
    const char* what;
    ParticleSettings settings;
    float seconds;
    int expected;
  };
  // Applies a change to a fresh copy of the quiet settings, so that each row of the table can be
  // written as one expression.
  auto with = [](auto change) {
    ParticleSettings s = Quiet();
    change(s);
    return s;
  };
  // Three cycles from 0.5 at 0.1 apart fire at 0.5, 0.6 and 0.7, giving 15. The looping burst
  // fires at 0, 1 and 2 within 2.5 s, giving 30. The delayed one is looked at before its 0.4 s
  // have passed, so nothing has been born.
  const Case cases[] = {
      {"one burst at the start", with([](ParticleSettings& s) {
         s.looping = false;
         s.duration = 1;
         s.bursts = {{.count = 20}};
       }),
       1.2f, 20},
      {"repeated burst cycles", with([](ParticleSettings& s) {
         s.looping = false;
         s.duration = 1;
         s.bursts = {{.time = 0.5f, .count = 5, .cycles = 3, .interval = 0.1f}};
       }),
       1.2f, 15},
      {"a looping burst each cycle", with([](ParticleSettings& s) {
         s.duration = 1;
         s.bursts = {{.count = 10}};
       }),
       2.5f, 30},
      {"a burst after the delay", with([](ParticleSettings& s) {
         s.startDelay = 0.4f;
         s.duration = 1;
         s.bursts = {{.count = 3}};
       }),
       0.3f, 0},
  };
  for (const Case& c : cases) {
    for (float step : {0.02f, 0.1f, 0.25f, 0.3f}) {  // 0.25 lands exactly on the burst times
      Engine e;
      auto* ps = e.CreateObject("fx")->AddComponent<ParticleSystem>(c.settings);
      // The frame count is rounded, so the time run is only near the one asked for: 1.2 s at step
      // 0.25 becomes 5 frames, 1.25 s. The expected counts hold across that difference.
      Frames(e, static_cast<int>(std::lround(c.seconds / step)), step);
      EXPECT_EQ(ps->particleCount(), c.expected) << c.what << ", frame step " << step;
    }
  }
}

TEST_F(ParticleTest, RateOverTimeDoesNotDependOnTheFrameRate) {
  // Each pair adds up to the same 1.05 s. That lies between two births, which come every 0.1 s, so
  // rounding in the summed time cannot move a birth in or out of the count.
  for (auto [step, frames] : {std::pair{0.05f, 21}, std::pair{0.15f, 7}, std::pair{0.21f, 5}}) {
    for (float lifetime : {10.0f, 0.52f}) {
      Engine e;
      ParticleSettings s = Quiet();
      s.rateOverTime = 10;
      s.startLifetime = lifetime;
      auto* ps = e.CreateObject("fx")->AddComponent<ParticleSystem>(s);
      Frames(e, frames, step);
      // Born at 0.1, 0.2 ... 1.0 s; at 1.05 s a 0.52 s life keeps those born from 0.6 s on.
      EXPECT_EQ(ps->particleCount(), lifetime > 1 ? 10 : 5) << "step " << step << ", lifetime " << lifetime;
    }
  }
}

TEST_F(ParticleTest, ParticlesLiveTheirLifetimeAndAFinishedSystemStopsPlaying) {
  ParticleSettings s = Quiet();
  s.looping = false;
  s.duration = 0.1f;
  // A range draws a separate lifetime for each particle, so the 50 born together die at different
  // moments between 0.5 and 1 s.
  s.startLifetime = {0.5f, 1.0f};
  s.bursts = {{.count = 50}};
  auto* ps = Make(s);
  Frames(engine, 9, 0.05f);  // 0.45 s
  EXPECT_EQ(ps->particleCount(), 50) << "none dies before the shortest lifetime";
  Frames(engine, 6, 0.05f);  // 0.75 s
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_LT(ps->particleCount(), 50);
  // Emission ended with the 0.1 s duration, yet the system counts as playing until its last
  // particle dies. Code waiting for an effect to finish depends on this difference.
  EXPECT_TRUE(ps->isPlaying()) << "playing while its particles live";
  EXPECT_FALSE(ps->isEmitting());
  Frames(engine, 6, 0.05f);  // 1.05 s
  EXPECT_EQ(ps->particleCount(), 0) << "all gone after the longest lifetime";
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleTest, MaxParticlesCapsTheLiveCount) {
  ParticleSettings s = Quiet();
  s.rateOverTime = 1000;
  s.maxParticles = 30;
  s.bursts = {{.count = 100}};
  auto* ps = Make(s);
  // One second would bring 100 burst particles and about 1000 from the stream, and none dies in
  // that time, so only the cap can hold the count at 30.
  Frames(engine, 10, 0.1f);
  EXPECT_EQ(ps->particleCount(), 30);
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 30) << "Emit respects the cap too";
}

TEST_F(ParticleTest, ClearStopAndPlay) {
  ParticleSettings s = Quiet();
  s.rateOverTime = 10;
  s.bursts = {{.count = 20}};
  auto* ps = Make(s);
  // The first stream particle is due at 0.1 s, so after 0.05 s only the burst has been born.
  engine.Step(0.05f);
  ASSERT_EQ(ps->particleCount(), 20);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0) << "Clear empties";
  // Clear leaves the clock running: it goes from 0.05 to 0.35 s, passing births at 0.1, 0.2 and
  // 0.3. A restart would have sent the burst of 20 again.
  Frames(engine, 3, 0.1f);
  EXPECT_EQ(ps->particleCount(), 3) << "and a playing system goes on emitting";

  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  Frames(engine, 5, 0.1f);
  EXPECT_EQ(ps->particleCount(), 3) << "after Stop the live particles play out, no new ones";

  ps->Play();
  engine.Step(0.05f);
  EXPECT_EQ(ps->particleCount(), 23) << "Play after Stop starts over, burst included";
  ps->Play();
  // The clock restarted by the first Play reaches 0.1 s here, which brings exactly one stream
  // particle.
  engine.Step(0.05f);
  EXPECT_EQ(ps->particleCount(), 24) << "Play while playing does not restart: no second burst, the stream goes on";

  // Passing true also removes the live particles at once, with no step needed.
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, HidingTheObjectClearsItAndShowingItPlaysAgain) {
  ParticleSettings s = Quiet();
  s.bursts = {{.count = 5}};
  auto* ps = Make(s);
  engine.Step(0.02f);
  ASSERT_EQ(ps->particleCount(), 5);
  // Hiding takes effect immediately, before any frame runs, and also takes the system off the list
  // of drawables. Showing it again starts from the beginning, so the burst gives 5 once more.
  object->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(EffectsSystem::For(engine).drawableCount(), 0);
  object->SetActive(true);
  engine.Step(0.02f);
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_EQ(EffectsSystem::For(engine).drawableCount(), 1);
}

TEST_F(ParticleTest, GravityArcIsTheSameAtAnyFrameRate) {
  for (float step : {0.01f, 0.1f, 0.25f}) {
    Engine e;
    GameObject* o = e.CreateObject("fx");
    ParticleSettings s = Quiet();
    s.gravityModifier = 2;
    s.startSpeed = 3;
    s.shape = EmitterShape::Cone;
    s.radius = 0;
    s.angle = 0;  // straight up
    s.simulationSpace = SimulationSpace::World;
    auto* p = o->AddComponent<ParticleSystem>(s);
    p->Emit(1);
    // Advance is called directly so that the particle moves for exactly one second in every run.
    // Plain Euler steps would miss the height by g t dt / 2, about 2.45 units at step 0.25, so the
    // small tolerance demands motion that is exact for constant acceleration.
    for (int i = 0; i < static_cast<int>(std::lround(1.0f / step)); ++i) p->Advance(step);
    // y = v t - g t^2 / 2 with g = 2 * 9.81 at t = 1
    EXPECT_NEAR(p->particles()[0].position.y, 3 - 9.81f, 1e-3f) << "step " << step;
    EXPECT_NEAR(p->particles()[0].velocity.y, 3 - 2 * 9.81f, 1e-3f) << "step " << step;
  }
}

TEST_F(ParticleTest, LocalParticlesFollowTheEmitterWorldParticlesStayBehind) {
  for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
    Engine e;
    GameObject* o = e.CreateObject("brush");
    ParticleSettings s = Quiet();
    s.simulationSpace = space;
    auto* ps = o->AddComponent<ParticleSystem>(s);
    ps->Emit(1);
    // The object moves after the birth and no time passes before the mesh is built. A local
    // particle therefore gets its new place from the transform inside BuildMesh, while a world
    // particle keeps the place of its birth.
    o->transform().SetPosition({3, 1, 0});
    EffectMesh mesh;
    ps->BuildMesh(mesh);
    Vec2 expected = space == SimulationSpace::Local ? Vec2{3, 1} : Vec2{0, 0};
    Vec2 got = QuadCenter(mesh, 0);
    EXPECT_NEAR(got.x, expected.x, 1e-5f) << "space " << static_cast<int>(space);
    EXPECT_NEAR(got.y, expected.y, 1e-5f) << "space " << static_cast<int>(space);
  }
}

TEST_F(ParticleTest, WorldStreamIsSpreadAlongTheEmittersPath) {
  ParticleSettings s = Quiet();
  s.simulationSpace = SimulationSpace::World;
  s.rateOverDistance = 10;
  auto* ps = Make(s);
  // This step runs before the move, so the whole path from 0 to 1 falls into the next one. Ten
  // particles per unit then sit at 0.1, 0.2 and so on up to 1.0 in birth order, instead of all
  // being born at the end point.
  ps->Advance(0.02f);
  object->transform().SetPosition({1, 0, 0});
  ps->Advance(0.02f);
  ASSERT_EQ(ps->particleCount(), 10) << "ten per unit moved";
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(ps->particles()[static_cast<size_t>(i)].position.x, 0.1f * (i + 1), 1e-4f);
}

TEST_F(ParticleTest, TheTransformScalesShapeSpeedAndSizeWhenAsked) {
  for (bool scaled : {true, false}) {
    Engine e;
    GameObject* o = e.CreateObject("fx");
    o->transform().SetLocalScale({2, 2, 2});
    ParticleSettings s = Quiet();
    s.simulationSpace = SimulationSpace::World;
    s.scaleWithTransform = scaled;
    s.startSpeed = 1;
    s.startSize = 0.5f;
    s.shape = EmitterShape::Circle;
    s.radius = 1;
    auto* ps = o->AddComponent<ParticleSystem>(s);
    ps->Emit(50);
    // Scale 2 doubles the radius to 2, the speed to 2 and the size to 1; without scaling they stay
    // at 1, 1 and 0.5.
    float factor = scaled ? 2 : 1;
    float farthest = 0;
    for (const Particle& p : ps->particles()) {
      EXPECT_NEAR(p.velocity.Length(), factor, 1e-4f) << "scaled " << scaled;
      EXPECT_NEAR(p.size, 0.5f * factor, 1e-5f) << "scaled " << scaled;
      farthest = std::max(farthest, p.position.Length());
    }
    EXPECT_LE(farthest, factor + 1e-4f) << "scaled " << scaled;
    // The upper bound alone would also pass with an unscaled radius. Asking that some particle of
    // the 50 lies beyond half the radius, past 1 when scaled, rules that out.
    EXPECT_GT(farthest, factor * 0.5f) << "scaled " << scaled;
  }
}

TEST_F(ParticleTest, ShapesAimWhereTheySay) {
  struct Case {
    EmitterShape shape;
    float radius, angle;
  };
  for (const Case& c : {Case{EmitterShape::Point, 0, 0}, Case{EmitterShape::Circle, 2, 0},
                        Case{EmitterShape::Cone, 0, 30}, Case{EmitterShape::Cone, 1, 30}}) {
    Engine e;
    ParticleSettings s = Quiet();
    s.shape = c.shape;
    s.radius = c.radius;
    s.angle = c.angle;
    s.startSpeed = 1;
    auto* ps = e.CreateObject("fx")->AddComponent<ParticleSystem>(s);
    ps->Emit(200);
    bool spreadLeft = false, spreadDown = false;
    for (const Particle& p : ps->particles()) {
      // With x given first, atan2 measures from straight up instead of from +x, and the absolute
      // value treats left and right alike.
      float degreesFromUp = std::abs(std::atan2(p.velocity.x, p.velocity.y)) * kRad2Deg;
      spreadLeft |= p.velocity.x < -0.3f;
      spreadDown |= p.velocity.y < -0.3f;
      switch (c.shape) {
        case EmitterShape::Point:
          EXPECT_NEAR(p.position.Length(), 0, 1e-6f);
          break;
        case EmitterShape::Circle:
          EXPECT_LE(p.position.Length(), 2 + 1e-4f);
          EXPECT_GT(Vec2::Dot(p.position, p.velocity), -1e-6f) << "away from the centre";
          break;
        case EmitterShape::Cone:
          EXPECT_LE(degreesFromUp, 30 + 1e-3f);
          EXPECT_LE(std::abs(p.position.x), c.radius + 1e-5f);
          EXPECT_FLOAT_EQ(p.position.y, 0);
          break;
      }
    }
    // At speed 1 a 30 degree cone reaches x = -0.5 but never drops below y = 0.87, so it must
    // spread left and not down. The point and the circle send particles all round, so both flags
    // must be set. With 200 particles, missing a whole side by chance is not a concern.
    EXPECT_TRUE(spreadLeft) << "shape " << static_cast<int>(c.shape);
    EXPECT_EQ(spreadDown, c.shape != EmitterShape::Cone) << "shape " << static_cast<int>(c.shape);
  }
}

TEST_F(ParticleTest, SameSeedSameParticlesAndTheGamesRandomNumbersUntouched) {
  ParticleSettings s = Quiet();
  s.startSpeed = {1, 5};
  s.startLifetime = {1, 2};
  s.shape = EmitterShape::Circle;
  s.rateOverTime = 50;
  auto run = [&](uint64_t seed, uint64_t engineSeed) {
    Engine e;
    e.random().Seed(engineSeed);
    ParticleSettings t = s;
    t.randomSeed = seed;
    // This copy of the engine's generator is taken before the component is added, so a draw made
    // while creating the system would show as well as one made while emitting. If the next numbers
    // agree, nothing was taken from the engine's sequence.
    RandomSource before = e.random();
    auto* ps = e.CreateObject("fx")->AddComponent<ParticleSystem>(t);
    Frames(e, 10, 0.05f);
    EXPECT_EQ(e.random().NextU64(), before.NextU64()) << "effects draw from their own source";
    std::vector<float> xs;
    for (const Particle& p : ps->particles()) xs.push_back(p.position.x);
    return xs;
  };
  EXPECT_EQ(run(11, 1), run(11, 2)) << "a fixed seed repeats exactly";
  EXPECT_NE(run(11, 1), run(12, 1));
  EXPECT_EQ(run(0, 5), run(0, 5)) << "a derived seed repeats with the engine's seed";
  EXPECT_NE(run(0, 5), run(0, 6));
}

TEST_F(ParticleTest, ColourAndSizeFollowTheLifetimeCurves) {
  ParticleSettings s = Quiet();
  s.startLifetime = 2;
  s.startSize = 1;
  s.startColor = Color(1, 0.5f, 1, 1);
  s.colorOverLifetime = Gradient{{{0, Color(1, 1, 1, 1)}, {1, Color(0, 1, 1, 0)}}};
  s.sizeOverLifetime = FloatCurve{{{0, 1}, {1, 3}}};
  auto* ps = Make(s);
  ps->Emit(1);
  // At half life the gradient gives (0.5, 1, 1, 0.5), and the start colour turns green into 0.5.
  // The size curve gives 2 halfway between 1 and 3. Vertices 0 and 1 are neighbouring corners, so
  // their distance is the side of the quad.
  ps->Advance(1);  // half its life
  EffectMesh mesh;
  ps->BuildMesh(mesh);
  ASSERT_EQ(mesh.vertexCount(), 4);
  EXPECT_NEAR(mesh.vertices[0].color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(mesh.vertices[0].color.g, 0.5f, 1e-5f) << "start colour times the gradient";
  EXPECT_NEAR(mesh.vertices[0].color.a, 0.5f, 1e-5f);
  EXPECT_NEAR(Vec2::Distance(mesh.vertices[0].position, mesh.vertices[1].position), 2, 1e-4f)
      << "size 1 times 2 at half life";
}

}  // namespace
}  // namespace engine
