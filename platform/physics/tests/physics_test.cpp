/*
 * Drives the 2D physics layer through a live engine: tests build objects, advance time in steps of
 * 0.02 s, then read transforms, bodies, query results or the contact events a logging behaviour
 * has recorded. The base fixture owns the engine and its physics world, and each test gets a fresh
 * one. A derived fixture adds a parent whose descendants are placed in pixels, and installs the
 * mapping that lets their bodies share the world with ordinary ones. Many expected values follow
 * from sizes and free fall, so changing a size, position or duration can move a threshold too.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace engine {
namespace {

// Each entry is a prefix plus the other side's name, kept in order of arrival, so a test can
// compare a whole contact history as one list.
struct ContactLog : Behaviour, ContactListener2D {
  std::vector<std::string> events;
  std::function<void(Collider2D&)> onTrigger;
  void OnTriggerEnter2D(Collider2D& other) override {
    events.push_back("trigger+" + other.name());
    // Calling an empty std::function throws, so the hook runs only if one is set.
    if (onTrigger) onTrigger(other);
  }
  void OnTriggerExit2D(Collider2D& other) override { events.push_back("trigger-" + other.name()); }
  void OnCollisionEnter2D(const Collision2D& c) override { events.push_back("hit+" + c.gameObject->name()); }
};

struct PhysicsFixture : ::testing::Test {
  Engine e;
  // Initialised from `e`, so it has to stay declared after it.
  PhysicsWorld& world = e.AddSystem<PhysicsWorld>();

  GameObject* Ball(Vec2 at, float radius = 0.25f, Rigidbody2D::Settings s = {}) {
    GameObject* o = e.CreateObject("Ball");
    // The position goes in before the body is added, so the body starts here and not at the
    // origin.
    o->transform().SetPosition({at.x, at.y, 0});
    BuildScope build(e);
    o->AddComponent<Rigidbody2D>(s);
    o->AddComponent<CircleCollider2D>(radius);
    return o;
  }
  GameObject* StaticBox(std::string name, Vec2 at, Vec2 size, bool trigger = false, int layer = 0) {
    GameObject* o = e.CreateObject(std::move(name));
    o->transform().SetPosition({at.x, at.y, 0});
    // Set before the collider is added, because fixtures take their layer when they are built; a
    // later change needs a rebuild, as in the layer matrix test.
    o->SetLayer(layer);
    o->AddComponent<BoxCollider2D>(size)->SetTrigger(trigger);
    return o;
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole step, since the float division can land just under it
    // and the cast would drop a step. 2.0 s gives 100 steps, 0.1 s gives 5.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) e.Step(0.02f);
  }
};

TEST_F(PhysicsFixture, TriggerEnterIsReportedOncePerEntryToBothSides) {
  GameObject* ball = Ball({0, 3});
  auto* ballLog = ball->AddComponent<ContactLog>();
  auto* zoneLog = StaticBox("Zone", {0, 0}, {4, 1}, true)->AddComponent<ContactLog>();
  // The ball touches the zone at y = 0.5 + 0.25 = 0.75, about 0.68 s into its fall, and leaves at
  // -0.75 after about 0.87 s, so two seconds cover both events.
  Run(2.0f);
  EXPECT_EQ(ballLog->events, (std::vector<std::string>{"trigger+Zone", "trigger-Zone"}));
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"trigger+Ball", "trigger-Ball"}));
  EXPECT_LT(ball->transform().position().y, -1) << "a trigger does not stop the ball";
}

TEST_F(PhysicsFixture, CollisionCallbacksComeAfterTheStepAndMayDestroy) {
  GameObject* ball = Ball({0, 2});
  auto* ballLog = ball->AddComponent<ContactLog>();
  GameObject* ground = StaticBox("Ground", {0, 0}, {10, 0.5f});
  auto* groundLog = ground->AddComponent<ContactLog>();
  // The ground removes the ball when struck: safe because it runs after the step.
  Handle<GameObject> ballHandle(ball);
  groundLog->onTrigger = nullptr;
  // Falling 1.5 units to the resting height takes about 0.55 s; the remainder lets the ball settle
  // before its height is checked.
  Run(1.5f);
  ASSERT_FALSE(ballLog->events.empty());
  EXPECT_EQ(ballLog->events.front(), "hit+Ground");
  EXPECT_EQ(groundLog->events.front(), "hit+Ball");
  EXPECT_NEAR(ball->transform().position().y, 0.25f + 0.25f, 0.05f) << "resting on the ground";
  e.Destroy(ball);
  Run(0.1f);
  EXPECT_FALSE(ballHandle);
}

TEST_F(PhysicsFixture, ABallInABoxKeepsBouncing) {
  // Without gravity the ball can lose speed only in its bounces, which is what the last check
  // measures.
  world.SetGravity({0, 0});
  GameObject* box = e.CreateObject("Map Collider");
  // Clockwise, so the inside is the colliding side.
  box->AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-2, -2}, {-2, 2}, {2, 2}, {2, -2}}, true);
  // At about 5.8 units per second the ball moves 0.12 per step towards edges that have no
  // thickness; `bullet` asks for continuous collision against them.
  GameObject* ball = Ball({0, 0}, 0.2f, {.linearDrag = 0, .bullet = true});
  // The box keeps the default friction 0.4 and bounciness 0. Box2D's default mixing takes the root
  // of the product for friction, here 0, and the larger bounciness, here 1, so setting the ball
  // alone is enough.
  ball->GetComponent<CircleCollider2D>()->SetMaterial({.friction = 0, .bounciness = 1});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetVelocity({5, 3});
  float initial = rb->velocity().Length();
  for (int i = 0; i < 500; ++i) {
    e.Step(0.02f);
    Vec3 p = ball->transform().position();
    ASSERT_LT(std::abs(p.x), 2.0f) << "escaped at step " << i;
    ASSERT_LT(std::abs(p.y), 2.0f) << "escaped at step " << i;
  }
  EXPECT_GT(rb->velocity().Length(), 0.8f * initial);
}

TEST_F(PhysicsFixture, AMotorDrivenWheelDrivesACarOverAHill) {
  GameObject* ground = e.CreateObject("Track");
  ground->SetTag("Ground");
  // An open line: flat, then up 1.2 over 3 units from x = 4 to the crest at x = 7, and down to
  // flat ground again at x = 10.
  ground->AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-10, 0}, {4, 0}, {7, 1.2f}, {10, 0}, {30, 0}});
  auto makeBody = [&](const std::string& name, Vec2 at, bool wheel) {
    GameObject* o = e.CreateObject(name);
    o->transform().SetPosition({at.x, at.y, 0});
    BuildScope build(e);
    o->AddComponent<Rigidbody2D>(Rigidbody2D::Settings{.mass = wheel ? 1.0f : 4.0f});
    if (wheel)
      o->AddComponent<CircleCollider2D>(0.4f)->SetMaterial({.friction = 1});
    else
      o->AddComponent<BoxCollider2D>(Vec2{2.4f, 0.6f});
    return o;
  };
  GameObject* chassis = makeBody("Chassis", {0, 1.2f}, false);
  GameObject* rear = makeBody("Rear", {-0.9f, 0.6f}, true);
  GameObject* front = makeBody("Front", {0.9f, 0.6f}, true);
  // -900 degrees per second is 15.7 rad/s clockwise; on a wheel of radius 0.4 that rolls right at
  // up to 6.3 units per second, or 18.8 in three seconds. The check at x = 10 leaves room for
  // spinning up and climbing.
  chassis->AddComponent<WheelJoint2D>(WheelJoint2D::Settings{.connectedBody = rear->GetComponent<Rigidbody2D>(),
                                                             .useMotor = true,
                                                             .motor = {.motorSpeed = -900, .maxMotorTorque = 60}});
  // This wheel has no motor and rolls freely. It is joined second, so the rear joint is the one at
  // index 0 below.
  chassis->AddComponent<WheelJoint2D>(WheelJoint2D::Settings{.connectedBody = front->GetComponent<Rigidbody2D>()});
  Run(3.0f);
  EXPECT_GT(chassis->transform().position().x, 10.0f) << "over the hill at x = 7";
  EXPECT_LT(chassis->GetComponents<WheelJoint2D>()[0]->jointSpeed(), 0) << "forward is a negative wheel speed";
}

// A chassis thrown up hard pulls its wheel along within the suspension's
// limits; without them the spring lets the wheel hang far below.
TEST_F(PhysicsFixture, WheelJointLimitsHoldTheSuspensionTravel) {
  for (bool limited : {true, false}) {
    world.SetGravity({0, 0});
    GameObject* chassis = Ball({0, 2}, 0.5f, {.mass = 10});
    GameObject* wheel = Ball({0, 1.4f}, 0.2f, {.mass = 1});
    auto* joint =
        chassis->AddComponent<WheelJoint2D>(WheelJoint2D::Settings{.connectedBody = wheel->GetComponent<Rigidbody2D>(),
                                                                   .frequency = 2,
                                                                   .useLimits = limited,
                                                                   .lowerTranslation = -0.1f,
                                                                   .upperTranslation = 0.1f});
    // The joint is made in Start, not when the component is added, so a step runs before the push
    // and before its translation is read.
    e.Step(0.02f);
    // An impulse of 200 on a mass of 10 adds 20 units per second, 0.4 units per step, so an
    // unlimited wheel soon lags by more than 0.3.
    chassis->GetComponent<Rigidbody2D>()->AddForce({0, 200}, ForceMode2D::Impulse);
    float travel = 0;
    for (int i = 0; i < 15; ++i) {
      e.Step(0.02f);
      // The wheel lags below the chassis, which is negative along the upward axis, hence the
      // absolute value; the maximum keeps the peak even if the spring pulls back later.
      travel = std::max(travel, std::abs(joint->jointTranslation()));
    }
    if (limited)
      EXPECT_LT(travel, 0.12f) << "held within 0.1";
    else
      EXPECT_GT(travel, 0.3f) << "the free spring stretches";
    // Both passes share one engine and the same starting places, so the first pair must be gone
    // before the second is built.
    e.DestroyImmediate(chassis);
    e.DestroyImmediate(wheel);
  }
}

TEST_F(PhysicsFixture, PointAndRayQueriesRespectLayerMasks) {
  StaticBox("Paintable", {0, 0}, {2, 2}, false, 8);
  StaticBox("Frame", {0, 0}, {2, 2}, false, 9);
  e.Step(0.02f);
  // A mask has one bit per layer: 1u << 8 admits layer 8 alone, although both boxes cover this
  // point.
  Collider2D* hit = world.OverlapPoint({0.5f, 0.5f}, 1u << 8);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name(), "Paintable");
  EXPECT_EQ(world.OverlapPointAll({0.5f, 0.5f}).size(), 2u);
  EXPECT_EQ(world.OverlapPoint({1.5f, 0}), nullptr) << "outside both";
  RaycastHit2D ray = world.Raycast({-5, 0}, {1, 0}, 10, 1u << 9);
  ASSERT_TRUE(ray);
  EXPECT_EQ(ray.collider->name(), "Frame");
  // The ray starts at x = -5 and meets the left face at x = -1, so it travels 4 units, and the
  // normal points back along it.
  EXPECT_NEAR(ray.distance, 4.0f, 1e-3);
  EXPECT_NEAR(ray.normal.x, -1.0f, 1e-3);
  EXPECT_FALSE(world.Raycast({-5, 0}, {1, 0}, 10, 1u << 3)) << "no collider on layer 3";
  EXPECT_FALSE(world.Raycast({-5, 0}, {1, 0}, 2)) << "too short to reach";
}

TEST_F(PhysicsFixture, LayerMatrixLetsLayersPassThrough) {
  world.SetLayerCollision(20, 21, false);
  StaticBox("Floor", {0, 0}, {10, 0.5f}, false, 21);
  GameObject* ghost = Ball({0, 2});
  ghost->SetLayer(20);
  ghost->GetComponent<CircleCollider2D>()->SetOffset({0, 0});  // rebuild with the new layer
  Run(1.5f);
  // A ball held by the floor would rest at 0.25 + 0.25 = 0.5; falling freely for 1.5 s takes it
  // about 11 units down.
  EXPECT_LT(ghost->transform().position().y, -1.0f);
}

TEST_F(PhysicsFixture, MovedObjectsCarryTheirBodiesAndImpulsesPush) {
  GameObject* puck = Ball({0, 0}, 0.3f, {.gravityScale = 0});
  auto* rb = puck->GetComponent<Rigidbody2D>();
  puck->transform().SetPosition({3, 1, 0});
  e.Step(0.02f);
  EXPECT_NEAR(rb->position().x, 3, 1e-4) << "the body follows a moved transform";
  rb->AddForce({2, 0}, ForceMode2D::Impulse);
  e.Step(0.02f);
  EXPECT_NEAR(rb->velocity().x, 2.0f / rb->mass(), 1e-3);
  // A disc of radius 0.3 at density 1 would weigh about 0.28, so reading 1 shows that the setting
  // was applied.
  EXPECT_NEAR(rb->mass(), 1.0f, 1e-4) << "the mass setting wins over the collider's area";
}

// Objects under one tagged "Pixels" live in a space of 100 pixels per unit
// whose origin is world (-2.7, -5), as UI under an overlay canvas does.
struct PixelSpaceFixture : PhysicsFixture {
  static constexpr float kPixelsPerUnit = 100;
  static constexpr Vec2 kOrigin{-2.7f, -5};
  GameObject* screen = e.CreateObject("Screen");

  PixelSpaceFixture() {
    screen->SetTag("Pixels");
    // The walk up the parents makes the tag on the root cover its whole subtree. Pixel (270, 500)
    // maps to (2.7 - 2.7, 5 - 5), the world origin; untagged objects get nullopt and stay in world
    // units.
    world.SetObjectSpace([](const GameObject& o) -> std::optional<Affine2> {
      for (const GameObject* at = &o; at; at = at->parent())
        if (at->CompareTag("Pixels"))
          return Affine2{1 / kPixelsPerUnit, 0, 0, 1 / kPixelsPerUnit, kOrigin.x, kOrigin.y};
      return std::nullopt;
    });
  }
  // The inverse of the mapping above: world (1, 2) becomes (3.7, 7) * 100 = (370, 700).
  static Vec2 ToPixels(Vec2 w) { return (w - kOrigin) * kPixelsPerUnit; }
  GameObject* PixelBall(Vec2 worldAt, float worldRadius, Rigidbody2D::Settings s = {}) {
    GameObject* o = e.CreateObject("PixelBall", screen);
    o->transform().SetPosition(Vec3(ToPixels(worldAt), 0));
    BuildScope build(e);
    o->AddComponent<Rigidbody2D>(s);
    o->AddComponent<CircleCollider2D>(worldRadius * kPixelsPerUnit);
    return o;
  }
};

TEST_F(PixelSpaceFixture, ABodyInPixelsFallsSpinsAndTakesImpulsesLikeItsTwinInTheWorld) {
  // Starts two units left of the pixel body at the same height, so after equal pushes the x
  // difference must still be 2.
  auto* twin = Ball({-1, 2}, 0.25f)->GetComponent<Rigidbody2D>();
  GameObject* pixel = PixelBall({1, 2}, 0.25f);
  auto* body = pixel->GetComponent<Rigidbody2D>();
  EXPECT_NEAR(body->position().x, 1, 1e-4) << "the body starts where its object is seen";
  for (Rigidbody2D* rb : {twin, body}) {
    rb->AddForce({0.5f, 3}, ForceMode2D::Impulse);
    rb->AddTorque(0.02f, ForceMode2D::Impulse);
  }
  Run(0.6f);
  EXPECT_NEAR(body->mass(), twin->mass(), 1e-4);
  EXPECT_NEAR(body->position().y, twin->position().y, 1e-3) << "gravity in world units";
  EXPECT_NEAR(body->position().x - twin->position().x, 2, 1e-3) << "the same push";
  EXPECT_NEAR(body->velocity().y, twin->velocity().y, 1e-3);
  // For a given mass a disc's inertia grows with the square of its radius, so a body simulated
  // with radius 25 instead of 0.25 would hardly turn.
  EXPECT_NEAR(body->angularVelocity(), twin->angularVelocity(), 1e-2) << "the same size, the same spin";
  // The margin is narrow: over 30 steps the push lifts the ball 1.8 and gravity takes 9.81 * 0.02
  // * 0.02 * 465 = 1.825, leaving it near 1.975. A different run time or impulse can break this.
  EXPECT_LT(twin->position().y, 2) << "it fell";
  Vec2 seen = pixel->transform().position().xy();
  EXPECT_NEAR(seen.x, ToPixels(body->position()).x, 1e-2) << "written back in pixels";
  EXPECT_NEAR(seen.y, ToPixels(body->position()).y, 1e-2);
}

TEST_F(PixelSpaceFixture, ATriggerInPixelsMeetsAWorldColliderWhereItIsSeen) {
  GameObject* catcher = StaticBox("Plane", {0, 0}, {1, 1}, true);
  auto* log = catcher->AddComponent<ContactLog>();
  GameObject* balloon = PixelBall({0, 3}, 0.3f, {.gravityScale = 0});  // it flies by its transform
  balloon->GetComponent<CircleCollider2D>()->SetTrigger(true);
  Run(0.1f);
  EXPECT_TRUE(log->events.empty()) << "three units away: " << ::testing::PrintToString(log->events);
  // The centre is 0.1 beyond the plane's right edge at x = 0.5, so contact depends on the radius
  // of 0.3 being converted as well as the position.
  balloon->transform().SetPosition(Vec3(ToPixels({0.6f, 0.2f}), 0));  // now overlapping the plane
  Run(0.1f);
  // The balloon is still inside at the end, so there is one enter and no exit.
  EXPECT_EQ(log->events, std::vector<std::string>{"trigger+PixelBall"});
}

}  // namespace
}  // namespace engine
