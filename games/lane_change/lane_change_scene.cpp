#include "games/lane_change/lane_change_scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "games/lane_change/cl_fade_functions.h"
#include "games/lane_change/cl_game_manager.h"
#include "games/lane_change/cl_obstaculo.h"
#include "games/lane_change/cl_player.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/canvas_world.h"
#include "platform/ui/events.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/reactions.h"
#include "services/behaviours/road_controller.h"
#include "services/behaviours/scene_builder.h"
#include "services/behaviours/timed_behaviours.h"
#include "services/celebration/celebration_content.h"
#include "services/celebration/celebration_effects.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// Sorting among the camera canvas's nested canvases.
constexpr int kItemsOrder = 1;
constexpr int kRunnerOrder = 2;
constexpr int kEffectsOrder = 3;
constexpr int kFrameOrder = 4;
constexpr int kHudOrder = 5;
constexpr int kSelectorOrder = 15;
constexpr int kTutorialOrder = 20;
constexpr int kTopBarOrder = 21;
constexpr int kFadeOrder = 22;  // over everything for its moment: no taps while the screen changes

// Reference units: one repeat of the road picture, the lanes' distance from
// the middle, the runners' height above the bottom edge.
constexpr Vec2 kRoadTile{1080, 640};
constexpr engine::Color kAsphalt = engine::Color::Hex(0x757A96);  // the picture's grey under its faint white veil
constexpr float kLaneX = 150;
constexpr float kRunnerY = 420;
constexpr float kRunnerSize = 210;
constexpr float kCoinSize = 78, kObstacleSize = 92;  // lane units
constexpr float kItemReach = 64;                     // lane units: the trigger box of a road object

struct Art : CommonPictures {
  std::shared_ptr<Texture> road, redFrame, pill, runner, coin, play;
  std::shared_ptr<Texture> kerb, laneLine, vergeLeft, vergeRight;  // the road's parts that scroll
  std::vector<std::shared_ptr<Texture>> obstacles;
  std::shared_ptr<const engine::AnimatorController> runnerAnimator, shakeAnimator, readyAnimator, tutorialDemo;
  std::shared_ptr<const AnimationClip> fade, winReset;
  engine::AudioClipPtr coinClip, bumpClip, whoosh, click;
};

// ---- controls ----

// A part of the screen that answers a finger's press at once, with any number of fingers.
class TapArea : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  explicit TapArea(std::function<void()> onPress) : onPress_(std::move(onPress)) {}
  void OnPointerDown(const engine::PointerEventData&) override {
    if (onPress_) onPress_();
  }

 private:
  std::function<void()> onPress_;
};

// Gives a road object its body and trigger on its first frame in sight. The
// road holds hundreds of objects that wait hidden above the screen; only those
// near it need a place in the physics.
class BodyOnFirstShow : public engine::Behaviour {
 protected:
  void Update() override {
    if (!GetComponent<engine::Rigidbody2D>()) {
      // The manager gives the body its speed; the runner's trigger meets this one.
      gameObject().AddComponent<engine::Rigidbody2D>(
          engine::Rigidbody2D::Settings{.gravityScale = 0, .freezeRotation = true});
      gameObject().AddComponent<engine::BoxCollider2D>(Vec2{kItemReach, kItemReach})->SetTrigger(true);
    }
    SetEnabled(false);
  }
};

// The scene's start: the tune, then the tutorial on the first visit or a round at once.
class StartLaneChange : public engine::Behaviour {
 public:
  Handle<CL_GameManager> manager;
  Handle<RoadController> road;

 protected:
  void Start() override {
    if (!manager) return;
    if (AudioManager* audio = AudioManager::Instance(); audio && manager->musicaLoop)
      audio->PlayMusic(manager->musicaLoop, 1);
    if (minigame::IsFirstTime(CL_GameManager::PP_CambioCarril))
      manager->OpenTutorial();
    else
      manager->LoadGame();
  }
  void LateUpdate() override {
    // One repeat of the road in world units, which the canvas's scale sets for this screen.
    if (road && road->transform().parent()) road->period = kRoadTile.y * road->transform().parent()->lossyScale().y;
  }
};

// ---- animations ----

// The runner bobs as it runs, leans into a lane change, hops at a coin and wobbles at a bump.
std::shared_ptr<const engine::AnimatorController> RunnerAnimator() {
  auto run = kit::PoseClip("Run", 0.5f, true, {{0, {1, 1, 1}}, {0.25f, {1.04f, 0.96f, 1}}, {0.5f, {1, 1, 1}}},
                           {{0, -3}, {0.25f, 3}, {0.5f, -3}});
  return kit::ReactionController(
      "Run", run,
      {{"left",
        kit::PoseClip("Left", 0.3f, false, {{0, {1, 1, 1}}, {0.3f, {1, 1, 1}}}, {{0, 0}, {0.1f, 14}, {0.3f, 0}})},
       {"right",
        kit::PoseClip("Right", 0.3f, false, {{0, {1, 1, 1}}, {0.3f, {1, 1, 1}}}, {{0, 0}, {0.1f, -14}, {0.3f, 0}})},
       {"point", kit::PoseClip("Point", 0.35f, false, {{0, {1, 1, 1}}, {0.12f, {1.25f, 1.25f, 1}}, {0.35f, {1, 1, 1}}},
                               {{0, 0}, {0.35f, 0}})},
       {"hit", kit::PoseClip("Hit", 0.5f, false, {{0, {1, 1, 1}}, {0.1f, {1.15f, 0.8f, 1}}, {0.5f, {1, 1, 1}}},
                             {{0, 0}, {0.1f, -12}, {0.2f, 10}, {0.3f, -6}, {0.5f, 0}})},
       {"Normal", kit::PoseClip("Normal", 0.1f, false, {{0, {1, 1, 1}}, {0.1f, {1, 1, 1}}}, {{0, 0}, {0.1f, 0}})}});
}

// Both runners give a little hop as a new round starts.
std::shared_ptr<const engine::AnimatorController> ReadyAnimator() {
  auto still = kit::PoseClip("Still", 1, true, {{0, {1, 1, 1}}, {1, {1, 1, 1}}}, {{0, 0}, {1, 0}});
  auto hop = kit::PoseClip("Ready", 0.4f, false, {{0, {1, 1, 1}}, {0.15f, {1.04f, 1.04f, 1}}, {0.4f, {1, 1, 1}}},
                           {{0, 0}, {0.4f, 0}});
  return kit::ReactionController("Still", still, {{"Normal", hop}});
}

// Tutorial: the hand taps, the cat slides to the coin's lane and catches it.
std::shared_ptr<const engine::AnimatorController> TutorialDemo() {
  auto c = std::make_shared<AnimationClip>("LaneDemo", 3.6f, true);
  c->AddEvent(0.95f, "HandFingerDown");
  c->AddEvent(1.15f, "HandFingerUp");
  c->AddTrack(
      PropertyTrack::Position("Road/Coin", {{0, {110, 380, 0}}, {2.4f, {110, -200, 0}}, {3.6f, {110, -200, 0}}}));
  c->AddTrack(PropertyTrack::Active("Road/Coin", {{0, true}, {2.2f, false}, {3.6f, false}}));
  c->AddTrack(PropertyTrack::Position(
      "Road/Runner", {{0, {-110, -200, 0}}, {1.0f, {-110, -200, 0}}, {1.2f, {110, -200, 0}}, {3.6f, {110, -200, 0}}},
      engine::Interpolation::Smooth));
  c->AddTrack(PropertyTrack::Scale(
      "Road/Runner",
      {{0, {1, 1, 1}}, {2.2f, {1, 1, 1}}, {2.35f, {1.25f, 1.25f, 1}}, {2.6f, {1, 1, 1}}, {3.6f, {1, 1, 1}}}));
  c->AddTrack(PropertyTrack::Position("Hand",
                                      {{0, {330, -330, 0}},
                                       {0.8f, {280, -260, 0}},
                                       {1.1f, {280, -260, 0}},
                                       {1.6f, {330, -330, 0}},
                                       {3.6f, {330, -330, 0}}},
                                      engine::Interpolation::Smooth));
  c->AddTrack(PropertyTrack::Scale("Hand", {{0, {1, 1, 1}},
                                            {0.85f, {1, 1, 1}},
                                            {0.95f, {0.85f, 0.85f, 1}},
                                            {1.15f, {0.85f, 0.85f, 1}},
                                            {1.3f, {1, 1, 1}},
                                            {3.6f, {1, 1, 1}}}));
  c->AddTrack(PropertyTrack::Active("Road/Stars", {{0, false}, {2.2f, true}, {3.0f, false}}));
  // A ring where the fingertip touches the screen.
  c->AddTrack(PropertyTrack::Active("Ripple", {{0, false}, {0.95f, true}, {1.35f, false}}));
  c->AddTrack(
      PropertyTrack::Scale("Ripple", {{0, {0.4f, 0.4f, 1}}, {0.95f, {0.4f, 0.4f, 1}}, {1.35f, {1.4f, 1.4f, 1}}}));
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("LaneDemo", c);
  return controller;
}

// The cover between two layers: "ChangeLayer" once the screen is covered, "Disable" at the end.
std::shared_ptr<const AnimationClip> FadeClip() {
  auto c = std::make_shared<AnimationClip>("CL_Fade", 0.8f);
  c->AddTrack(PropertyTrack::Alpha("", {{0, 0}, {0.3f, 1}, {0.45f, 1}, {0.8f, 0}}));
  c->AddEvent(0.36f, "ChangeLayer");
  c->AddEvent(0.8f, "Disable");
  return c;
}

// At each level start the count's pill pops back in, fresh for the new round.
std::shared_ptr<const AnimationClip> WinResetClip() {
  auto c = std::make_shared<AnimationClip>("CL_WinAnimationReset", 0.45f);
  c->AddTrack(PropertyTrack::Scale("Score", {{0, {0.7f, 0.7f, 1}}, {0.25f, {1.1f, 1.1f, 1}}, {0.45f, {1, 1, 1}}},
                                   engine::Interpolation::Smooth));
  return c;
}

Art LoadArt() {
  Art a;
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.road = Texture::Load("lane_change/road");
  a.kerb = Texture::Load("lane_change/kerb");
  a.laneLine = Texture::Load("lane_change/lane_line");
  a.vergeLeft = Texture::Load("lane_change/verge_left");
  a.vergeRight = Texture::Load("lane_change/verge_right");
  a.redFrame = Texture::Load("lane_change/red_frame");
  a.pill = Texture::Load("lane_change/score_pill");
  a.runner = Texture::Load("lane_change/runner");
  a.coin = Texture::Load("lane_change/coin");
  a.play = Texture::Load("ui/button_play");
  for (const char* name : {"lane_change/rock", "lane_change/log", "lane_change/barrier"})
    a.obstacles.push_back(Texture::Load(name));
  a.runnerAnimator = RunnerAnimator();
  a.shakeAnimator = kit::ShakeController();
  a.readyAnimator = ReadyAnimator();
  a.tutorialDemo = TutorialDemo();
  a.fade = FadeClip();
  a.winReset = WinResetClip();
  a.coinClip = engine::AudioClips::Load("sounds/coin");
  a.bumpClip = engine::AudioClips::Load("sounds/boop");
  a.whoosh = engine::AudioClips::Load("sounds/whoosh");
  a.click = engine::AudioClips::Load("sounds/click");
  return a;
}

// ---- effects ----

// The kit's touch burst, a little shorter and tighter round the runner.
ParticleLook Burst(std::vector<std::string> pictures, int count, engine::MinMaxColor color) {
  ParticleLook look = TouchBurst(std::move(pictures), count, color);
  look.lifetime = {0.4f, 0.8f};
  look.radius = 30;
  return look;
}

// A burst where the runner touched something; it clears itself away.
engine::Prefab TouchEffect(ParticleLook look) {
  return [look](GameObject* parent) {
    GameObject* o = Placed("TouchEffect", parent, {0.5f, 0.5f}, {0, 0}, {10, 10});
    AddParticles(o, "Burst", look, kEffectsOrder);
    o->AddComponent<KillParticles>(KillParticlesSettings{.lifeTime_ = 1.2f});
    return o;
  };
}

GameObject* VictoryEffect(GameObject* canvas) {
  GameObject* o = Placed("VictoryEffect", canvas, {0.5f, 1}, {0, 40}, {10, 10});
  ParticleLook coins{.pictures = {"lane_change/coin", "fx/star"},
                     .burst = 14,
                     .lifetime = {2.4f, 3.4f},
                     .speed = {150, 600},
                     .size = {50, 90},
                     .spin = {-300, 300},
                     .gravity = 220,
                     .radius = 520,
                     .angle = 25,
                     .playOnEnable = true};
  AddParticles(o, "Coins", coins, kEffectsOrder)->transform().SetLocalRotation(180);  // pointed down
  o->SetActive(false);
  return o;
}

// ---- templates ----

// A road object with both its faces; the manager shows one. Obstacles take one of the friendly pictures.
GameObject* MakeItem(GameObject* lane, const Art& art) {
  GameObject* item = Placed("Item", lane, {0.5f, 0.5f}, {0, 0}, {kObstacleSize, kObstacleSize});
  GameObject* shadow = Placed("Shadow", item, {0.5f, 0.5f}, {0, -38}, {70, 18});
  Picture(shadow, art.dot, Color(kInk.r, kInk.g, kInk.b, 0.18f), false);
  GameObject* coin = Placed("Coin", item, {0.5f, 0.5f}, {0, 0}, {kCoinSize, kCoinSize});
  Picture(coin, art.coin);
  GameObject* obstacle = Stretched("Obstacle", item);
  const auto& pictures = art.obstacles;
  Picture(obstacle, pictures[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pictures.size())))]);
  item->AddComponent<CL_obstaculo>(CL_obstaculoSettings{.coin = coin, .obstacle = obstacle});
  item->AddComponent<BodyOnFirstShow>();
  return item;
}

GameObject* MakeRunner(GameObject* parent, const std::string& name, std::shared_ptr<Texture> face, const Art& art) {
  GameObject* runner = Placed(name, parent, {0.5f, 0}, {-kLaneX, kRunnerY}, {kRunnerSize, kRunnerSize});
  AddNestedCanvas(runner, kRunnerOrder);
  GameObject* shadow = Placed("Shadow", runner, {0.5f, 0}, {0, 10}, {160, 40});
  Picture(shadow, art.dot, Color(kInk.r, kInk.g, kInk.b, 0.22f), false);
  GameObject* body = Stretched("Face", runner);
  Picture(body, std::move(face));
  body->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.runnerAnimator});
  return runner;
}

// ---- the scene's parts ----

struct Road {
  GameObject* world = nullptr;  // what shakes
  RoadController* scroll = nullptr;
  GameObject* laneLeft = nullptr;
  GameObject* laneRight = nullptr;
  GameObject* effects = nullptr;
};

// A band of the road from `left`, `width` wide (units across one repeat), as tall as `road`.
GameObject* Band(const std::string& name, GameObject* road, float left, float width) {
  return Stretched(name, road, {left / kRoadTile.x, 0}, {(left + width) / kRoadTile.x, 1});
}

// What scrolls of the road: narrow opaque repeats at their places across it.
struct ScrolledBand {
  const char* name;
  std::shared_ptr<Texture> Art::*picture;
  float left, width;
};
constexpr ScrolledBand kScrolledBands[] = {{"VergeLeft", &Art::vergeLeft, 24, 164},
                                           {"KerbLeft", &Art::kerb, 220, 20},
                                           {"LaneLine", &Art::laneLine, 530, 20},
                                           {"KerbRight", &Art::kerb, 840, 20},
                                           {"VergeRight", &Art::vergeRight, 892, 164}};

// The asphalt between the kerbs never moves: plain colour, drawn again only where something over it moves.
void StillRoad(GameObject* world) {
  const float half = kRoadTile.x / 2;
  GameObject* bed = Stretched("RoadBed", world, {0.5f, 0}, {0.5f, 1}, {-half, 0}, {-half, 0});
  Picture(Band("Asphalt", bed, 240, 600), nullptr, kAsphalt, false);
}

Road MakeRoad(GameObject* canvas, const Art& art) {
  Road r;
  r.world = Stretched("World", canvas);
  r.world->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.shakeAnimator});
  Picture(Stretched("Meadow", r.world), nullptr, kGrass, false);
  StillRoad(r.world);
  // The strip is taller than any screen by one repeat; the controller wraps it by that repeat.
  GameObject* strip = Placed("Road", r.world, {0.5f, 0.5f}, {0, 0}, {kRoadTile.x, 2 * 1920 + kRoadTile.y});
  for (const ScrolledBand& b : kScrolledBands) {
    Image* band = Picture(Band(b.name, strip, b.left, b.width), art.*b.picture, Color::White(), false);
    band->type = engine::ImageType::Tiled;
    band->pixelsPerUnitMultiplier = 0.5f;  // the pictures are drawn at half the reference's pixels
  }
  r.scroll = strip->AddComponent<RoadController>();
  r.scroll->speed = 0;
  GameObject* lanes = Stretched("Lanes", r.world);
  AddNestedCanvas(lanes, kItemsOrder);
  // The lanes start level with the runners: spawn heights count from there.
  r.laneLeft = Placed("LaneLeft", lanes, {0.5f, 0}, {-kLaneX, kRunnerY}, {0, 0});
  r.laneRight = Placed("LaneRight", lanes, {0.5f, 0}, {kLaneX, kRunnerY}, {0, 0});
  r.effects = Stretched("Effects", r.world);
  AddNestedCanvas(r.effects, kEffectsOrder);
  return r;
}

struct Hud {
  engine::Text* coins = nullptr;
  engine::Text* goal = nullptr;
};

Hud MakeHud(GameObject* canvas, const Art& art) {
  GameObject* pill = Placed("Score", canvas, {0.5f, 1}, {0, -126}, {440, 150});
  AddNestedCanvas(pill, kHudOrder);
  Sliced(pill, art.pill, 56, 1);
  Picture(Placed("CoinIcon", pill, {0, 0.5f}, {90, 0}, {110, 110}), art.coin);
  Hud h;
  h.coins = Label(Placed("Coins", pill, {0.5f, 0.5f}, {-10, 0}, {130, 110}), "0", 84);
  Label(Placed("Slash", pill, {0.5f, 0.5f}, {65, 0}, {40, 110}), "/", 64, Color(kInk.r, kInk.g, kInk.b, 0.5f));
  h.goal =
      Label(Placed("Goal", pill, {0.5f, 0.5f}, {140, 0}, {120, 110}), "0", 64, Color(kInk.r, kInk.g, kInk.b, 0.7f));
  return h;
}

GameObject* MakeTutorial(GameObject* canvas, Handle<CL_GameManager> manager, const Art& art) {
  auto [layer, panel, pop] =
      MakeDimmedPanel(canvas, "Tutorial", kTutorialOrder, art.panel, 80, 1, {0, 40}, {900, 1180});
  pop->unscaledTime = true;  // the help stops the round's clock

  GameObject* demo = Placed("Demo", panel, {0.5f, 0.5f}, {0, 90}, {780, 860});
  GameObject* road = Placed("Road", demo, {0.5f, 0.5f}, {0, 0}, {600, 860});
  Image* tiles = Picture(road, art.road, Color::White(), false);
  tiles->sourceRect = SDL_Rect{100, 0, 340, 320};  // the lanes and the kerbs only
  Picture(Placed("Coin", road, {0.5f, 0.5f}, {110, 380}, {130, 130}), art.coin);
  Picture(Placed("Runner", road, {0.5f, 0.5f}, {-110, -200}, {190, 190}), art.runner);
  GameObject* stars = Placed("Stars", road, {0.5f, 0.5f}, {110, -200}, {10, 10});
  AddParticles(stars, "Burst", Burst({"fx/star"}, 14, {kSun, Color::White()}), kTutorialOrder);
  for (auto* effect : stars->GetComponentsInChildren<engine::ParticleSystem>(true))
    effect->settings.unscaledTime = true;
  GameObject* ripple = Placed("Ripple", demo, {0.5f, 0.5f}, {262, -196}, {120, 120});
  Picture(ripple, art.dot, Color(1, 1, 1, 0.7f));
  ripple->SetActive(false);
  Image* hand = Picture(Placed("Hand", demo, {0.5f, 0.5f}, {330, -330}, {200, 200}), art.hand);
  demo->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.tutorialDemo, .unscaledTime = true});
  auto* script = demo->AddComponent<CL_TutorialScript>();
  script->Hand = hand;
  script->HandUpSprite = art.hand;
  script->HandDownSprite = art.handDown;

  GameObject* ok = Placed("OkButton", panel, {0.5f, 0}, {0, 130}, {190, 190});
  RoundButton(ok, art.ok)->onClick.Add([manager] {
    if (!manager) return;
    // The first visit's tutorial starts the first round; the help over a round resumes it.
    if (minigame::IsFirstTime(CL_GameManager::PP_CambioCarril))
      manager->CloseTutorial();
    else
      manager->PressCloseTutorialButton();
  });
  layer->SetActive(false);
  return layer;
}

// A sky cover that takes every touch while the screen changes beneath it.
GameObject* MakeFade(GameObject* canvas, const Art& art) {
  GameObject* fade = Stretched("FadeInOut", canvas);
  AddNestedCanvas(fade, kFadeOrder);
  fade->AddComponent<Image>(nullptr, Color(kSkyLight.r, kSkyLight.g, kSkyLight.b, 0))->raycastTarget = true;
  fade->AddComponent<CL_FadeFunctions>();
  fade->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {art.fade}, .unscaledTime = true});
  fade->SetActive(false);
  return fade;
}

// Shown when no level is under way: Velda and a big play button that opens the stored level.
GameObject* MakeLevelSelector(GameObject* canvas, Handle<CL_GameManager> manager, const Art& art) {
  GameObject* layer = Stretched("LevelSelector", canvas);
  AddNestedCanvas(layer, kSelectorOrder);
  Backdrop(layer, Texture::Load("bg/meadow"), {0.5f, 1})->raycastTarget = true;  // takes the taps the road would
  Picture(Placed("Velda", layer, kCentre, {0, 260}, {420, 420}), art.runner);
  RoundButton(Placed("Play", layer, kCentre, {0, -220}, {300, 300}), art.play)->onClick.Add([manager] {
    if (manager) manager->FadeToChangeLayer(CL_Action::OpenLevel);
  });
  layer->SetActive(false);
  return layer;
}

// Clocks of a round; the road keeps none a child would see, so they stay hidden.
GameObject* HiddenTimer(GameObject* parent, const char* name) {
  GameObject* timer = Stretched(name, parent);
  timer->SetActive(false);
  return timer;
}

}  // namespace

void BuildLaneChangeScene(engine::Engine& e, const MinigameRow& row, const LaneChangeSceneOptions& options) {
  EnsureSceneSystems(e);
  InstallUiColorTargets();
  // The runners' and the road objects' triggers; the app has the physics already.
  if (!e.FindSystem<engine::PhysicsWorld>()) e.AddSystem<engine::PhysicsWorld>().SetObjectSpace(engine::CanvasToWorld);
  auto art = std::make_shared<const Art>(LoadArt());
  engine::Camera* camera = SceneCamera(e, kGrass);
  GameObject* canvas = &RootCanvas(e, "Canvas", 0, camera)->gameObject();
  GameObject* game = Stretched("Game", canvas);
  auto* gameAnimation = game->AddComponent<engine::Animation>(
      engine::AnimationSettings{.clips = {art->winReset}, .playAutomatically = false});
  game->AddComponent<CL_AnimationFunctions>();
  const Road road = MakeRoad(game, *art);

  GameObject* players = Stretched("Players", road.world);
  players->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art->readyAnimator});
  CL_playerSettings left{.carrilIzq = true, .objCarrilIzq = road.laneLeft, .objCarrilDer = road.laneRight};
  left.starParticles = TouchEffect(Burst({"fx/star"}, 16, {kSun, Color::White()}));
  left.snowParticles = TouchEffect(Burst({"lane_change/snow", "fx/dot"}, 10, {Color::White(), kSkyLight}));
  left.effectsParent = road.effects;
  GameObject* velda = MakeRunner(players, "RunnerLeft", art->runner, *art);
  auto* playerIzq = velda->AddComponent<CL_player>(left);
  // The right control's runner: no objects come down its lanes, so it is a place
  // holder with no picture and no reach, and both halves of the screen steer Velda.
  GameObject* rightRoad = Stretched("RightRoad", game);
  GameObject* rightLeftLane = Placed("LaneLeft", rightRoad, {0.5f, 0}, {-kLaneX, 0}, {0, 0});
  GameObject* rightRightLane = Placed("LaneRight", rightRoad, {0.5f, 0}, {kLaneX, 0}, {0, 0});
  GameObject* rightRunner = Placed("RunnerRight", rightRoad, {0.5f, 0}, {kLaneX, kRunnerY}, {0, 0});
  auto* playerDer = rightRunner->AddComponent<CL_player>(
      CL_playerSettings{.carrilIzq = false, .objCarrilIzq = rightLeftLane, .objCarrilDer = rightRightLane});

  GameObject* frame = Stretched("FrameRojo", canvas);
  AddNestedCanvas(frame, kFrameOrder);
  Image* frameImage = Sliced(frame, art->redFrame, 48, 2.2f);
  frameImage->color.a = 0;

  const Hud hud = MakeHud(game, *art);
  GameObject* victory = VictoryEffect(canvas);

  CL_GameManagerSettings s;
  s.playerIzq = playerIzq;
  s.playerDer = playerDer;
  s.lIzq_cIzq = road.laneLeft;
  s.lIzq_cDer = road.laneRight;
  s.lDer_cIzq = rightLeftLane;
  s.lDer_cDer = rightRightLane;
  s.objElemento = [art](GameObject* lane) { return MakeItem(lane, *art); };
  s.roadController = road.scroll;
  s.frameRojo = frameImage;
  s.cameraAnimator = road.world->GetComponent<engine::Animator>();
  s.players = players->GetComponent<engine::Animator>();
  s.coinsText = hud.coins;
  s.objectiveText = hud.goal;
  s.victoryEffect = victory;
  s.Game = game;
  s.gameAnimation_ = gameAnimation;
  s.GameTimer_ = HiddenTimer(game, "GameTimer");
  s.CountdownTimer_ = HiddenTimer(game, "CountdownTimer");
  s.levelsText = options.levelsText;
  s.musicaLoop = engine::AudioClips::Load(row.music);
  s.CoinClip = art->coinClip;
  s.ObstacleClip = art->bumpClip;
  s.changeCarril = art->whoosh;
  s.buttonSound = art->click;

  GameObject* managerObject = e.CreateObject("LaneChangeManager");
  auto* manager = managerObject->AddComponent<CL_GameManager>(s);
  Handle<CL_GameManager> target = manager;

  // Each half of the screen is a control; both switch Velda, the runner on the road.
  for (auto [name, min, max] :
       {std::tuple{"LeftHalf", Vec2{0, 0}, Vec2{0.5f, 1}}, std::tuple{"RightHalf", Vec2{0.5f, 0}, Vec2{1, 1}}}) {
    GameObject* half = Stretched(name, canvas, min, max);
    half->AddComponent<Image>(nullptr, Color(1, 1, 1, 0))->raycastTarget = true;
    half->AddComponent<TapArea>([target] {
      if (target) target->ClickLadoIzq();
    });
  }
  AddHelpButton(canvas, [target] {
    if (target) target->PressTutorialButton();
  });
  manager->LevelSelector = MakeLevelSelector(canvas, target, *art);
  manager->Tutorial = MakeTutorial(canvas, target, *art);
  manager->FadeInOut = MakeFade(canvas, *art);
  // Home stays above the tutorial: a child can always leave.
  AddHomeButton(TopBarLayer(canvas, kTopBarOrder), [target] {
    if (target) target->PressHomeButton();
  });
  BuildCelebrationLayer(e);
  auto* start = managerObject->AddComponent<StartLaneChange>();
  start->manager = manager;
  start->road = road.scroll;
}

}  // namespace cloudhop
