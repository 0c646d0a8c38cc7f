/*
 * Assembles the whole air-hockey scene in code: the physics rink, the canvas drawn behind it, the
 * mallets, puck, banners, end panels and how-to-play panel, all wired together through handles.
 * BuildAirHockeyScene loads the art once, builds the rink before the bodies that need its
 * boundaries, and creates the game manager after the objects it is given. Small behaviours defined
 * here add touch, hit and panel effects without changing the rules of play. Several links rest on
 * object names and child order, so those must stay in step with the code that reads them.
 */
#include "games/air_hockey/air_hockey_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "games/air_hockey/ah_field_fitter.h"
#include "games/air_hockey/ah_game_manager.h"
#include "games/air_hockey/ah_players.h"
#include "games/air_hockey/ah_puck.h"
#include "games/air_hockey/ah_tutorial.h"
#include "platform/anim/anim.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/scene_builder.h"
#include "services/celebration/celebration_content.h"
#include "services/celebration/celebration_effects.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// Nested canvases over the camera canvas; world sprites draw between the rink and these.
constexpr int kMalletsOrder = 2;
constexpr int kBannerOrder = 6;
// Higher than the banners, so an end panel covers a goal banner that is still playing.
constexpr int kPanelOrder = 10;
// The particle presets draw in screen space, so they live on an overlay canvas of their own.
constexpr int kEffectsOrder = 12;
// Home stays above the how-to-play panel: a child can always leave.
constexpr int kTopBarOrder = kTutorialLayerOrder + 1;

constexpr RinkShape kShape;
// The rink's rectangle: its height in world units of the camera's 10, centred.
constexpr float kRinkAnchorY = 0.5f - kShape.halfHeight / 10;
constexpr float kRimWidth = 40;  // canvas units, outside the rink
// The goal trigger reaches from 0.05 to 0.95 beyond the goal line, and the back wall's face lies
// 1.4 beyond it, so the puck meets the trigger before the wall can bounce it back.
constexpr float kGoalDepth = 0.9f, kBackWallY = kShape.halfHeight + 1.4f;
constexpr float kMalletStartY = kShape.halfHeight - 1.0f;
// This is 0.15 nearer the device's goal than its mallet's starting line, so the mallet drops back
// a little when it defends.
constexpr float kDefensiveY = kShape.halfHeight - 0.85f;
constexpr float kMaxAiSpeed = 5.5f;

struct Art : CommonPictures {
  std::shared_ptr<Texture> table, ring, crease, mouth, malletChild, malletAi, puck, goalChild, goalAi, trophy, defeat;
  std::shared_ptr<const engine::AnimatorController> banner;
  engine::AudioClipPtr click, start, roundStart, hit, wall, goal, pick, cheer, applause, win, lose;
};

// A banner pops in at the rink's centre, holds, and shrinks away.
std::shared_ptr<const engine::AnimatorController> BannerAnimator() {
  // The clip lasts 2.2 seconds: it overshoots to 1.15 at 0.3, settles at full size by 0.45, holds
  // until 1.8 and shrinks to nothing. Ending at scale 0 matters because the idle state has no clip
  // that could hide the banner afterwards.
  auto c = std::make_shared<AnimationClip>("Goal", 2.2f);
  c->AddTrack(PropertyTrack::Scale(
      "", {{0, {0, 0, 1}}, {0.3f, {1.15f, 1.15f, 1}}, {0.45f, {1, 1, 1}}, {1.8f, {1, 1, 1}}, {2.2f, {0, 0, 1}}}));
  c->AddTrack(PropertyTrack::Rotation("", {{0, -12}, {0.45f, 0}, {1.1f, 6}, {1.8f, 0}}));
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Idle", nullptr);
  controller->AddState("Goal", c);
  controller->AddTrigger("Goal");
  // The trigger works from any state, so a goal need not wait for the banner to be idle. The way
  // back to idle has an exit time of 1, the end of the clip, so the shrinking is played out first.
  controller->AddTransition({.fromAnyState = true, .to = "Goal", .conditions = {{"Goal"}}});
  controller->AddTransition({.from = "Goal", .to = "Idle", .exitTime = 1.0f});
  controller->SetDefaultState("Idle");
  return controller;
}

Art LoadArt() {
  Art a;
  // The cast assigns just the base part of the struct, the pictures shared with other scenes; the
  // fields declared in Art itself are filled one by one below.
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.table = Texture::Load("air_hockey/table");
  a.ring = Texture::Load("air_hockey/ring");
  a.crease = Texture::Load("air_hockey/crease");
  a.mouth = Texture::Load("air_hockey/mouth");
  a.malletChild = Texture::Load("air_hockey/mallet_child");
  a.malletAi = Texture::Load("air_hockey/mallet_ai");
  a.puck = Texture::Load("air_hockey/puck");
  a.goalChild = Texture::Load("air_hockey/goal_child");
  a.goalAi = Texture::Load("air_hockey/goal_ai");
  a.trophy = Texture::Load("celebration/trophy");
  a.defeat = Texture::Load("air_hockey/defeat");
  a.banner = BannerAnimator();
  a.click = engine::AudioClips::Load("sounds/click");
  a.start = engine::AudioClips::Load("sounds/start");
  a.roundStart = engine::AudioClips::Load("sounds/ring");
  a.hit = engine::AudioClips::Load("sounds/pop");
  a.wall = engine::AudioClips::Load("sounds/ball_bump");
  a.goal = engine::AudioClips::Load("sounds/goal");
  a.pick = engine::AudioClips::Load("sounds/pick");
  a.cheer = engine::AudioClips::Load("sounds/cheer_1");
  a.applause = engine::AudioClips::Load("sounds/applause_1");
  a.win = engine::AudioClips::Load("sounds/win_1");
  a.lose = engine::AudioClips::Load("sounds/lose");
  return a;
}

// Stars from a small circle.
ParticleLook Stars(int count, engine::MinMax speed, engine::MinMax size) {
  ParticleLook look = StarBurst(count, speed, size);
  look.radius = 30;
  return look;
}

// A burst on the effects canvas, played again at a screen point each time.
GameObject* Burst(GameObject* effects, const std::string& name, const ParticleLook& look) {
  GameObject* o = Placed(name, effects, {0.5f, 0.5f}, {0, 0}, {10, 10});
  AddParticles(o, "Stars", look, kEffectsOrder);
  // The burst stays off until PlayAt switches it on, so nothing flies when the scene opens.
  o->SetActive(false);
  return o;
}

void PlayAt(const Handle<GameObject>& burst, Vec2 screen) {
  if (!burst) return;
  burst->transform().SetPosition({screen.x, screen.y, 0});  // overlay world points are screen points
  // Switching off first makes the activation a fresh one even if the last burst is still showing;
  // setting an active object active again would not restart it. The position is set before that,
  // so the new burst starts at the new point.
  burst->SetActive(false);
  burst->SetActive(true);
}

Vec2 ToScreen(Vec2 world) {
  const engine::Camera* camera = engine::Camera::main();
  // Without a main camera the world point is passed through unchanged, so the effect still plays,
  // though at an unconverted position.
  return camera ? camera->WorldToScreenPoint({world.x, world.y, 0}) : world;
}

// ---- content behaviours ----

// Answers every finger: a mallet taken squashes and clicks; a finger that
// lands anywhere else leaves a few sparks.
class TouchFeel : public engine::Behaviour {
 public:
  // Must be filled before Start runs, because Start sizes held_ from it and Update indexes both
  // lists together.
  std::vector<Handle<AirHockey_PlayerMovement>> mallets;
  Handle<GameObject> sparks;
  engine::AudioClipPtr pick;

 protected:
  void Update() override {
    for (size_t i = 0; i < mallets.size(); ++i) {
      // Comparing with the state of the previous frame finds the moment a finger takes the mallet,
      // so a long hold squashes it once rather than in each frame. A mallet that no longer exists
      // counts as not held.
      const bool held = mallets[i] && mallets[i]->LockedFingerID.has_value();
      if (held && !held_[i]) Squash(*mallets[i]);
      held_[i] = held;
    }
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
      const engine::Touch touch = engine::Input::GetTouch(i);
      // The test uses the mallet's collider and not its lock, so a second finger landing on a
      // mallet that is already held leaves no sparks either.
      if (touch.phase == engine::TouchPhase::Began && !OnMallet(touch.position)) PlayAt(sparks, touch.position);
    }
  }
  void Start() override { held_.assign(mallets.size(), false); }

 private:
  bool OnMallet(Vec2 screen) const {
    const engine::Camera* camera = engine::Camera::main();
    // With no camera the finger cannot be placed in the world, so it counts as off the mallets and
    // gets sparks.
    if (!camera) return false;
    const Vec2 world = camera->ScreenToWorldPoint(screen).xy();
    for (const auto& m : mallets)
      if (m && m->isActiveAndEnabled() && m->PlayerCollider && m->PlayerCollider->OverlapPoint(world)) return true;
    return false;
  }
  void Squash(AirHockey_PlayerMovement& mallet) {
    PlaySceneSound(pick, 0.6f);
    // The first child is the picture, because Disc creates it before the label is attached.
    // Punching the picture instead of the mallet leaves the scale of the object that carries the
    // collider alone.
    GameObject* picture = mallet.transform().childCount() > 0 ? &mallet.transform().GetChild(0)->gameObject() : nullptr;
    if (!picture) return;
    // A punch works from the current scale, so one still running is ended first; otherwise quick
    // grabs could leave the picture at a wrong size.
    engine::tweens::Kill(*picture, true);
    engine::tweens::PunchScale(picture->transform(), {0.15f, 0.15f, 0}, 0.3f, 6);
  }
  std::vector<bool> held_;
};

// Stars where the puck meets a mallet hard, and a burst in the goal mouth it went into.
class PuckFeel : public engine::Behaviour, public engine::ContactListener2D {
 public:
  Handle<GameObject> hitStars, goalStars;

  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    // Walls and corners share the name "Map Collider", so this leaves the mallets as the source of
    // stars. The relative velocity counts both bodies: a slow puck struck by a fast mallet can
    // pass the threshold of 4 too.
    if (c.relativeVelocity.Length() > 4 && c.gameObject && c.gameObject->name() != "Map Collider")
      PlayAt(hitStars, ToScreen(c.point));
  }
  void OnTriggerEnter2D(engine::Collider2D& other) override {
    if (!AirHockey_Puck::WasGoal) PlayAt(goalStars, ToScreen(other.transform().position().xy()));
  }
};

// A panel at the end of the match: the picture pops up, sounds play, and on a victory confetti flies.
class PanelShow : public engine::Behaviour {
 public:
  Handle<GameObject> picture, confetti;
  std::vector<engine::AudioClipPtr> sounds;

 protected:
  // The show hangs on activation: EndPanel leaves the panel inactive, and whatever activates it
  // later starts the sounds and the pop, with no further call needed.
  void OnEnable() override {
    for (const auto& s : sounds) PlaySceneSound(s);
    if (picture) PicturePop(picture->transform(), {});
    // The defeat panel is given no confetti, so this handle may be empty. The object is switched
    // off and on again so that a repeated show starts the confetti afresh.
    if (confetti) {
      confetti->SetActive(false);
      confetti->SetActive(true);
    }
  }
};

// ---- the rink ----

GameObject* WorldObject(engine::Engine& e, const std::string& name, Vec2 at, GameObject* parent = nullptr) {
  GameObject* o = e.CreateObject(name, parent);
  o->transform().SetPosition({at.x, at.y, 0});
  return o;
}

// The object's name is part of the contract: the puck picks its wall sound by it, and PuckFeel
// uses it to hold back the stars. The returned body lets the rink keep hold of the walls that its
// layout has to move.
engine::Rigidbody2D* Wall(engine::Engine& e, GameObject* parent, Vec2 at, Vec2 size) {
  GameObject* o = WorldObject(e, "Map Collider", at, parent);
  auto* body = o->AddComponent<engine::Rigidbody2D>(
      engine::Rigidbody2D::Settings{.bodyType = engine::BodyType::Kinematic, .gravityScale = 0});
  o->AddComponent<engine::BoxCollider2D>(size)->SetMaterial({.friction = 0.05f, .bounciness = 0.85f});
  return body;
}

// A corner cut at 45 degrees, its right angle at the rink's corner (sx, sy).
engine::Rigidbody2D* Corner(engine::Engine& e, GameObject* parent, float sx, float sy) {
  const float c = kShape.corner;
  GameObject* o = WorldObject(e, "Map Collider", {sx * kShape.halfWidth, sy * kShape.halfHeight}, parent);
  auto* body = o->AddComponent<engine::Rigidbody2D>(
      engine::Rigidbody2D::Settings{.bodyType = engine::BodyType::Kinematic, .gravityScale = 0});
  // The triangle's legs run from the corner inwards along both walls, each as long as the cut, so
  // its long side becomes the slope that turns the puck back into play.
  std::vector<Vec2> points{{0, 0}, {-sx * c, 0}, {0, -sy * c}};
  // For the corner (1, 1) the points (0, 0), (-c, 0), (0, -c) already run counter-clockwise. With
  // one sign flipped, as at (1, -1), the same order runs clockwise, so the last two points trade
  // places.
  if (sx * sy < 0) std::swap(points[1], points[2]);  // counter-clockwise
  o->AddComponent<engine::PolygonCollider2D>(points)->SetMaterial({.friction = 0.05f, .bounciness = 0.85f});
  return body;
}

GameObject* BoundaryHolder(engine::Engine& e, GameObject* parent, const std::string& name) {
  GameObject* holder = WorldObject(e, name, {0, 0}, parent);
  // The order is fixed: ReadBoundary takes the first four children as Up, Down, Left and Right by
  // position, not by name. They start at the origin, so the boundary is empty until they are
  // moved.
  for (const char* side : {"Up", "Down", "Left", "Right"}) WorldObject(e, side, {0, 0}, holder);
  return holder;
}

AirHockey_Rink* BuildRinkWorld(engine::Engine& e) {
  GameObject* root = WorldObject(e, "RinkWorld", {0, 0});
  auto* rink = root->AddComponent<AirHockey_Rink>();
  rink->shape = kShape;
  // The side walls reach two wall widths past each goal line while the end walls are one width
  // thick, so the two overlap and leave no gap at the corners.
  const float h = kShape.halfHeight, w = kShape.wall, tall = 2 * (h + 2 * w);
  for (float side : {-1.0f, 1.0f}) {
    // The numbers stored with a body repeat how it was placed: x is side × (base + offset), where
    // the base is half the rink's width when the flag is false and half the goal's width when it
    // is true. Here the offset is w / 2. Change the placement and the record together.
    rink->pieces.push_back({Wall(e, root, {side * (kShape.halfWidth + w / 2), 0}, {w, tall}), side, w / 2, 0, false});
    for (float end : {-1.0f, 1.0f}) {
      const float y = end * (h + w / 2);
      // An end wall is 6 wide with its centre 3 beyond the goal's edge, so its inner end sits
      // exactly on that edge. The pair on one end leaves an opening of twice goalHalf() for the
      // puck.
      rink->pieces.push_back({Wall(e, root, {side * (kShape.goalHalf() + 3), y}, {6, w}), side, 3, y, true});
      rink->pieces.push_back({Corner(e, root, side, end), side, 0, end * h, false});
    }
  }
  for (float end : {-1.0f, 1.0f}) {
    // The back walls stand centred behind the goal mouths and are not added to the pieces, since
    // their place does not depend on the rink's width.
    Wall(e, root, {0, end * (kBackWallY + w / 2)}, {8, w});
    // The puck decides who scored by comparing this name with its own two constants, which is why
    // they are used here instead of literals. The goal at the top is the device's, so a puck in it
    // counts for the child.
    GameObject* goal = WorldObject(e, end > 0 ? AirHockey_Puck::kAiGoal : AirHockey_Puck::kPlayerGoal,
                                   {0, end * (h + 0.05f + kGoalDepth / 2)}, root);
    auto* box = goal->AddComponent<engine::BoxCollider2D>(Vec2{2 * kShape.goalHalf(), kGoalDepth});
    box->SetTrigger(true);
    rink->goals.emplace_back(box);
  }
  rink->childBoundary = BoundaryHolder(e, root, "PlayerBoundary");
  rink->aiBoundary = BoundaryHolder(e, root, "AIBoundary");
  rink->puckBoundary = BoundaryHolder(e, root, "PuckBoundary");
  // Comes last because the walls, goals and boundary holders have to be registered first. It
  // starts from the shape's own width; the field fitter is handed the same rink later on.
  rink->Layout(kShape.halfWidth);
  return rink;
}

// A round body that glides on the rink, drawn by a sprite `across` world units wide.
GameObject* Disc(engine::Engine& e, const std::string& name, Vec2 at, float radius, engine::Rigidbody2D::Settings body,
                 engine::Collider2D::Material material, std::shared_ptr<Texture> picture, float across) {
  GameObject* o = WorldObject(e, name, at);
  o->AddComponent<engine::Rigidbody2D>(body);
  o->AddComponent<engine::CircleCollider2D>(radius)->SetMaterial(material);
  GameObject* image = e.CreateObject("Image", o);
  auto* sprite = image->AddComponent<engine::SpriteRenderer>(picture);
  // This makes the picture come out `across` units wide whatever its resolution: 256 pixels over 2
  // units gives 128 pixels per unit. A missing picture is skipped, as its width could not be read.
  if (picture) sprite->pixelsPerUnit = static_cast<float>(picture->width()) / across;
  sprite->sortingOrder = kMalletsOrder;
  sprite->raycastTarget = false;
  return o;
}

// The picture is 2.3 radii wide against a collider of 2, so the drawn rim reaches a little past
// the edge that touches the puck. The mallet is returned inactive and has to be activated for
// play.
GameObject* Mallet(engine::Engine& e, const std::string& name, float y, std::shared_ptr<Texture> picture) {
  GameObject* o = Disc(e, name, {0, y}, kShape.malletRadius,
                       {.mass = 2, .gravityScale = 0, .linearDrag = 3, .freezeRotation = true},
                       {.friction = 0.1f, .bounciness = 0.2f}, std::move(picture), 2.3f * kShape.malletRadius);
  o->SetActive(false);
  return o;
}

// ---- the canvas ----

struct RinkUi {
  GameObject* rect = nullptr;
  GameObject* rim = nullptr;
  engine::Text* childScore = nullptr;
  engine::Text* aiScore = nullptr;
};

RinkUi BuildRinkUi(GameObject* canvas, const Art& art) {
  RinkUi r;
  // The side anchors of 0.1 and 0.9 are a starting value, as the fitter is attached to this
  // rectangle later. The vertical ones come from the world rink: a half height of 4 in a view 10
  // high would give 0.1 and 0.9, which keeps the drawing level with the colliders.
  r.rect = Stretched("Rink", canvas, {0.1f, kRinkAnchorY}, {0.9f, 1 - kRinkAnchorY});
  r.rim = Stretched("Table", r.rect, {0, 0}, {1, 1}, {-kRimWidth, -kRimWidth}, {-kRimWidth, -kRimWidth});
  Sliced(r.rim, art.table, 64, 1);
  // The goal's share of the width is used directly as anchors, so the drawn mouth widens and
  // narrows with the rink. A share of 0.4 would span 0.3 to 0.7.
  const float mouth = kShape.goalFraction / 2;  // either side of the middle
  for (float end : {0.0f, 1.0f}) {
    GameObject* crease =
        Placed(end > 0 ? "CreaseTop" : "CreaseBottom", r.rect, {0.5f, end}, {0, end > 0 ? -90.0f : 90.0f}, {360, 180});
    Picture(crease, art.crease, Color::White(), false);
    // One picture serves both ends: it is used as it is at the top and turned half round at the
    // bottom, so both creases face the middle.
    if (end == 0) Rt(crease).SetLocalRotation(180);
    GameObject* slot = Stretched(end > 0 ? "MouthTop" : "MouthBottom", r.rect, {0.5f - mouth, end}, {0.5f + mouth, end},
                                 {0, -kRimWidth * 0.8f}, {0, -kRimWidth * 0.8f});
    Sliced(slot, art.mouth, 30, 1);
  }
  Picture(Stretched("CentreLine", r.rect, {0, 0.5f}, {1, 0.5f}, {0, -6}, {0, -6}), nullptr,
          Color(kCoral.r, kCoral.g, kCoral.b, 0.7f), false);
  Picture(Placed("CentreCircle", r.rect, {0.5f, 0.5f}, {0, 0}, {300, 300}), art.ring);
  const Color childInk(kCoral.r, kCoral.g, kCoral.b, 0.85f), aiInk(kViolet.r, kViolet.g, kViolet.b, 0.85f);
  r.aiScore = Label(Placed("ScoreAI", r.rect, {1, 0.5f}, {-80, 110}, {140, 150}), "0", 120, aiInk);
  r.childScore = Label(Placed("ScorePlayer", r.rect, {1, 0.5f}, {-80, -110}, {140, 150}), "0", 120, childInk);
  return r;
}

engine::Animator* Banner(GameObject* canvas, const std::string& name, std::shared_ptr<Texture> picture,
                         const Art& art) {
  GameObject* o = Placed(name, canvas, {0.5f, 0.5f}, {0, 0}, {460, 460});
  AddNestedCanvas(o, kBannerOrder);
  Picture(o, std::move(picture));
  // Starts at no size, because the idle state does not animate the scale and the banner would
  // otherwise show before the first goal.
  o->transform().SetLocalScale({0, 0, 1});
  return o->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.banner});
}

engine::CanvasGroup* EndPanel(GameObject* canvas, const std::string& name, std::shared_ptr<Texture> picture,
                              std::vector<engine::AudioClipPtr> sounds, GameObject* confetti) {
  GameObject* o = Stretched(name, canvas);
  AddNestedCanvas(o, kPanelOrder);
  auto* group = o->AddComponent<engine::CanvasGroup>();
  // The dim layer covers the whole canvas and takes raycasts, so touches on it do not reach the
  // interface beneath the panel.
  Picture(Stretched("Dim", o), nullptr, Color(kInk.r, kInk.g, kInk.b, 0.45f), false)->raycastTarget = true;
  GameObject* shown = Placed("Picture", o, {0.5f, 0.5f}, {0, 80}, {640, 640});
  Picture(shown, std::move(picture));
  auto* show = o->AddComponent<PanelShow>();
  show->picture = shown;
  show->confetti = confetti;
  show->sounds = std::move(sounds);
  o->SetActive(false);
  return group;
}

// The how-to-play panel's demonstration: a little rink, the mallet under a
// hand, and the disc it strikes into the far goal.
void BuildTutorial(engine::Engine& e, const Art& art) {
  auto* tutorial = BuildTutorialPanel<AirHockey_Tutorial>(e, {.textCode = "TUTORIAL_AIR_HOCKEY"});
  GameObject* panel = tutorial->_panelTransform.get();
  engine::Transform* wellTransform = panel ? panel->transform().Find("Well") : nullptr;
  // Without the well there is nowhere to put the demonstration. The tutorial's handles then stay
  // empty, and its Start returns before building the animation.
  if (!wellTransform) return;
  GameObject* well = &wellTransform->gameObject();
  // The panel's own hand is hidden because the demonstration has one attached to its mallet.
  if (engine::Transform* hand = wellTransform->Find("Hand")) hand->gameObject().SetActive(false);
  GameObject* demo = Placed("Demo", well, {0.5f, 0.5f}, {0, 0}, {300, 480});
  Sliced(demo, art.table, 64, 0.5f);
  Picture(Placed("CentreLine", demo, {0.5f, 0.5f}, {0, 0}, {260, 6}), nullptr, kCoral, false);
  Sliced(Placed("Mouth", demo, {0.5f, 1}, {0, -10}, {120, 24}), art.mouth, 12, 1);
  Placed("DiskEnd", demo, {0.5f, 0.5f}, {0, 215}, {10, 10});
  tutorial->_DiskEndPosition =
      demo->transform().Find("DiskEnd") ? &demo->transform().Find("DiskEnd")->gameObject() : nullptr;
  // The disc is 56 wide and the mallet 100, so they touch when their centres are 78 apart. With
  // the disc at 40 that is when the mallet reaches -38, shortly before its stop at -20, so the
  // strike is seen to connect.
  GameObject* disk = Placed("Disk", demo, {0.5f, 0.5f}, {0, 40}, {56, 56});
  Picture(disk, art.puck);
  tutorial->_DiskHolder = disk;
  tutorial->_MalletPosition1 = Placed("MalletPosition1", demo, {0.5f, 0.5f}, {-70, -190}, {10, 10});
  tutorial->_MalletPosition2 = Placed("MalletPosition2", demo, {0.5f, 0.5f}, {0, -20}, {10, 10});
  GameObject* mallet = Placed("Mallet", demo, {0.5f, 0.5f}, {0, -140}, {100, 100});
  Picture(mallet, art.malletChild);
  // As a child of the mallet the hand travels with it, so the tutorial has just the mallet to
  // move.
  GameObject* hand = Placed("Hand", mallet, {0.5f, 0.5f}, {28, -50}, {130, 130});
  tutorial->_handTapIndicatorImage = Picture(hand, art.hand);
  tutorial->_MalletHolder = mallet;
}

}  // namespace

void BuildAirHockeyScene(engine::Engine& e, const MinigameRow& row) {
  EnsureSceneSystems(e);
  engine::EffectsSystem::For(e);
  // Reuses a physics world that is already in the engine, so the scene's bodies do not end up with
  // a second one.
  if (!e.FindSystem<engine::PhysicsWorld>()) e.AddSystem<engine::PhysicsWorld>();
  engine::BuildScope build(e);
  auto art = std::make_shared<const Art>(LoadArt());

  engine::Camera* camera = SceneCamera(e, kSky);
  GameObject* canvas = &RootCanvas(e, "Canvas", 0, camera)->gameObject();
  SkyBackdrop(canvas, {0.5f, 0.5f});
  const RinkUi ui = BuildRinkUi(canvas, *art);
  GameObject* effects = &RootCanvas(e, "Effects", kEffectsOrder)->gameObject();

  AirHockey_Rink* rink = BuildRinkWorld(e);
  ui.rect->AddComponent<AirHockey_FieldFitter>(
      AirHockey_FieldFitterSettings{.rink = rink, .rim = ui.rim, .rimWidth = kRimWidth});
  GameObject* defensive = WorldObject(e, "AI_Defensive_Position", {0, kDefensiveY});

  auto* controller = e.CreateObject("PlayerController")->AddComponent<AirHockey_PlayerController>();
  // The puck's hit sound looks for exactly these two names, so renaming a mallet would silence it.
  GameObject* player1 = Mallet(e, "Player 1", -kMalletStartY, art->malletChild);
  GameObject* player2 = Mallet(e, "Player AI", kMalletStartY, art->malletAi);
  std::vector<Handle<AirHockey_PlayerMovement>> mallets;
  // Both mallets get the touch-driven component, the device's included, and each is tied to the
  // boundary of its own half. The label is added after the picture, which keeps the picture as the
  // first child.
  for (auto [mallet, holder, label] :
       {std::tuple{player1, rink->childBoundary, "1"}, std::tuple{player2, rink->aiBoundary, "2"}}) {
    engine::Text* text = engine::CreateWorldText(
        mallet, label, {.size = {200, 120}, .sortingOrder = kMalletsOrder + 1, .color = kInk}, e);
    text->transform().SetLocalPosition({0, 0.75f, 0});
    text->fontSize = 90;
    text->gameObject().SetActive(false);
    mallets.emplace_back(mallet->AddComponent<AirHockey_PlayerMovement>(
        AirHockey_PlayerMovementSettings{._playerText = text, .BoundaryHolder = holder, .Controller = controller}));
  }

  // The puck starts in the child's half at the same distance from the centre line as after a goal
  // by the device, so the child has the first strike.
  GameObject* puckObject =
      Disc(e, "Puck", {0, -air_hockey::kRestartY}, kShape.puckRadius,
           {.mass = 0.4f, .gravityScale = 0, .linearDrag = 0.3f, .angularDrag = 0.5f, .bullet = true},
           {.friction = 0.05f, .bounciness = 0.9f}, art->puck, 2.1f * kShape.puckRadius);
  auto* score = e.CreateObject("Score")->AddComponent<AirHockey_Score>();
  score->_player1ScoreText = ui.childScore;
  score->_player2ScoreText = ui.aiScore;
  auto* puck = puckObject->AddComponent<AirHockey_Puck>(
      AirHockey_PuckSettings{.ScoreScriptInstance = score,
                             .puckImage = &puckObject->transform().GetChild(0)->gameObject(),
                             ._playerCollisionClip = art->hit,
                             ._mapCollisionClip = art->wall,
                             ._goalClip = art->goal,
                             ._roundStart = art->roundStart});
  auto* feel = puckObject->AddComponent<PuckFeel>();
  feel->hitStars = Burst(effects, "HitStars", Stars(8, {200, 500}, {24, 44}));
  feel->goalStars = Burst(effects, "GoalStars", Stars(26, {500, 1100}, {40, 80}));
  puckObject->SetActive(false);

  auto* device = player2->AddComponent<AirHockey_AiScript>(
      AirHockey_AiScriptSettings{.MaxMovementSpeed = kMaxAiSpeed,
                                 .Puck = puckObject->GetComponent<engine::Rigidbody2D>(),
                                 .PlayerBoundaryHolder = rink->aiBoundary,
                                 .PuckBoundaryHolder = rink->puckBoundary,
                                 .AI_Defensive_Position = defensive});
  // The second mallet now carries both a touch-driven and a self-moving component. The latter
  // starts disabled, so it has to be enabled explicitly when the device is to play.
  device->SetEnabled(false);

  auto* touchFeel = e.CreateObject("TouchFeel")->AddComponent<TouchFeel>();
  touchFeel->mallets = mallets;
  ParticleLook sparks = Stars(7, {150, 380}, {24, 46});
  sparks.radius = 12;
  touchFeel->sparks = Burst(effects, "TapSparks", sparks);
  touchFeel->pick = art->pick;

  GameObject* confetti = ConfettiPoppers(effects, kEffectsOrder);
  AirHockey_GameManagerSettings s;
  s._startGameClip = art->start;
  s._buttonSound = art->click;
  s._gameMusic = engine::AudioClips::Load(row.music);
  s.player_1 = player1;
  s.player_2 = player2;
  s.puck = puck;
  s._celebrationVictoryCanvasGroup =
      EndPanel(canvas, "Victory", art->trophy, {art->cheer, art->applause, art->win}, confetti);
  s._celebrationDefeatCanvasGroup = EndPanel(canvas, "Defeat", art->defeat, {art->lose}, nullptr);
  s.goalAnimation_Player = Banner(canvas, "GoalBannerPlayer", art->goalChild, *art);
  s.goalAnimation_AI = Banner(canvas, "GoalBannerAI", art->goalAi, *art);
  auto* manager = e.CreateObject("AirHockeyManager")->AddComponent<AirHockey_GameManager>(s);
  // The button's callback holds a handle instead of the raw pointer, so it can test whether the
  // manager still exists when the button is pressed.
  Handle<AirHockey_GameManager> target = manager;

  BuildTutorial(e, *art);
  GameObject* bar = &RootCanvas(e, "TopBarCanvas", kTopBarOrder)->gameObject();
  AddHomeButton(bar, [target] {
    if (target) target->GoToMainMenu();
  });
}

}  // namespace cloudhop
