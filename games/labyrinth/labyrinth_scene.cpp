/*
 * Builds the whole maze scene in code: it loads the art once, lays out one camera canvas, and
 * hands the finished parts to an LB_GameManager through its settings. Cells and the ball are not
 * built up front; the manager receives two factory functions that make them under whatever parent
 * it passes. Effects, celebration and tutorial are built complete but inactive, and switching
 * their object on is what starts them. Construction order matters: the canvas parts exist before
 * the manager, and the tutorial comes after it because its button needs the manager.
 * StartLabyrinth then opens the tutorial or the first maze.
 */
#include "games/labyrinth/labyrinth_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "games/labyrinth/lb_button_controller.h"
#include "games/labyrinth/lb_cell.h"
#include "games/labyrinth/lb_game_manager.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/render/render.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/scene_builder.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// Sorting among the camera canvas and the world effects drawn over it.
constexpr int kGoalOrder = 1;
// The trail sits directly under the ball and over the goal pad, so the ball covers the head of its
// own tail and the tail stays visible when it crosses the goal.
constexpr int kTrailOrder = 2;
constexpr int kBallOrder = 3;
constexpr int kGoalEffectOrder = 4;
constexpr int kConfettiOrder = 5;
// Leave 11 free as well: the celebration's own confetti is drawn at this value plus one, above the
// dim layer and the picture but still below the tutorial at 20.
constexpr int kCelebrationOrder = 10;
constexpr int kTutorialOrder = 20;
constexpr int kTopBarOrder = 21;

// The maze area in reference units: the grid's insets from the canvas edges.
constexpr float kGridSide = 60, kGridTop = 250, kGridBottom = 470, kGridPadding = 20;
constexpr float kBoardMargin = 16;   // sand around the outer hedges
constexpr float kHedgeBorder = 32;   // texture pixels of the hedge's round ends
constexpr float kGoalOverflow = 26;  // the goal reaches this far past its cell
constexpr float kRoundHedgeThickness = 16;
constexpr Color kHedgeGreen = Color::Hex(0x3A9434);  // the hedge picture's one colour

// Everything is held by shared pointer, so the many cells of a maze reuse the same textures and
// clips instead of loading or building their own.
struct Art : CommonPictures {
  std::shared_ptr<Texture> garden, board, hedge, goalPad, goalStar, ball;
  std::shared_ptr<Texture> arrows[4];  // by pad child: down, right, up, left
  std::vector<std::shared_ptr<Texture>> celebrations;
  std::shared_ptr<const engine::AnimatorController> ballAnimator;
  std::shared_ptr<const AnimationClip> goalPulse, swipeDemo, tapDemo, tapBall;
  engine::AudioClipPtr swipe, arrive, click, cheer, applause;
};

// ---- small building helpers ----

// ---- content behaviours ----

// Keeps a hedge's ends round whatever thickness its cell gives it. Thin
// hedges of big mazes are plain bars: their rounding would not show, and a
// big maze draws a thousand of them.
class RoundedHedge : public engine::Behaviour {
 protected:
  // The size is read in Start and not while building, because Hedge() leaves the size delta at
  // zero and a real thickness exists only after the hedge has been sized. The smaller side counts
  // as the thickness, so one rule serves horizontal and vertical hedges.
  void Start() override {
    auto* image = GetComponent<Image>();
    if (!image) return;
    const Vec2 size = Rt(&gameObject()).sizeDelta();
    const float thickness = std::min(size.x, size.y);
    if (thickness < kRoundHedgeThickness) {
      image->type = engine::ImageType::Simple;
      image->texture = nullptr;
      image->color = kHedgeGreen;
      return;
    }
    // Scales the texture's end so that it covers half the thickness, which makes a half circle. A
    // hedge 32 thick gets 32 / 64 = 0.5, and the 32 pixel border shrinks to 16. The thinnest
    // rounded hedge, 16, gets 0.25.
    image->borderScale = thickness / (2 * kHedgeBorder);
  }
};

// Hides its object once every particle effect below it has played out, so the
// next show plays them again.
class HideWhenSpent : public engine::Behaviour {
 protected:
  // The timer restarts with each showing; otherwise the second show would begin past the 0.2 s
  // wait.
  void OnEnable() override { shownFor_ = 0; }
  // The first 0.2 s are never judged, because an effect that does not yet report itself alive
  // would end the show before it could be seen. After that a single living effect keeps the whole
  // object on.
  void LateUpdate() override {
    shownFor_ += engine::Time::deltaTime();
    if (shownFor_ < 0.2f) return;
    for (auto* p : gameObject().GetComponentsInChildren<engine::ParticleSystem>())
      if (p->isAlive()) return;
    gameObject().SetActive(false);
  }

 private:
  float shownFor_ = 0;
};

// Sound is optional here: a clip that failed to load or a scene without an AudioManager means
// silence, and the celebration still runs.
void PlayCheer(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip, 1.0f, true);
}

// The big celebration: the screen dims, a trophy-like picture pops up among
// confetti with cheering, and everything has faded by the time the next maze
// appears (4 s after the goal).
class CelebrationShow : public engine::Behaviour {
 public:
  // Filled in by MakeCelebration after the component has been added, so they can be empty for a
  // while.
  Handle<Image> dim, picture;
  std::vector<std::shared_ptr<Texture>> pictures;
  engine::AudioClipPtr cheer, applause;

 protected:
  // Runs at each activation of the layer, so the layer has to be switched off before the show can
  // play again. The guard covers an activation that comes before the handles are set.
  void OnEnable() override {
    if (!dim || !picture) return;
    // Shows take the pictures in turn: with four of them, shows 0 to 3 use each once and show 4
    // starts over at 4 % 4 = 0. The empty check also avoids a modulo by zero.
    if (!pictures.empty()) picture->SetTexture(pictures[next_++ % pictures.size()]);
    // Tweens left from an earlier show must go first, or their delayed fade and shrink would cut
    // into the new one.
    engine::tweens::Kill(dim->gameObject());
    engine::tweens::Kill(picture->gameObject());
    dim->color.a = 0;
    FadeColour(*dim, Color(kInk.r, kInk.g, kInk.b, 0.35f), 0.3f);
    // The fade out starts at 3.3 s and takes 0.5 s, so the dimming is gone at 3.8 s, just ahead of
    // the 4 s mark. The picture starts to shrink at the same 3.3 s; change both delays together.
    FadeColour(*dim, Color(kInk.r, kInk.g, kInk.b, 0), 0.5f).SetDelay(3.3f);
    PicturePop(picture->transform(), {.shrinkAt = 3.3f});
    PlayCheer(cheer);
    PlayCheer(applause);
  }

 private:
  size_t next_ = 0;
};

// The first visit explains the game before its first maze; later visits play
// at once. The tune starts with the scene either way, so the menu's does not
// play on under the tutorial.
class StartLabyrinth : public engine::Behaviour {
 public:
  Handle<LB_GameManager> manager;

 protected:
  // The work waits for Start because the manager handle is assigned only after this component has
  // been added; with an empty handle neither music nor maze starts.
  void Start() override {
    if (!manager) return;
    if (AudioManager* audio = AudioManager::Instance(); audio && manager->musicLoop)
      audio->PlayMusic(manager->musicLoop, 1);
    // On a first visit no maze is loaded here. The child leaves the tutorial through its OK
    // button, which calls CloseTutorial on the manager.
    if (minigame::IsFirstTime(LB_GameManager::PP_ColorMaster))
      manager->OpenTutorial();
    else
      manager->LoadGame();
  }
};

// ---- animations ----

std::shared_ptr<const engine::AnimatorController> BallAnimator() {
  using engine::Interpolation;
  // Each state's clip carries both a scale and a rotation track, even where one stays constant.
  // That way a change of state also settles the other property: leaving Vertical brings the scale
  // back to 1, and leaving a roll brings the angle back to 0. The empty path means the animated
  // object itself.
  auto clip = [](const char* name, float length, std::vector<std::pair<float, Vec3>> scale,
                 std::vector<std::pair<float, float>> rotation) {
    auto c = std::make_shared<AnimationClip>(name, length, true);
    c->AddTrack(PropertyTrack::Scale("", std::move(scale), Interpolation::Smooth));
    c->AddTrack(PropertyTrack::Rotation("", std::move(rotation)));
    return c;
  };
  auto controller = std::make_shared<engine::AnimatorController>();
  // At rest the ball breathes; sliding up or down it stretches; sideways it rolls.
  controller->AddState(
      "Idle", clip("Idle", 1.6f, {{0, {1, 1, 1}}, {0.8f, {1.05f, 0.95f, 1}}, {1.6f, {1, 1, 1}}}, {{0, 0}, {1.6f, 0}}));
  controller->AddState(
      "Vertical", clip("Vertical", 0.3f, {{0, {0.86f, 1.14f, 1}}, {0.15f, {0.9f, 1.1f, 1}}, {0.3f, {0.86f, 1.14f, 1}}},
                       {{0, 0}, {0.3f, 0}}));
  // A negative angle turns clockwise, as a ball rolling right does, and Left mirrors it. One turn
  // takes 0.45 s, and since -360 looks like 0 the loop has no visible jump.
  controller->AddState("Right", clip("Right", 0.45f, {{0, {1, 1, 1}}, {0.45f, {1, 1, 1}}}, {{0, 0}, {0.45f, -360}}));
  controller->AddState("Left", clip("Left", 0.45f, {{0, {1, 1, 1}}, {0.45f, {1, 1, 1}}}, {{0, 0}, {0.45f, 360}}));
  const std::pair<const char*, const char*> triggers[] = {
      {"idle", "Idle"}, {"vertical", "Vertical"}, {"right", "Right"}, {"left", "Left"}};
  // Transitions start from any state, so the ball can go from one slide straight into another
  // without passing through Idle. The trigger names are lower case while the state names are
  // capitalised; code that fires them must use the trigger spelling.
  for (auto [trigger, state] : triggers) {
    controller->AddTrigger(trigger);
    controller->AddTransition({.fromAnyState = true, .to = state, .conditions = {{trigger}}, .duration = 0.08f});
  }
  controller->SetDefaultState("Idle");
  return controller;
}

std::shared_ptr<const AnimationClip> GoalPulse() {
  // The first and last keys are equal in both tracks, so the swelling between 0.88 and 1.08 and
  // the tilt between -7 and 7 degrees loop without a jerk.
  auto c = std::make_shared<AnimationClip>("GoalPulse", 1.2f, true);
  c->AddTrack(PropertyTrack::Scale("", {{0, {0.88f, 0.88f, 1}}, {0.6f, {1.08f, 1.08f, 1}}, {1.2f, {0.88f, 0.88f, 1}}},
                                   engine::Interpolation::Smooth));
  c->AddTrack(PropertyTrack::Rotation("", {{0, -7}, {0.6f, 7}, {1.2f, -7}}, engine::Interpolation::Smooth));
  return c;
}

// Tutorial: a finger swipes right and the ball rolls along its corridor to the star.
std::shared_ptr<const AnimationClip> SwipeDemo() {
  // The ball sets off at 1.0 s, while the finger is still moving (0.8 to 1.5 s), so cause and
  // effect are seen together. It covers 500 units in 0.6 s with one full turn. The hand disappears
  // at 2.3 s, which hides its jump back to the start when the loop begins again.
  auto c = std::make_shared<AnimationClip>("SwipeDemo", 3.2f, true);
  // Tracks find their targets by child name, so "Hand" and "Ball" must match the names given in
  // MakeTutorial. The first keys also repeat the positions set there.
  c->AddTrack(PropertyTrack::Position("Hand",
                                      {{0, {-250, -70, 0}},
                                       {0.5f, {-250, -70, 0}},
                                       {0.8f, {-220, -90, 0}},
                                       {1.5f, {120, -90, 0}},
                                       {1.9f, {150, -60, 0}},
                                       {3.2f, {150, -60, 0}}},
                                      engine::Interpolation::Smooth));
  c->AddTrack(PropertyTrack::Active("Hand", {{0, true}, {2.3f, false}}));
  c->AddTrack(PropertyTrack::Position(
      "Ball", {{0, {-250, 0, 0}}, {1.0f, {-250, 0, 0}}, {1.6f, {250, 0, 0}}, {3.2f, {250, 0, 0}}}));
  c->AddTrack(PropertyTrack::Rotation("Ball", {{0, 0}, {1.0f, 0}, {1.6f, -360}, {3.2f, -360}}));
  return c;
}

// Tutorial: a finger taps the arrow button.
std::shared_ptr<const AnimationClip> TapDemo() {
  // The hand arrives at 0.9 s, the arrow is fully pressed at 1.0 s, and the ball in TapBall leaves
  // at 1.1 s. The two clips run on separate objects and stay in step only because both last 3.2 s,
  // so change their lengths together.
  auto c = std::make_shared<AnimationClip>("TapDemo", 3.2f, true);
  c->AddTrack(PropertyTrack::Scale("Arrow", {{0, {1, 1, 1}},
                                             {0.9f, {1, 1, 1}},
                                             {1.0f, {0.88f, 0.88f, 1}},
                                             {1.3f, {0.88f, 0.88f, 1}},
                                             {1.5f, {1, 1, 1}},
                                             {3.2f, {1, 1, 1}}}));
  // The fingertip sits near the top of the hand picture, so the hand presses from below the arrow.
  c->AddTrack(PropertyTrack::Position("Hand",
                                      {{0, {-190, -170, 0}},
                                       {0.9f, {-255, -95, 0}},
                                       {1.3f, {-255, -95, 0}},
                                       {1.8f, {-190, -170, 0}},
                                       {3.2f, {-190, -170, 0}}},
                                      engine::Interpolation::Smooth));
  return c;
}

// Runs on the lane's ball itself, hence the empty path. It waits until 1.1 s for the tap and then
// rolls 240 units right with one full turn.
std::shared_ptr<const AnimationClip> TapBall() {
  auto c = std::make_shared<AnimationClip>("TapBall", 3.2f, true);
  c->AddTrack(
      PropertyTrack::Position("", {{0, {-120, 0, 0}}, {1.1f, {-120, 0, 0}}, {1.6f, {120, 0, 0}}, {3.2f, {120, 0, 0}}}));
  c->AddTrack(PropertyTrack::Rotation("", {{0, 0}, {1.1f, 0}, {1.6f, -360}, {3.2f, -360}}));
  return c;
}

Art LoadArt() {
  Art a;
  // Fills only the inherited part of the struct with the pictures shared between games; the
  // assignments below add the labyrinth's own.
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.garden = Texture::Load("labyrinth/garden");
  a.board = Texture::Load("labyrinth/board");
  a.hedge = Texture::Load("labyrinth/hedge");
  a.goalPad = Texture::Load("labyrinth/goal_pad");
  a.goalStar = Texture::Load("labyrinth/goal");
  a.ball = Texture::Load("labyrinth/ball");
  const char* arrows[4] = {"ui/button_arrow_down", "ui/button_arrow_right", "ui/button_arrow_up",
                           "ui/button_arrow_left"};
  // The index is the link between picture and direction: MakeArrowPad pairs arrows[i] with its own
  // list, and the tutorial takes index 1 as the right arrow. Reorder one list and the others must
  // follow.
  for (int i = 0; i < 4; ++i) a.arrows[i] = Texture::Load(arrows[i]);
  for (const char* c :
       {"celebration/trophy", "celebration/party_popper", "celebration/star_struck", "celebration/medal"})
    a.celebrations.push_back(Texture::Load(c));
  a.ballAnimator = BallAnimator();
  a.goalPulse = GoalPulse();
  a.swipeDemo = SwipeDemo();
  a.tapDemo = TapDemo();
  a.tapBall = TapBall();
  a.swipe = engine::AudioClips::Load("sounds/whoosh");
  a.arrive = engine::AudioClips::Load("sounds/arrive");
  a.click = engine::AudioClips::Load("sounds/click");
  a.cheer = engine::AudioClips::Load("sounds/cheer_1");
  a.applause = engine::AudioClips::Load("sounds/applause_1");
  return a;
}

// ---- effects ----

engine::ParticleSystem* Effect(GameObject* parent, const std::string& name, engine::ParticleSettings s) {
  GameObject* o = Ui(name, parent);
  s.scaleWithTransform = false;  // world units, not the canvas's tiny scale
  // Particles already in the air stay where they are in the world even if the object that emitted
  // them moves.
  s.simulationSpace = engine::SimulationSpace::World;
  return o->AddComponent<engine::ParticleSystem>(s);
}

// Holds the colour for three quarters of a particle's life, then fades only the alpha; a particle
// living 1 s starts to fade at 0.75 s. Keeping red, green and blue in the last key stops it from
// darkening as it vanishes.
engine::Gradient FadeOut(Color c) { return engine::Gradient{{{0, c}, {0.75f, c}, {1, Color(c.r, c.g, c.b, 0)}}}; }

// Stars burst from the goal when the ball arrives, then keep twinkling.
void GoalEffect(GameObject* parent, const Art& art) {
  // With a rate of zero, all 28 stars come from the single burst at time 0, once per activation of
  // the parent.
  Effect(parent, "Burst",
         {.duration = 1,
          .looping = false,
          .startLifetime = {0.6f, 1.1f},
          .startSpeed = {1.5f, 3.5f},
          .startSize = {0.12f, 0.3f},
          .startRotation = {0, 360},
          .angularVelocity = {-180, 180},
          .startColor = {kSun, Color::White()},
          .gravityModifier = 0.15f,
          .rateOverTime = 0,
          .bursts = {{.time = 0, .count = 28}},
          .shape = engine::EmitterShape::Circle,
          .radius = 0.1f,
          .colorOverLifetime = FadeOut(Color::White()),
          .texture = art.star,
          .sorting = {0, kGoalEffectOrder}});
  // This one loops, so it ends only when its parent is switched off. At 12 stars a second living
  // 0.5 to 0.9 s, about 6 to 11 are visible at a time.
  Effect(parent, "Twinkle",
         {.duration = 1,
          .looping = true,
          .startLifetime = {0.5f, 0.9f},
          .startSpeed = {0.1f, 0.4f},
          .startSize = {0.06f, 0.16f},
          .startColor = {kSun, Color::White()},
          .rateOverTime = 12,
          .shape = engine::EmitterShape::Circle,
          .radius = 0.35f,
          .colorOverLifetime = FadeOut(Color::White()),
          .texture = art.star,
          .sorting = {0, kGoalEffectOrder}});
}

// Confetti pieces of every colour falling from `parent`, pointed down.
void ConfettiRain(GameObject* parent, const Art& art, int order, float spread, int countEach, float delay) {
  // One emitter per confetti texture, because an emitter has a single texture. countEach is
  // therefore per picture, and the total grows with the number of pictures.
  for (size_t i = 0; i < art.confetti.size(); ++i) {
    auto* p = Effect(parent, "Confetti" + std::to_string(i),
                     {.duration = 1,
                      .looping = false,
                      .startDelay = delay,
                      .startLifetime = {2.4f, 3.4f},
                      .startSpeed = {1.0f, 4.0f},
                      .startSize = {0.14f, 0.26f},
                      .startRotation = {0, 360},
                      .angularVelocity = {-300, 300},
                      .gravityModifier = 0.12f,
                      .rateOverTime = 0,
                      .bursts = {{.time = 0, .count = countEach}},
                      .shape = engine::EmitterShape::Cone,
                      .radius = spread,
                      .angle = 35,
                      .colorOverLifetime = FadeOut(Color::White()),
                      .texture = art.confetti[i],
                      .sorting = {0, order}});
    // The cone emits upwards by default; the half turn makes it rain down.
    p->transform().SetLocalRotation(180);
  }
}

// Confetti thrown up and out from the middle of the screen.
void ConfettiBurst(GameObject* parent, const Art& art, int order) {
  // Two bursts per texture, at 0 and 0.8 s. The last piece is gone by 0.8 + 3.0 = 3.8 s, inside
  // the 4 s of the celebration, so a longer lifetime or a later burst would spill into the next
  // maze.
  for (size_t i = 0; i < art.confetti.size(); ++i)
    Effect(parent, "Confetti" + std::to_string(i),
           {.duration = 1,
            .looping = false,
            .startLifetime = {2.0f, 3.0f},
            .startSpeed = {3.0f, 6.5f},
            .startSize = {0.16f, 0.3f},
            .startRotation = {0, 360},
            .angularVelocity = {-300, 300},
            .gravityModifier = 0.35f,
            .rateOverTime = 0,
            .bursts = {{.time = 0, .count = 14}, {.time = 0.8f, .count = 10}},
            .shape = engine::EmitterShape::Cone,
            .radius = 0.4f,
            .angle = 50,
            .colorOverLifetime = FadeOut(Color::White()),
            .texture = art.confetti[i],
            .sorting = {0, order}});
}

// ---- templates ----

GameObject* Hedge(GameObject* cell, const char* name, Vec2 anchorMin, Vec2 anchorMax, const Art& art) {
  GameObject* wall = Ui(name, cell);
  RectTransform& rt = Rt(wall);
  // The anchors of each side describe a line, not an area: Top runs from {0, 1} to {1, 1}. With a
  // zero size delta the hedge follows the cell's edge but has no thickness until it is sized. The
  // centred pivot lets that thickness grow equally to both sides of the edge.
  rt.SetAnchors(anchorMin, anchorMax);
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta({0, 0});
  rt.SetAnchoredPosition({0, 0});
  Sliced(wall, art.hedge, kHedgeBorder, 0.25f);
  wall->AddComponent<RoundedHedge>();
  // All four hedges of a cell start hidden, so a wall is drawn only after it has been switched on.
  wall->SetActive(false);
  return wall;
}

// Runs once for each cell the manager asks for, so whatever is added here is multiplied by the
// size of the maze. The goal pad and the win effect are part of every cell but stay inactive.
GameObject* MakeCell(GameObject* parent, const Art& art) {
  GameObject* cell = Ui("Cell", parent);
  LB_CellSettings s;
  // The goal draws over the hedges and overflows its cell, so it still calls from afar in a big maze.
  GameObject* fondo = Stretched("Fondo", cell);
  // Negative insets push the pad outwards by 26 on each side: in a cell 80 wide it measures 80 +
  // 52 = 132. The overflow is fixed, so it weighs more the smaller the cells are.
  Rt(fondo).Stretch({-kGoalOverflow, -kGoalOverflow}, {-kGoalOverflow, -kGoalOverflow});
  AddNestedCanvas(fondo, kGoalOrder);
  Picture(fondo, art.goalPad);
  GameObject* star = Stretched("Star", fondo, {0.12f, 0.12f}, {0.88f, 0.88f});
  Picture(star, art.goalStar);
  star->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {art.goalPulse}});
  fondo->SetActive(false);
  s.fondo = fondo;
  s.Top = Hedge(cell, "Top", {0, 1}, {1, 1}, art);
  s.Bottom = Hedge(cell, "Bottom", {0, 0}, {1, 0}, art);
  s.Left = Hedge(cell, "Left", {0, 0}, {0, 1}, art);
  s.Right = Hedge(cell, "Right", {1, 0}, {1, 1}, art);
  GameObject* win = Placed("WinParticle", cell, {0.5f, 0.5f}, {0, 0}, {10, 10});
  GoalEffect(win, art);
  win->SetActive(false);
  s.winParticle = win;
  // Added last because the settings carry the pad, the four hedges and the win effect, which must
  // exist by then.
  cell->AddComponent<LB_Cell>(s);
  return cell;
}

GameObject* MakeBall(GameObject* parent, const Art& art) {
  GameObject* ball = Placed("Bola", parent, {0.5f, 0.5f}, {0, 0}, {100, 100});
  AddNestedCanvas(ball, kBallOrder);
  // The controller sits on the root while the animator sits on the Face child. Stretching and
  // rolling therefore leave the root's own transform alone, and the shadow, a sibling of the face,
  // does not spin with it.
  ball->AddComponent<LB_BallController>();
  engine::TrailSettings trail;
  // The tail's length follows the speed: it shows the path of the last 0.22 s, narrowing to
  // nothing and fading out, and it vanishes soon after the ball stops.
  trail.time = 0.22f;
  trail.endWidth = 0;
  trail.color =
      engine::Gradient{{{0, Color(kCoral.r, kCoral.g, kCoral.b, 0.55f)}, {1, Color(kCoral.r, kCoral.g, kCoral.b, 0)}}};
  trail.minVertexDistance = 0.04f;
  trail.sorting = {0, kTrailOrder};
  ball->AddComponent<engine::TrailRenderer>(trail);
  GameObject* shadow = Stretched("Shadow", ball, {0.2f, 0.06f}, {0.8f, 0.24f});
  Picture(shadow, art.dot, Color(kInk.r, kInk.g, kInk.b, 0.2f), false);
  GameObject* face = Stretched("Face", ball, {0.06f, 0.06f}, {0.94f, 0.94f});
  Picture(face, art.ball);
  face->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.ballAnimator});
  return ball;
}

// ---- the scene's parts ----

GameObject* MakeGrid(GameObject* canvas, const Art& art) {
  GameObject* board = Stretched("Board", canvas);
  // The bed is the grid's rectangle grown by 16 on every side, for instance a side inset of 44
  // where the grid has 60. It is created before the grid so that it lies beneath the cells.
  Rt(board).Stretch({kGridSide - kBoardMargin, kGridBottom - kBoardMargin},
                    {kGridSide - kBoardMargin, kGridTop - kBoardMargin});
  Sliced(board, art.board, 40, 1);
  GameObject* grid = Stretched("Grid", canvas);
  Rt(grid).Stretch({kGridSide, kGridBottom}, {kGridSide, kGridTop});
  auto* glg = grid->AddComponent<engine::GridLayoutGroup>();
  // The padding takes space from the cells: on a canvas 1080 wide the grid is 960 wide and leaves
  // 920 for them, so ten columns could be 92 each.
  glg->padding = {kGridPadding, kGridPadding, kGridPadding, kGridPadding};
  glg->spacing = {0, 0};
  glg->childAlignment = engine::TextAnchor::MiddleCenter;
  glg->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  return grid;
}

// The arrow pad: children in the order down, right, up, left, each showing
// only while the ball's cell is open that way.
GameObject* MakeArrowPad(GameObject* canvas, const Art& art) {
  // The pad is 440 high and belongs in the strip of 470 that the grid leaves free at the bottom;
  // enlarge one only with an eye on the other.
  GameObject* pad = Placed("Dirs", canvas, {0.5f, 0}, {0, 235}, {640, 440});
  pad->SetTag("Hint");
  struct Arrow {
    const char* name;
    Vec2 pos;
    LB_Direction direction;
  };
  const Arrow arrows[4] = {{"Down", {0, -125}, LB_Direction::down},
                           {"Right", {210, 0}, LB_Direction::right},
                           {"Up", {0, 125}, LB_Direction::top},
                           {"Left", {-210, 0}, LB_Direction::left}};
  for (int i = 0; i < 4; ++i) {
    GameObject* o = Placed(arrows[i].name, pad, {0.5f, 0.5f}, arrows[i].pos, {176, 176});
    engine::Button* button = RoundButton(o, art.arrows[i]);
    // The click handler captures a handle instead of a raw pointer, so a click that comes after
    // the controller is gone does nothing.
    Handle<LB_ButtonController> controller = o->AddComponent<LB_ButtonController>(arrows[i].direction);
    button->onClick.Add([controller] {
      if (controller) controller->OnButtonClick();
    });
    o->SetActive(false);  // the pad stays findable by its tag; the arrows wait for the ball
  }
  return pad;
}

GameObject* MakeCelebration(GameObject* canvas, const Art& art) {
  GameObject* layer = Stretched("Celebration", canvas);
  AddNestedCanvas(layer, kCelebrationOrder);
  auto* show = layer->AddComponent<CelebrationShow>();
  GameObject* dim = Stretched("Dim", layer);
  show->dim = Picture(dim, nullptr, Color(kInk.r, kInk.g, kInk.b, 0), false);
  GameObject* picture = Placed("Picture", layer, {0.5f, 0.5f}, {0, 120}, {620, 620});
  // Needs at least one celebration picture, since front() on an empty list is undefined. This
  // picture is only a placeholder until OnEnable chooses one.
  show->picture = Picture(picture, art.celebrations.front());
  show->pictures = art.celebrations;
  show->cheer = art.cheer;
  show->applause = art.applause;
  GameObject* confetti = Placed("Confetti", layer, {0.5f, 0.5f}, {0, 60}, {10, 10});
  ConfettiBurst(confetti, art, kCelebrationOrder + 1);
  layer->SetActive(false);
  return layer;
}

GameObject* MakeVictoryEffect(GameObject* canvas, const Art& art) {
  // Hangs 210 below the canvas's top edge, 40 above the top of the grid, so the confetti falls
  // over the maze.
  GameObject* effect = Placed("VictoryEffect", canvas, {0.5f, 1}, {0, -(kGridTop - 40)}, {10, 10});
  ConfettiRain(effect, art, kConfettiOrder, 2.4f, 12, 0);
  // Switches the effect off once its confetti is gone, so activating it at the next goal is enough
  // to replay it.
  effect->AddComponent<HideWhenSpent>();
  effect->SetActive(false);
  return effect;
}

// A strip of the maze for the tutorial: sand between two hedges.
GameObject* DemoCorridor(GameObject* parent, const std::string& name, Vec2 pos, float length, const Art& art) {
  GameObject* strip = Placed(name, parent, {0.5f, 0.5f}, pos, {length, 190});
  Sliced(strip, art.board, 40, 0.6f);
  // The hedges are 26 thick and centred at 80 and -80, so their inner edges lie at 67 and -67. The
  // free lane is 134 high, just enough for the 130 ball of the swipe demo.
  for (float y : {80.0f, -80.0f}) {
    GameObject* hedge = Placed("Hedge", strip, {0.5f, 0.5f}, {0, y}, {length - 30, 26});
    // The thickness is known here, so the rounding is set directly by the same rule as in
    // RoundedHedge: 26 / 64 is about 0.41, which gives ends of 13.
    Sliced(hedge, art.hedge, kHedgeBorder, 26 / (2 * kHedgeBorder));
  }
  return strip;
}

GameObject* MakeTutorial(GameObject* canvas, LB_GameManager* manager, const Art& art) {
  auto [layer, panel, show] =
      MakeDimmedPanel(canvas, "Tutorial", kTutorialOrder, art.panel, 80, 1, {0, 40}, {920, 1060});

  GameObject* swipe = DemoCorridor(panel, "SwipeDemo", {0, 290}, 780, art);
  Picture(Placed("Star", swipe, {0.5f, 0.5f}, {300, 0}, {120, 120}), art.goalStar);
  Picture(Placed("Ball", swipe, {0.5f, 0.5f}, {-250, 0}, {130, 130}), art.ball);
  Picture(Placed("Hand", swipe, {0.5f, 0.5f}, {-250, -70}, {200, 200}), art.hand);
  // The animation goes on the strip because its clip addresses the children Hand and Ball by name.
  swipe->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {art.swipeDemo}});

  GameObject* tap = Placed("TapDemo", panel, {0.5f, 0.5f}, {0, -40}, {780, 300});
  GameObject* lane = DemoCorridor(tap, "Lane", {150, 0}, 460, art);
  GameObject* laneBall = Placed("Ball", lane, {0.5f, 0.5f}, {-120, 0}, {120, 120});
  Picture(laneBall, art.ball);
  // The lane's ball has its own animation, apart from the one on TapDemo that moves the arrow and
  // the hand.
  laneBall->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {art.tapBall}});
  Picture(Placed("Arrow", tap, {0.5f, 0.5f}, {-270, 0}, {176, 176}), art.arrows[1]);
  Picture(Placed("Hand", tap, {0.5f, 0.5f}, {-190, -170}, {190, 190}), art.handDown);
  tap->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {art.tapDemo}});

  GameObject* ok = Placed("OkButton", panel, {0.5f, 0}, {0, 140}, {200, 200});
  Handle<LB_GameManager> target = manager;
  RoundButton(ok, art.ok)->onClick.Add([target] {
    if (target) target->CloseTutorial();
  });
  // Starts hidden; the help button and the first visit both show it through the manager's
  // OpenTutorial.
  layer->SetActive(false);
  return layer;
}

}  // namespace

void BuildLabyrinthScene(engine::Engine& e, const MinigameRow& row) {
  EnsureSceneSystems(e);
  // Shared ownership matters because the two factories below keep the art and may run long after
  // this function has returned.
  auto art = std::make_shared<const Art>(LoadArt());

  engine::Camera* camera = SceneCamera(e, kSky);
  GameObject* canvas = &RootCanvas(e, "Canvas", 0, camera)->gameObject();
  Backdrop(canvas, art->garden);
  GameObject* grid = MakeGrid(canvas, *art);

  GameObject* debug = Placed("Debug", canvas, {0.5f, 1}, {0, -60}, {400, 60});
  auto* debugText = debug->AddComponent<engine::Text>(
      "", engine::TextSettings{.fontSize = 40, .alignment = engine::TextAnchor::MiddleCenter});
  debug->SetActive(false);  // development output, never shown to the child

  MakeArrowPad(canvas, *art);
  GameObject* victory = MakeVictoryEffect(canvas, *art);
  GameObject* celebration = MakeCelebration(canvas, *art);

  LB_GameManagerSettings s;
  s.glg = grid->GetComponent<engine::GridLayoutGroup>();
  s.canvasRect = &Rt(canvas);
  // Captures the pointer by value; capturing by reference would leave it dangling once the scene
  // is built.
  s.cellPF = [art](GameObject* parent) { return MakeCell(parent, *art); };
  s.bola = [art](GameObject* parent) { return MakeBall(parent, *art); };
  s.SwipeSpeed = 0.7f;  // about 134 reference pixels: a child's short swipe
  s.celebration = celebration;
  s.victoryEffect = victory;
  s.debug = debugText;
  s.musicLoop = engine::AudioClips::Load(row.music);
  s.swipeClip = art->swipe;
  s.arraiveClip = art->arrive;
  s.buttonClip = art->click;

  GameObject* managerObject = e.CreateObject("LabyrinthManager");
  auto* manager = managerObject->AddComponent<LB_GameManager>(s);
  Handle<LB_GameManager> target = manager;
  AddHelpButton(canvas, [target] {
    if (target) target->OpenTutorial();
  });
  // Assigned after construction to break a circle: the tutorial's button needs the manager, and
  // the manager needs the tutorial layer. It must be set before StartLabyrinth runs, since that
  // may open the tutorial at once.
  manager->Tutorial = MakeTutorial(canvas, manager, *art);
  // Home stays above the tutorial and the celebration: a child can always leave.
  AddHomeButton(TopBarLayer(canvas, kTopBarOrder), [target] {
    if (target) target->GoToMainMenu();
  });
  // Added last, when the manager has all its parts, because its Start is what sets the game going.
  managerObject->AddComponent<StartLabyrinth>()->manager = manager;
}

}  // namespace cloudhop
