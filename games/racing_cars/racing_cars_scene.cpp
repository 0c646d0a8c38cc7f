/*
 * Builds the whole racing game in code, from the physics layers to the tutorial.
 * BuildRacingCarsScene loads the art once and gives the manager prefabs, functions that make the
 * tracks and the two cars later on under the "Race" object, while the pedal, the chart and the
 * panels are built at once under the canvas. The prefabs share one constant Art, which lives as
 * long as they do. Touches run from AccelerateArea to the manager, and RC_Tutorial decides when
 * the manager's StartGame is called. Parts that refer to each other do so through handles that are
 * tested before use.
 */
#include "games/racing_cars/racing_cars_scene.h"

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "games/racing_cars/rc_car_controller.h"
#include "games/racing_cars/rc_game_manager.h"
#include "games/racing_cars/rc_level_pieces.h"
#include "games/racing_cars/rc_rules.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/events.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_builder.h"
#include "services/celebration/celebration_effects.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// Physics layers: the cars drive through each other; the Sunracer passes the
// child's boxes and gifts by.
constexpr int kGroundLayer = 8, kCarLayer = 9, kEnemyLayer = 10, kPiecesLayer = 11;

// Sorting of world sprites, back to front.
constexpr int kCloudOrder = -20, kSceneryOrder = -10, kGroundOrder = 0, kPieceOrder = 5, kCarOrder = 10,
              kRepairOrder = 12;
// Sorting of the screen's canvases.
constexpr int kHudOrder = 2, kHelpOrder = 3, kCelebrationOrder = 30, kTutorialOrder = 40, kTopBarOrder = 41;

// The car pictures are 512 px squares drawn at kCarPixelsPerUnit; the
// emoji's own wheels sit where the turning wheels are put.
constexpr float kCarPixelsPerUnit = 230;
// 58 picture pixels are about 0.25 world units.
constexpr float kWheelRadius = 58 / kCarPixelsPerUnit;
constexpr Vec2 kSpawn{0, 1.0f};

// Holds all that differs between the two cars, so that MakeCar can build both. Lengths are in
// world units from the chassis's middle with y upward, and the looks below write them as picture
// pixels divided by kCarPixelsPerUnit, so a value can be measured on the picture.
struct CarLook {
  const char* name;
  const char* tag;
  int layer;
  int order;  // the child's car is drawn in front of the Sunracer
  bool isAI;
  // A negative speed turns the wheels towards the right, the way the race runs.
  float maxMotorSpeed, maxMotorTorque;
  Vec2 rearWheel, frontWheel;  // in the chassis's frame
  Vec2 box, boxAt, roof, roofAt, centreOfMass;
  std::shared_ptr<Texture> picture;
};

// The order of scenery matters: AddScenery takes entry 2 for the flower and draws it small.
struct Art : CommonPictures {
  std::shared_ptr<Texture> tarn, sunracer, wheel, box, ball, gift, spring, flag, smoke, wrench, cloud, go;
  std::vector<std::shared_ptr<Texture>> scenery;
  std::shared_ptr<Texture> faceTarn, faceSunracer, chipGold, chipSilver;
  std::shared_ptr<const engine::AnimatorController> springAnimator;
  std::shared_ptr<const AnimationClip> tutorialDemo;
  engine::AudioClipPtr bump, gifts, click, press, cheer, lose;
};

// ---- animations ----

std::shared_ptr<AnimationClip> ScaleClip(const char* name, float length, bool loop,
                                         std::vector<std::pair<float, Vec3>> scale) {
  // The track names its target by path, so the animator has to sit on the parent of an object
  // called "Pad", as AddSpring arranges.
  auto c = std::make_shared<AnimationClip>(name, length, loop);
  c->AddTrack(PropertyTrack::Scale("Pad", std::move(scale), engine::Interpolation::Smooth));
  return c;
}

// The pad squashes, then springs up past its size and settles.
std::shared_ptr<const engine::AnimatorController> SpringAnimator() {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Idle", ScaleClip("Idle", 1, true, {{0, {1, 1, 1}}, {1, {1, 1, 1}}}));
  controller->AddState(
      "Activate", ScaleClip("Activate", 0.45f, false,
                            {{0, {1, 1, 1}}, {0.08f, {1.2f, 0.6f, 1}}, {0.2f, {0.85f, 1.45f, 1}}, {0.45f, {1, 1, 1}}}));
  controller->AddTrigger("Activate");
  // Starts from any state, so the pad need not be back in Idle for the trigger to work.
  controller->AddTransition({.fromAnyState = true, .to = "Activate", .conditions = {{"Activate"}}, .duration = 0.02f});
  // The exit time is a share of the clip, so 1 lets all 0.45 s of the spring play before the pad
  // goes back to rest.
  controller->AddTransition({.from = "Activate", .to = "Idle", .exitTime = 1.0f, .duration = 0.05f});
  controller->SetDefaultState("Idle");
  return controller;
}

// Tutorial: the hand presses the green button and holds it; the car drives
// across while it is held and stops when the hand lets go.
std::shared_ptr<const AnimationClip> TutorialDemo() {
  // The paths are relative to the "Demo" object in MakeTutorial and must match the names given
  // there. The three tracks share one timeline: the hand arrives at 0.6 s, the button is down by
  // 0.75 s, the car leaves at 0.9 s and the hand lets go at 2.9 s, after which the car rolls its
  // last 30 units. Hand and button end where they began, so their loop has no jump; the car starts
  // over from the left.
  auto c = std::make_shared<AnimationClip>("DriveDemo", 4.0f, true);
  c->AddTrack(PropertyTrack::Position(
      "Road/Car",
      {{0, {-250, 35, 0}}, {0.9f, {-250, 35, 0}}, {2.9f, {220, 35, 0}}, {3.3f, {250, 35, 0}}, {4, {250, 35, 0}}},
      engine::Interpolation::Smooth));
  c->AddTrack(PropertyTrack::Position("Hand",
                                      {{0, {300, -330, 0}},
                                       {0.6f, {250, -250, 0}},
                                       {2.9f, {250, -250, 0}},
                                       {3.4f, {300, -330, 0}},
                                       {4, {300, -330, 0}}},
                                      engine::Interpolation::Smooth));
  c->AddTrack(PropertyTrack::Scale("Go", {{0, {1, 1, 1}},
                                          {0.65f, {1, 1, 1}},
                                          {0.75f, {0.9f, 0.9f, 1}},
                                          {2.9f, {0.9f, 0.9f, 1}},
                                          {3.05f, {1, 1, 1}},
                                          {4, {1, 1, 1}}}));
  return c;
}

Art LoadArt() {
  Art a;
  // Fills just the base part of Art; the racing pictures follow one by one.
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.tarn = Texture::Load("racing/car_tarn");
  a.sunracer = Texture::Load("racing/car_sunracer");
  a.wheel = Texture::Load("racing/wheel");
  a.box = Texture::Load("racing/box");
  a.ball = Texture::Load("racing/ball");
  a.gift = Texture::Load("racing/gift");
  a.spring = Texture::Load("racing/spring");
  a.flag = Texture::Load("racing/flag");
  a.smoke = Texture::Load("racing/smoke");
  a.wrench = Texture::Load("racing/wrench");
  a.cloud = Texture::Load("racing/cloud");
  a.go = Texture::Load("racing/button_go");
  for (const char* name : {"racing/tree", "racing/pine", "racing/flower"}) a.scenery.push_back(Texture::Load(name));
  a.faceTarn = Texture::Load("racing/face_tarn");
  a.faceSunracer = Texture::Load("racing/face_sunracer");
  a.chipGold = Texture::Load("racing/chip_gold");
  a.chipSilver = Texture::Load("racing/chip_silver");
  a.springAnimator = SpringAnimator();
  a.tutorialDemo = TutorialDemo();
  a.bump = engine::AudioClips::Load("sounds/ball_bump");
  a.gifts = engine::AudioClips::Load("sounds/stars");
  a.click = engine::AudioClips::Load("sounds/click");
  a.press = engine::AudioClips::Load("sounds/start");
  a.cheer = engine::AudioClips::Load("sounds/win_1");
  a.lose = engine::AudioClips::Load("sounds/boop");
  return a;
}

// ---- world pieces ----

GameObject* WorldObject(const std::string& name, GameObject* parent, Vec2 at, const std::string& tag = "",
                        int layer = 0) {
  // The position is relative to the parent. An empty tag leaves the object's tag as it was
  // created, and the layer is passed for each object, so a child with a collider needs its own.
  GameObject* o = engine::CreateObject(name, parent);
  o->transform().SetLocalPosition({at.x, at.y, 0});
  if (!tag.empty()) o->SetTag(tag);
  o->SetLayer(layer);
  return o;
}

// The width in world units sets the scale: a picture 512 pixels wide shown 2 units wide gets 256
// pixels per unit, whatever resolution was loaded. A texture that is null or has no width keeps
// the default and avoids a scale of 0. World sprites take no touches, which are left to the
// accelerator.
engine::SpriteRenderer* Sprite(GameObject* o, std::shared_ptr<Texture> texture, float widthUnits, int order) {
  auto* sprite = o->AddComponent<engine::SpriteRenderer>(texture);
  if (texture && texture->width() > 0) sprite->pixelsPerUnit = static_cast<float>(texture->width()) / widthUnits;
  sprite->sortingOrder = order;
  sprite->raycastTarget = false;
  return sprite;
}

// A trigger reports overlaps and pushes nothing, so the callers pass it a friction of 0.
template <class C, class... Args>
C* Collider(GameObject* o, bool trigger, float friction, Args&&... args) {
  auto* c = o->AddComponent<C>(std::forward<Args>(args)...);
  c->SetTrigger(trigger);
  c->SetMaterial({.friction = friction});
  return c;
}

// The wheel has a body of its own and hangs under the car's root, beside the chassis, so that the
// physics can turn it freely. The picture is 2.4 radii wide where the collider is 2, and it sorts
// one above the body's picture.
GameObject* MakeWheel(GameObject* car, const CarLook& look, const Art& art, const char* name, Vec2 at) {
  GameObject* wheel = WorldObject(name, car, at, look.tag, look.layer);
  wheel->AddComponent<engine::Rigidbody2D>(engine::Rigidbody2D::Settings{.mass = 6});
  Collider<engine::CircleCollider2D>(wheel, false, 1.2f, kWheelRadius);
  Sprite(WorldObject("Tyre", wheel, {}), art.wheel, 2.4f * kWheelRadius, look.order + 1);
  return wheel;
}

// A car: a root with the chassis and its two wheels; the chassis carries the controller.
GameObject* MakeCar(GameObject* parent, const CarLook& look, const Art& art) {
  // The root carries no body and does not follow the race: chassis and wheels move by physics,
  // held together by the joints. Code that wants the car's position has to ask the chassis.
  GameObject* car = WorldObject(look.name, parent, {});
  // The chassis has the same tag in both cars. The wheels and the roof carry look.tag, which tells
  // the child's car from the Sunracer.
  GameObject* chassis = WorldObject("Chassis", car, {}, rc_tags::kCarChasis, look.layer);
  auto* body =
      chassis->AddComponent<engine::Rigidbody2D>(engine::Rigidbody2D::Settings{.mass = 60, .angularDrag = 0.5f});
  Collider<engine::BoxCollider2D>(chassis, false, 0.4f, look.box)->SetOffset(look.boxAt);
  engine::SpriteRenderer* picture =
      Sprite(WorldObject("Body", chassis, {}), look.picture, 512 / kCarPixelsPerUnit, look.order);
  picture->flipX = true;  // the pictures face left; the race runs to the right
  // The roof is a trigger, a sensor for RC_CarReset that bears no weight; the box above is what
  // the car lands on.
  GameObject* roof = WorldObject("Roof", chassis, look.roofAt, look.tag, look.layer);
  Collider<engine::BoxCollider2D>(roof, true, 0, look.roof);
  roof->AddComponent<RC_CarReset>();
  // An empty marker; the controller gets it as CoM. Being a child of the chassis, it turns with
  // it.
  GameObject* com = WorldObject("CoM", chassis, look.centreOfMass);
  GameObject* smoke = WorldObject("Humo", chassis, {-0.5f, 0.5f});
  Sprite(smoke, art.smoke, 0.9f, kRepairOrder)->flipX = true;
  // Smoke and wrench start hidden and are handed to the controller below.
  smoke->SetActive(false);
  GameObject* wrench = WorldObject("Wrench", chassis, {0.2f, 0.9f});
  Sprite(wrench, art.wrench, 0.6f, kRepairOrder);
  wrench->SetActive(false);

  GameObject* rear = MakeWheel(car, look, art, "RearWheel", look.rearWheel);
  GameObject* front = MakeWheel(car, look, art, "FrontWheel", look.frontWheel);
  // The joint acts as the suspension: a spring that lets the wheel travel 0.08 units up or down.
  // The motor starts at speed 0, so a new car stands still until the controller drives it.
  auto wheelJoint = [&](GameObject* wheel, bool motor) {
    engine::WheelJoint2D::Settings s{.connectedBody = wheel->GetComponent<engine::Rigidbody2D>(),
                                     .frequency = 6,
                                     .dampingRatio = 0.7f,
                                     .useMotor = motor,
                                     .useLimits = true,
                                     .lowerTranslation = -0.08f,
                                     .upperTranslation = 0.08f};
    s.motor = {.motorSpeed = 0, .maxMotorTorque = look.maxMotorTorque};
    return chassis->AddComponent<engine::WheelJoint2D>(s);
  };
  RC_CarControllerSettings s;
  s.isAI = look.isAI;
  s.maxMotorSpeed = look.maxMotorSpeed;
  s.rearWheelJoint = wheelJoint(rear, true);
  // The front wheel rolls free, so its joint is not kept. The controller gets that wheel's body
  // instead.
  wheelJoint(front, false);
  s.frontWheel = front->GetComponent<engine::Rigidbody2D>();
  s.CoM = com;
  s.humo = smoke;
  s.wrench = wrench;
  // One bit, for the ground layer, so boxes, gifts and the other car do not count as ground for
  // the controller.
  s.layerMask = 1u << kGroundLayer;
  // Added last, because the settings refer to the wheels, the joint and the markers made above.
  chassis->AddComponent<RC_CarController>(s);
  (void)body;
  return car;
}

// The box spans -185 to -75 pixels and the wheels reach down to -168 - 58 = -226, which leaves 41
// pixels, about 0.18 units, between the chassis and flat ground. Lowering the box or raising the
// wheels eats into that. The centre of mass at -150 is low, near the axles, which makes the car
// harder to tip over.
CarLook TarnLook(const Art& art) {
  constexpr float p = kCarPixelsPerUnit;
  return {.name = "TarnCar",
          .tag = rc_tags::kCar,
          .layer = kCarLayer,
          .order = kCarOrder,
          .isAI = false,
          .maxMotorSpeed = -1500,
          .maxMotorTorque = 260,
          .rearWheel = {-168 / p, -168 / p},
          .frontWheel = {120 / p, -168 / p},
          .box = {420 / p, 110 / p},
          .boxAt = {0, -130 / p},
          .roof = {200 / p, 30 / p},
          .roofAt = {20 / p, -55 / p},
          .centreOfMass = {0, -150 / p},
          .picture = art.tarn};
}

// The wheels have the same radius as the child's, so 1200 against 1500 means four fifths of its
// top speed. The order is 7 and the tyres are at 8, both still behind the child's car at 10. The
// box goes down to -130 pixels and the wheels to -210, a gap of 80.
CarLook SunracerLook(const Art& art) {
  constexpr float p = kCarPixelsPerUnit;
  return {.name = "SunracerCar",
          .tag = rc_tags::kEnemyCar,
          .layer = kEnemyLayer,
          .order = kCarOrder - 3,
          .isAI = true,
          .maxMotorSpeed = -1200,
          .maxMotorTorque = 260,
          .rearWheel = {-120 / p, -152 / p},
          .frontWheel = {120 / p, -152 / p},
          .box = {440 / p, 200 / p},
          .boxAt = {0, -30 / p},
          .roof = {250 / p, 30 / p},
          .roofAt = {20 / p, 85 / p},
          .centreOfMass = {0, -110 / p},
          .picture = art.sunracer};
}

// A burst of stars where a gift was, in world units.
engine::Prefab GiftBurst(const Art& art) {
  // The function keeps the star texture alone and not the whole Art.
  return [star = art.star](GameObject* parent) {
    GameObject* o = WorldObject("GiftStars", parent, {});
    engine::ParticleSettings s;
    s.duration = 0.3f;
    s.looping = false;
    s.startLifetime = {0.5f, 0.9f};
    s.startSpeed = {2.5f, 5};
    s.startSize = {0.2f, 0.4f};
    s.angularVelocity = {-300, 300};
    s.gravityModifier = 0.5f;
    s.simulationSpace = engine::SimulationSpace::World;
    // Nothing is emitted over time; the 14 stars of the burst at time 0 are all there are. They
    // live 0.9 s at most, so destroying the object after 1.5 s cuts none short.
    s.rateOverTime = 0;
    s.bursts = {{.time = 0, .count = 14}};
    s.shape = engine::EmitterShape::Circle;
    s.radius = 0.2f;
    s.texture = star;
    s.sorting = {.layer = 0, .order = kRepairOrder};
    o->AddComponent<engine::ParticleSystem>(s);
    engine::Destroy(o, 1.5f);
    return o;
  };
}

void AddObstacle(GameObject* track, const RC_Track& t, float x, int index, const Art& art) {
  // Even indices are boxes and odd ones balls, so the kinds alternate along the track.
  const bool ball = index % 2 == 1;
  const float size = ball ? 0.5f : 0.6f;
  // The middle is half the size above the ground plus a gap of 0.02, so a 0.6 box starts at 0.32
  // and settles instead of starting inside the ground.
  GameObject* o = WorldObject(ball ? "Ball" : "Box", track, {x, t.GroundY(x) + size / 2 + 0.02f}, "", kPiecesLayer);
  o->AddComponent<engine::Rigidbody2D>(engine::Rigidbody2D::Settings{.mass = 2});
  if (ball)
    Collider<engine::CircleCollider2D>(o, false, 0.6f, size / 2);
  else
    Collider<engine::BoxCollider2D>(o, false, 0.6f, Vec2{size, size});
  Sprite(WorldObject("Picture", o, {}), ball ? art.ball : art.box, size * 1.1f, kPieceOrder);
  // The trigger reaches 0.15 past the solid shape on each side of a box, so a touch is noticed
  // just before the collision pushes the piece away. It sits on a child so that the solid collider
  // stays as it is.
  GameObject* touch = WorldObject("Touch", o, {}, "", kPiecesLayer);
  Collider<engine::BoxCollider2D>(touch, true, 0, Vec2{size + 0.3f, size + 0.3f});
  o->AddComponent<ObstacleCollisionTime>();
}

void AddGift(GameObject* track, const RC_Track& t, float x, const Art& art) {
  GameObject* o = WorldObject("Gift", track, {x, t.GroundY(x) + 0.45f}, "", kPiecesLayer);
  // The trigger is 0.9 high around a middle 0.45 above the ground, so it begins right at the
  // ground. With no body on it, the gift stays where it is put.
  Collider<engine::BoxCollider2D>(o, true, 0, Vec2{0.6f, 0.9f});
  GameObject* picture = WorldObject("Picture", o, {0, -0.15f});  // resting on the grass
  Sprite(picture, art.gift, 0.6f, kPieceOrder);
  // The pulse runs on the picture alone, so the trigger keeps its size.
  engine::tweens::Scale(picture->transform(), 1.12f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
  o->AddComponent<RegaloCollider>()->particle = GiftBurst(art);
}

void AddSpring(GameObject* track, const RC_Track& t, float x, const Art& art) {
  GameObject* o = WorldObject("Spring", track, {x, t.GroundY(x)});
  GameObject* pad = WorldObject("Pad", o, {});
  auto* sprite = Sprite(pad, art.spring, 0.8f, kPieceOrder);
  // The pivot is near the foot, so the squash and stretch leave the base on the ground and move
  // the top.
  sprite->pivot = {0.5f, 0.05f};
  o->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.springAnimator});
  // Raised by half its height, the trigger covers the ground up to 0.6.
  Collider<engine::BoxCollider2D>(o, true, 0, Vec2{0.7f, 0.6f})->SetOffset({0, 0.3f});
  o->AddComponent<ResorteAnimFunctions>();
}

void AddFlag(GameObject* track, const RC_Track& t, const Art& art) {
  GameObject* o = WorldObject("CheckedFlag", track, {t.flagX, t.GroundY(t.flagX)});
  auto* sprite = Sprite(WorldObject("Picture", o, {0.3f, 0}), art.flag, 1.6f, kPieceOrder);
  sprite->pivot = {0.2f, 0.05f};
  // The trigger is 12 high and centred 5 above the ground, so it reaches from -1 to 11 and a car
  // that flies past the flag still crosses it.
  Collider<engine::BoxCollider2D>(o, true, 0, Vec2{0.4f, 12})->SetOffset({0, 5});
  o->AddComponent<RC_CheckedFlag>();
}

// Trees and flowers along the way, and clouds high above.
void AddScenery(GameObject* track, const RC_Track& t, const Art& art) {
  int i = 0;
  for (float x = -8; x < t.ground.back().x; x += 6.5f, ++i) {
    // The index runs 0, 2, 1, 1, 0 and repeats: tree, flower, pine, pine, tree. It looks irregular
    // and yet is the same in each race, with no random source.
    const auto& picture = art.scenery[static_cast<size_t>(i * 7 % 5 % 3)];
    const float size = picture == art.scenery[2] ? 0.6f : 1.8f + 0.3f * static_cast<float>(i % 3);
    GameObject* o = WorldObject("Scenery", track, {x + 1.7f * static_cast<float>(i % 2), 0});
    // The height is looked up after the odd ones have moved 1.7 to the right, because the ground
    // differs there. Sinking the picture by 0.15 hides its foot on a slope.
    o->transform().SetLocalPosition(
        {o->transform().localPosition().x, t.GroundY(o->transform().localPosition().x) - 0.15f, 0});
    Sprite(o, picture, size, kSceneryOrder)->pivot = {0.5f, 0.04f};
  }
  for (float x = -4; x < t.ground.back().x; x += 11) {
    // The sine of x spreads the clouds between 2.9 and 5.5 high, and the cosine below makes them
    // 1.1 to 2.1 wide, again without random numbers.
    GameObject* o = WorldObject("Cloud", track, {x, 4.2f + 1.3f * std::sin(x)});
    Sprite(o, art.cloud, 1.6f + 0.5f * std::cos(x * 0.7f), kCloudOrder);
  }
}

engine::Prefab TrackTemplate(const RC_TrackRow& row, std::shared_ptr<const Art> art) {
  // The row is copied and the art shared, so the prefab depends on nothing local to the caller.
  // The track is worked out anew at each call, and obstacles that were pushed about or gifts that
  // were taken are back for the next race.
  return [row, art](GameObject* parent) {
    const RC_Track t = RC_MakeTrack(row);
    GameObject* track = WorldObject("Track", parent, {});
    GameObject* ground = WorldObject("Ground", track, {}, rc_tags::kGround, kGroundLayer);
    // The collider and the drawing get the same points, so the cars roll on the line that is seen.
    Collider<engine::EdgeCollider2D>(ground, false, 1.0f, t.ground);
    ground->AddComponent<RC_GroundDrawing>(t.ground, RC_GroundLook{.grass = kGrass,
                                                                   .grassDark = kGrassDark,
                                                                   .soil = Color::Hex(0xC98B4F),
                                                                   .soilDark = Color::Hex(0x9E6A3C),
                                                                   .sorting = {.layer = 0, .order = kGroundOrder}});
    // A kerb at each end keeps a car from rolling off the world.
    for (float x : {t.ground.front().x, t.ground.back().x}) {
      // The wall is 8 high around y = 3, so it stands from -1 to 7. It counts as ground by tag and
      // by layer.
      GameObject* wall = WorldObject("End", track, {x, 3}, rc_tags::kGround, kGroundLayer);
      Collider<engine::BoxCollider2D>(wall, false, 0.5f, Vec2{0.4f, 8});
    }
    AddScenery(track, t, *art);
    // The index goes along because it picks box or ball.
    for (size_t i = 0; i < t.obstacles.size(); ++i) AddObstacle(track, t, t.obstacles[i], static_cast<int>(i), *art);
    for (float x : t.gifts) AddGift(track, t, x, *art);
    for (float x : t.springs) AddSpring(track, t, x, *art);
    AddFlag(track, t, *art);
    return track;
  };
}

// ---- the screen ----

// The accelerator: any finger on it (or anywhere on the screen) drives; the last one up brakes.
class AccelerateArea : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  Handle<RC_GameManager> manager;
  Handle<GameObject> pedal;
  engine::AudioClipPtr press;

  void OnPointerDown(const engine::PointerEventData& e) override {
    // Must be read before the insert. With two fingers down and then up again, the manager hears
    // one press and one release.
    const bool first = fingers_.empty();
    fingers_.insert(e.pointerId);
    if (first) Report(true);
  }
  void OnPointerUp(const engine::PointerEventData& e) override {
    // erase returns 0 for a finger that was not recorded here, so its lift does not brake.
    if (fingers_.erase(e.pointerId) && fingers_.empty()) Report(false);
  }

 protected:
  void OnDisable() override {
    // A finger may still be down when the area goes away, and its lift might not arrive any more.
    // The release is reported here so that the car does not keep driving.
    if (!fingers_.empty()) Report(false);
    fingers_.clear();
  }

 private:
  void Report(bool pressed) {
    if (manager) manager->AccelerateButtonPressed(pressed);
    if (pedal) {
      // A quick tap would otherwise leave the shrinking and the growing tween working on the same
      // scale.
      engine::tweens::Kill(*pedal);
      auto t = engine::tweens::Scale(pedal->transform(), pressed ? 0.88f : 1.0f, pressed ? 0.08f : 0.3f);
      if (!pressed) t.SetEase(engine::Ease::OutBack);
    }
    if (AudioManager* audio = AudioManager::Instance(); audio && press && pressed) audio->PlaySound(press, 1, true);
  }
  // Ids of the fingers now down; the pedal is pressed exactly while this is not empty.
  std::set<int> fingers_;
};

// The wordless how-to: shown on the first visit (the race waits for it) and from the help button (the race pauses).
class RC_Tutorial : public engine::Behaviour {
 public:
  Handle<RC_GameManager> manager;
  Handle<GameObject> layer, race;

  // Switching off the race object halts the cars and the track under it without losing their
  // state. A second call while the panel is up does nothing.
  void Open() {
    if (!layer || layer->activeSelf()) return;
    layer->SetActive(true);
    if (race) race->SetActive(false);
  }
  // The check on the layer keeps a second tap from starting the game twice. The race is switched
  // on before StartGame, so that the manager works on active objects. StartGame is called after
  // each close, also when the help was opened in the middle of a race.
  void Close() {
    if (!layer || !layer->activeSelf()) return;
    minigame::MarkSeen(kRC_TutorialKey);
    layer->SetActive(false);
    if (race) race->SetActive(true);
    if (manager) manager->StartGame();
  }

 protected:
  // Relies on manager, layer and race, which BuildRacingCarsScene sets after it has added the
  // component. Without a first visit the race starts from here; otherwise it waits for Close.
  void Start() override {
    // The tune starts with the scene, also under a first visit's tutorial.
    if (AudioManager* audio = AudioManager::Instance(); audio && manager && manager->music)
      audio->PlayMusic(manager->music, 1);
    if (minigame::IsFirstTime(kRC_TutorialKey))
      Open();
    else if (manager)
      manager->StartGame();
  }
};

RC_ChartChip* MakeChip(GameObject* chart, const char* name, float y, std::shared_ptr<Texture> face,
                       std::shared_ptr<Texture> ring, Color colour, int number, const Art& art) {
  GameObject* chip = Placed(name, chart, kCentre, {0, y}, {230, 230});
  auto* c = chip->AddComponent<RC_ChartChip>();
  // The background, the ring and the number are kept in the chip so that they can change when the
  // order of the race does. The parts are added from back to front: colour, face, ring, badge.
  c->BG = Picture(Stretched("BG", chip, {0, 0}, {1, 1}, {14, 14}, {14, 14}), art.dot, colour, true);
  Picture(Placed("Face", chip, kCentre, {0, 4}, {160, 160}), std::move(face));
  c->border = Picture(Stretched("Border", chip), std::move(ring));
  GameObject* badge = Placed("Badge", chip, {1, 0}, {-28, 28}, {96, 96});
  Picture(badge, art.dot, kPaper);
  c->positionNumber = Label(Stretched("Number", badge), std::to_string(number), 64);
  return c;
}

PositionOrderController* MakeChart(GameObject* canvas, const Art& art) {
  // The chart has no size of its own and the chips are centred on it, so the 115 is half a chip's
  // 230 and puts their left edge on the margin.
  GameObject* chart = Placed("Chart", canvas, kTopLeft, {kTopBarMargin + 115, -420}, {0, 0});
  AddNestedCanvas(chart, kHudOrder);
  // Gold stands for the first place and silver for the second; MakeChip gets the matching ring and
  // colour for the starting order.
  PositionOrderSettings s{.oro = art.chipGold, .plata = art.chipSilver, .oroColor = kSun, .plataColor = kSkyLight};
  // Tarn starts on top; the first frame's tie hands the top to the Sunracer.
  s.tarn = MakeChip(chart, "TarnChip", 0, art.faceTarn, art.chipGold, kSun, 1, art);
  s.sunracer = MakeChip(chart, "SunracerChip", PositionOrderController::kSecondY, art.faceSunracer, art.chipSilver,
                        kSkyLight, 2, art);
  return chart->AddComponent<PositionOrderController>(s);
}

GameObject* MakeAccelerator(GameObject* canvas, Handle<RC_GameManager> manager, const Art& art) {
  GameObject* area = Stretched("AccelerateArea", canvas);
  AddNestedCanvas(area, kHudOrder);
  // A fully transparent image without a picture: it shows nothing but gives the area a surface
  // that catches touches over the whole screen. The button below is just the picture that moves.
  area->AddComponent<Image>(nullptr, Color(1, 1, 1, 0))->raycastTarget = true;
  GameObject* button = Placed("AccelerateButton", area, {1, 0}, {-240, 260}, {330, 330});
  Picture(button, art.go);
  auto* accelerate = area->AddComponent<AccelerateArea>();
  accelerate->manager = manager;
  accelerate->pedal = button;
  accelerate->press = art.press;
  return area;
}

// A celebration: the winner's face and car pop up over a dimmed screen.
GameObject* MakeCelebration(GameObject* canvas, const char* name, std::shared_ptr<Texture> face,
                            std::shared_ptr<Texture> car, std::shared_ptr<Texture> ring, bool confetti,
                            const Art& art) {
  // Used for both winners; the layer dims the screen and the panel carries the pictures.
  auto [layer, panel, pop] = MakeDimmedPanel(canvas, name, kCelebrationOrder, art.panel, 80, 1, {0, 40}, {860, 960});
  Picture(Placed("Ring", panel, kCentre, {0, 170}, {480, 480}), std::move(ring));
  Picture(Placed("Face", panel, kCentre, {0, 170}, {340, 340}), std::move(face));
  GameObject* carPicture = Placed("Car", panel, kCentre, {0, -170}, {440, 440});
  Picture(carPicture, std::move(car));
  // Mirrored, as the picture faces left.
  carPicture->transform().SetLocalScale({-1, 1, 1});
  if (confetti) {
    // The burst starts 60 units above the upper edge, out of sight, and the half turn below points
    // it down into the screen.
    GameObject* burst = Placed("Confetti", layer, {0.5f, 1}, {0, 60}, {10, 10});
    AddNestedCanvas(burst, kCelebrationOrder + 1);  // over the panel
    std::vector<std::string> pictures(std::begin(kConfettiPictures), std::end(kConfettiPictures));
    AddParticles(burst, "Confetti",
                 {.pictures = pictures,
                  .burst = 16,
                  .lifetime = {2.4f, 3.4f},
                  .speed = {200, 700},
                  .gravity = 600,
                  .radius = 520,
                  .angle = 25,
                  .playOnEnable = true},
                 kCelebrationOrder + 1)
        ->transform()
        .SetLocalRotation(180);
  }
  // Hidden until the manager shows it. As the confetti plays on enable, each showing sets off a
  // new burst.
  layer->SetActive(false);
  return layer;
}

GameObject* MakeTutorial(GameObject* canvas, const Art& art, std::function<void()> onOk) {
  auto [layer, panel, show] =
      MakeDimmedPanel(canvas, "Tutorial", kTutorialOrder, art.panel, 80, 1, {0, 40}, {900, 1100});
  // The clip moves "Road/Car", "Go" and "Hand" by their paths below this object, so renaming or
  // moving one of them would stop its animation. Car and hand are placed at the clip's first keys,
  // and the hand is added after the button so that it is drawn over it.
  GameObject* demo = Placed("Demo", panel, kCentre, {0, 90}, {780, 800});
  GameObject* road = Placed("Road", demo, kCentre, {0, 120}, {780, 300});
  Picture(Placed("Grass", road, {0.5f, 0}, {0, 40}, {780, 80}), nullptr, kGrass, false);
  // The wheels of the picture rest on the grass; the flag waits at the end.
  GameObject* carPicture = Placed("Car", road, kCentre, {-250, 35}, {260, 260});
  Picture(carPicture, art.tarn);
  carPicture->transform().SetLocalScale({-1, 1, 1});
  Picture(Placed("Flag", road, kCentre, {330, 0}, {150, 150}), art.flag);
  Picture(Placed("Go", demo, kCentre, {200, -200}, {230, 230}), art.go);
  Picture(Placed("Hand", demo, kCentre, {300, -330}, {200, 200}), art.hand);
  demo->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {art.tutorialDemo}});
  RoundButton(Placed("OkButton", panel, {0.5f, 0}, {0, 120}, {190, 190}), art.ok)->onClick.Add(std::move(onOk));
  layer->SetActive(false);
  return layer;
}

}  // namespace

void BuildRacingCarsScene(engine::Engine& e, const MinigameRow& row) {
  EnsureSceneSystems(e);
  engine::EffectsSystem::For(e);
  engine::PhysicsWorld* physics = e.FindSystem<engine::PhysicsWorld>();
  // An engine that already has a physics world keeps it; a second one would split the bodies
  // between two worlds.
  if (!physics) physics = &e.AddSystem<engine::PhysicsWorld>();
  physics->SetLayerCollision(kCarLayer, kEnemyLayer, false);
  // The springs and the flag stay on layer 0, so this does not take them from the Sunracer: just
  // the boxes, balls and gifts are passed by.
  physics->SetLayerCollision(kEnemyLayer, kPiecesLayer, false);
  auto art = std::make_shared<const Art>(LoadArt());

  engine::Camera* camera = SceneCamera(e, kSky);
  auto* follow = camera->gameObject().AddComponent<SmoothFollow2D>();
  GameObject* race = e.CreateObject("Race");

  GameObject* canvas = &RootCanvas(e, "Canvas", 10)->gameObject();
  RC_GameManagerSettings s;
  // One prefab per row of the table, in the table's order. Nothing is built yet.
  for (const RC_TrackRow& r : RC_TrackTable()) s.tracks.push_back(TrackTemplate(r, art));
  s.carSpawnPoint = kSpawn;
  // The lambdas hold the shared art, so a car can be made long after this function has returned.
  s.car = [art](GameObject* parent) { return MakeCar(parent, TarnLook(*art), *art); };
  s.sunracerCar = [art](GameObject* parent) { return MakeCar(parent, SunracerLook(*art), *art); };
  s.cameraFollow = follow;
  s.music = engine::AudioClips::Load(row.music);
  s.pelotasCajasClip = art->bump;
  s.estrellas = art->gifts;
  s.cheer = art->cheer;
  s.lose = art->lose;
  s.raceParent = race;

  GameObject* managerObject = e.CreateObject("RacingCarsManager");
  // The accelerator needs a handle to the manager, so the manager is made first. The chart and the
  // celebrations are then set on it directly instead of through the settings.
  auto* manager = managerObject->AddComponent<RC_GameManager>(s);
  Handle<RC_GameManager> target = manager;
  MakeAccelerator(canvas, target, *art);
  manager->chart = MakeChart(canvas, *art);
  manager->celebration = MakeCelebration(canvas, "Celebration", art->faceTarn, art->tarn, art->chipGold, true, *art);
  manager->celebrationSunracer =
      MakeCelebration(canvas, "CelebrationSunracer", art->faceSunracer, art->sunracer, art->chipGold, false, *art);

  auto* tutorial = managerObject->AddComponent<RC_Tutorial>();
  tutorial->manager = manager;
  tutorial->race = race;
  // The button callbacks keep a handle and test it, since a tap may come after the component is
  // gone.
  Handle<RC_Tutorial> help = tutorial;
  // Help sits above the accelerator, which takes the rest of the screen, and below the panels.
  AddHelpButton(TopBarLayer(canvas, kHelpOrder), [help] {
    if (help) help->Open();
  });
  // The OK button calls Close on the component, so the component has to exist before its panel.
  // Until this assignment layer is null, and Open and Close return without doing anything.
  tutorial->layer = MakeTutorial(canvas, *art, [help] {
    if (help) help->Close();
  });
  // Home stays above the tutorial and the celebrations: a child can always leave.
  engine::AudioClipPtr click = art->click;
  // The callback keeps a reference to the engine, which must outlive the button, and its own share
  // of the click sound.
  AddHomeButton(TopBarLayer(canvas, kTopBarOrder), [&e, click] { minigame::GoHome(e, click); });
}

}  // namespace cloudhop
