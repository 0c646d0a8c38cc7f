/*
 * Builds the jigsaw scene in one pass and leaves play to the managers it creates.
 * BuildPuzzlesScene loads the art, makes the world (sky, board, piece containers, limits) and the
 * canvas layers, then passes them in the settings of PZ_PieceManager and PZ_GameManager, so those
 * two come last. The effect, celebration, tutorial and fade layers start inactive; switching one
 * on is what starts its pop, sound or timer. Names tie the parts together: animation tracks find
 * their objects by name, and PZ_GameManager plays the clips by name.
 */
#include "games/puzzles/puzzles_scene.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/puzzles/pz_fade_functions.h"
#include "games/puzzles/pz_game_manager.h"
#include "platform/anim/anim.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/render/piece_cut.h"
#include "platform/render/render.h"
#include "platform/resources/resources.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "platform/world_events/world_raycaster.h"
#include "services/audio/audio_manager.h"
#include "services/audio/play_music_on_onable.h"
#include "services/behaviours/scene_builder.h"
#include "services/celebration/celebration_content.h"
#include "services/celebration/celebration_effects.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// Canvases over the world: the effects, the tutorial, the fade, then Home above all.
constexpr int kEffectsOrder = 5;
// Above the confetti, which may still be falling when the trophy appears, and below the tutorial
// and the fade, so both can cover it.
constexpr int kCelebrationOrder = 8;
constexpr int kTutorialOrder = 10;
constexpr int kFadeOrder = 20;
constexpr int kTopBarOrder = 21;

// World sorting below the pieces (which draw from 999 up).
constexpr int kBackgroundOrder = -100, kPaperOrder = -50, kBoardOrder = -45, kSnapOrder = 5000;

constexpr float kBarrierY = 3.3f;  // world units: a carried piece stays clear of the top bar
constexpr float kDemoCell = 240;   // canvas units of a cell in the how-to-play panel

// The puzzle pictures in here carry names without pixels; PZ_GameManager loads one when it picks
// it.
struct Art : CommonPictures {
  std::shared_ptr<Texture> board, trophy;
  std::vector<PZ_Picture> pictures;
  std::shared_ptr<const AnimationClip> demo, win, winReset;
  engine::AudioClipPtr pick, drop, snap, celebrate, cheer, jingle;
};

// ---- content behaviours ----

// The first visit shows how to play before the first puzzle; later visits play at once.
class StartPuzzles : public engine::Behaviour {
 public:
  Handle<PZ_GameManager> manager;

 protected:
  void Start() override {
    if (!manager) return;
    // The music starts here because on a first visit OpenTutorial plays none, and LoadGame waits
    // until the panel is closed.
    if (AudioManager* audio = AudioManager::Instance(); audio && manager->musicLoop)
      audio->PlayMusic(manager->musicLoop, 1);
    if (minigame::IsFirstTime(PZ_GameManager::PP_TUT))
      manager->OpenTutorial();
    else
      manager->LoadGame();
  }
};

// The big celebration: a trophy pops up among stars with cheering, gone before the next puzzle.
class CelebrationShow : public engine::Behaviour {
 public:
  Handle<GameObject> picture;
  engine::AudioClipPtr cheer;

 protected:
  // Runs at each showing, so sound and pop start over. The shrink begins at 4.2 s and takes 0.4 s,
  // so the picture is gone at about 4.6 s, before PZ_GameManager::BigCelebration hides the whole
  // object at about 5 s.
  void OnEnable() override {
    PlaySceneSound(cheer);
    if (picture) PicturePop(picture->transform(), {.delay = 0, .sways = 5, .shrinkAt = 4.2f, .shrinkSeconds = 0.4f});
  }
};

// Hides its object a while after each showing, so the next showing plays its effects again.
class HideAfter : public engine::Behaviour {
 public:
  float seconds = 1.5f;

 protected:
  void OnEnable() override { shownAt_ = engine::Time::time(); }
  // Switching the object off also stops this Update; the next SetActive(true) runs OnEnable again,
  // which takes a new start time.
  void Update() override {
    if (engine::Time::time() - shownAt_ >= seconds) gameObject().SetActive(false);
  }

 private:
  float shownAt_ = 0;
};

// ---- animations ----

// The finished board swells and settles; the reset puts it back at rest.
std::shared_ptr<const AnimationClip> WinClip() {
  // PZ_GameManager::EndAnimation asks for the clip by this name and would skip it silently after a
  // rename. "Board" is the child of Game that holds frame, paper, guide and pieces, so they swell
  // together: 1.06 at 0.25 s, back to 1 at 0.7 s.
  auto c = std::make_shared<AnimationClip>("PZ_WinAnimation", 0.7f);
  c->AddTrack(PropertyTrack::Scale("Board", {{0, {1, 1, 1}}, {0.25f, {1.06f, 1.06f, 1}}, {0.7f, {1, 1, 1}}},
                                   engine::Interpolation::Smooth));
  return c;
}

// Both keys hold scale 1, so the board is at rest wherever the win clip had got to. InitGame plays
// this before it cuts a puzzle.
std::shared_ptr<const AnimationClip> WinResetClip() {
  auto c = std::make_shared<AnimationClip>("PZ_WinAnimationReset", 0.01f);
  c->AddTrack(PropertyTrack::Scale("Board", {{0, {1, 1, 1}}, {0.01f, {1, 1, 1}}}));
  return c;
}

// The how-to-play demo: the hand picks the loose piece up under the board and lays it in its slot.
constexpr Vec3 kDemoLoose{280, -300, 0}, kDemoHome{kDemoCell / 2, -kDemoCell / 2, 0};
// Subtracting this from a target gives the place for the hand's centre: to touch the loose piece
// at (280, -300) the hand goes to (300, -395).
constexpr Vec3 kFingertip{-20, 95, 0};  // from the hand's centre up to its finger

// Moves the children "Piece" and "Hand" that MakeDemoPieces creates, so the names must agree. Both
// tracks leave the loose spot at 0.8 s and arrive at 2.0 s with the same smoothing, which keeps
// the fingertip on the piece all the way.
std::shared_ptr<const AnimationClip> DemoClip() {
  constexpr float kLoop = 3.6f;
  auto c = std::make_shared<AnimationClip>("PZ_HowToPlay", kLoop, true);
  const Vec3 restHand = kDemoLoose - kFingertip + Vec3{90, -90, 0};
  c->AddTrack(PropertyTrack::Position("Piece",
                                      {{0, kDemoLoose}, {0.8f, kDemoLoose}, {2.0f, kDemoHome}, {kLoop, kDemoHome}},
                                      engine::Interpolation::Smooth));
  c->AddTrack(PropertyTrack::Position("Hand",
                                      {{0, restHand},
                                       {0.6f, kDemoLoose - kFingertip},
                                       {0.8f, kDemoLoose - kFingertip},
                                       {2.0f, kDemoHome - kFingertip},
                                       {2.4f, kDemoHome - kFingertip},
                                       {3.0f, restHand},
                                       {kLoop, restHand}},
                                      engine::Interpolation::Smooth));
  // Each finger event falls inside a pause of the hand: 0.7 s between the keys at 0.6 and 0.8, 2.2
  // s between those at 2.0 and 2.4. Keep it so when moving keys.
  c->AddEvent(0.7f, "HandFingerDown");
  c->AddEvent(2.2f, "HandFingerUp");
  return c;
}

// Pictures whose file isn't found are left out, so the list can end up empty; DemoPicture and
// PZ_GameManager::InitGame both handle that.
Art LoadArt(const PuzzlesSceneOptions& options) {
  Art a;
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.board = Texture::Load("puzzles/board");
  a.trophy = Texture::Load("celebration/trophy");
  // Only their names: a puzzle loads its picture when it is cut.
  for (const std::string& name : options.pictures.empty() ? PuzzlePictures() : options.pictures)
    if (engine::Resources::Find(name, {".png"})) a.pictures.push_back({.name = name});
  a.demo = DemoClip();
  a.win = WinClip();
  a.winReset = WinResetClip();
  a.pick = engine::AudioClips::Load("sounds/pick");
  a.drop = engine::AudioClips::Load("sounds/drop");
  a.snap = engine::AudioClips::Load("sounds/correct_1");
  a.celebrate = engine::AudioClips::Load("sounds/win_1");
  a.cheer = engine::AudioClips::Load("sounds/cheer_1");
  a.jingle = engine::AudioClips::Load("sounds/stars");
  return a;
}

// ---- the world ----

engine::SpriteRenderer* WorldSprite(GameObject* o, std::shared_ptr<Texture> texture, int order) {
  auto* sprite = o->AddComponent<engine::SpriteRenderer>(std::move(texture));
  // One texture width becomes one world unit, so the object's scale is its width: at scale 5 the
  // board is 5 units wide. ResizePuzzle relies on this when it uses borderSize as the scale.
  if (sprite->texture) sprite->pixelsPerUnit = static_cast<float>(sprite->texture->width());
  sprite->sortingOrder = order;
  sprite->raycastTarget = false;
  return sprite;
}

// A burst of stars where a piece snaps in, gone when it has played.
GameObject* SnapSparkles(GameObject* parent, std::shared_ptr<Texture> star) {
  GameObject* o = engine::CreateObject("CorrectParticles", parent);
  engine::ParticleSettings s{.duration = 0.5f,
                             .looping = false,
                             .startLifetime = {0.35f, 0.6f},
                             .startSpeed = {1.5f, 3.2f},
                             .startSize = {0.18f, 0.34f},
                             .angularVelocity = {-200, 200},
                             .startColor = engine::MinMaxColor(kSun, Color::White()),
                             .simulationSpace = engine::SimulationSpace::World,
                             .scaleWithTransform = false,
                             .rateOverTime = 0,
                             .bursts = {{.time = 0, .count = 14}},
                             .shape = engine::EmitterShape::Circle,
                             .radius = 0.2f,
                             .colorOverLifetime = engine::Gradient{{{0, Color::White()}, {1, Color(1, 1, 1, 0)}}},
                             .texture = std::move(star),
                             .sorting = {.order = kSnapOrder}};
  o->AddComponent<engine::ParticleSystem>(s);
  // The longest star lives 0.6 s, so the burst is over by now; without this each burst would leave
  // an empty emitter behind.
  engine::Destroy(o, 1.2f);
  return o;
}

// The objects handed on to the two managers. board is the "Border" object inside the "Board" root:
// ResizePuzzle scales the border and the win clip scales the root, so the two scales multiply
// instead of overwriting each other.
struct GameWorld {
  GameObject *game, *board, *paper, *pieces, *model, *top, *bottom, *barrier;
  engine::Animation* animation;
};

GameWorld MakeGameWorld(engine::Engine& e, const Art& art) {
  GameWorld w{};
  GameObject* background = e.CreateObject("Background");
  SkySprites(background, kBackgroundOrder);
  background->AddComponent<CoverCameraView>();

  w.game = e.CreateObject("Game");
  w.animation = w.game->AddComponent<engine::Animation>(
      engine::AnimationSettings{.clips = {art.win, art.winReset}, .playAutomatically = false});
  GameObject* boardRoot = engine::CreateObject("Board", w.game);
  w.board = engine::CreateObject("Border", boardRoot);
  GameObject* frame = engine::CreateObject("Frame", w.board);
  WorldSprite(frame, art.board, kBoardOrder);
  w.paper = engine::CreateObject("BgPz", boardRoot);
  auto* paper = WorldSprite(w.paper, Texture::White(), kPaperOrder);
  paper->color = kPaper;
  // Has to follow WorldSprite, which sets this value from the texture's width.
  paper->pixelsPerUnit = 1 / 0.96f;  // inside the frame's rounded corners
  // ResizePuzzle gives this container and the piece container the same scale and position, so the
  // guide picture and the pieces line up.
  w.model = engine::CreateObject("ModelContainer", boardRoot);
  w.pieces = engine::CreateObject("PieceContainer", boardRoot);
  w.top = engine::CreateObject("TopLimit", w.game);
  w.bottom = engine::CreateObject("BotLimit", w.game);
  w.barrier = engine::CreateObject("Barrier", w.game);
  w.barrier->transform().SetLocalPosition({0, kBarrierY, 0});
  return w;
}

// ---- the canvas ----

// Two poppers at the lower corners throw confetti up over the finished board.
GameObject* MakeCorrectEffect(GameObject* canvas) {
  GameObject* o = Stretched("CorrectEffect", canvas);
  AddNestedCanvas(o, kEffectsOrder);
  for (float side : {-1.0f, 1.0f}) {
    GameObject* popper = Placed(side < 0 ? "PopperLeft" : "PopperRight", o, {0.5f, 0}, {side * 430, 420}, {10, 10});
    popper->transform().SetLocalRotation(side * 28);  // leaning in over the board
    AddParticles(popper, "Confetti",
                 {.pictures = {std::begin(kConfettiPictures), std::end(kConfettiPictures)},
                  .burst = 9,
                  .lifetime = {1.8f, 2.6f},
                  .speed = {1300, 2100},
                  .size = {30, 56},
                  .gravity = 1700,
                  .radius = 30,
                  .angle = 22,
                  .playOnEnable = true},
                 kEffectsOrder);
  }
  // The longest confetti lifetime is 2.6 s, so none vanishes in the air.
  o->AddComponent<HideAfter>()->seconds = 3.4f;
  o->SetActive(false);
  return o;
}

GameObject* MakeCelebration(GameObject* canvas, const Art& art) {
  GameObject* o = Stretched("Celebration", canvas);
  AddNestedCanvas(o, kCelebrationOrder);
  GameObject* glow = Placed("Glow", o, kCentre, {0, 120}, {900, 900});
  Picture(glow, art.shine, Color(1, 1, 1, 0.9f));
  GameObject* trophy = Placed("Trophy", o, kCentre, {0, 120}, {560, 560});
  Picture(trophy, art.trophy);
  ParticleLook stars{.pictures = {"fx/star"},
                     .burst = 26,
                     .burstAt = 0.15f,
                     .lifetime = {0.9f, 1.6f},
                     .speed = {300, 900},
                     .size = {50, 100},
                     .spin = {-180, 180},
                     .color = {kSun, Color::White()},
                     .gravity = 78,
                     .shape = engine::EmitterShape::Circle,
                     .radius = 80,
                     .playOnEnable = true};
  AddParticles(Placed("Stars", o, kCentre, {0, 120}, {10, 10}), "Stars", stars, kCelebrationOrder);
  auto* show = o->AddComponent<CelebrationShow>();
  show->picture = trophy;
  show->cheer = art.cheer;
  o->AddComponent<PlayMusicOnOnable>(art.jingle);
  // A second copy gives the glow the same pop and shrink; its cheer stays empty, as the first copy
  // plays the sound.
  glow->AddComponent<CelebrationShow>()->picture = glow;
  o->SetActive(false);
  return o;
}

// The first picture small, as the pipeline draws it for the how-to-play
// (or, without that, the picture itself).
std::optional<engine::Pixels> DemoPicture(const Art& art) {
  if (art.pictures.empty()) return std::nullopt;
  const std::string& name = art.pictures.front().name;
  if (engine::Resources::Find("thumbs/" + name, {".png"}))
    if (auto small = Texture::LoadPixels("thumbs/" + name)) return small;
  return Texture::LoadPixels(name);
}

// A 2 x 2 cut of the first picture, one piece loose below its slot.
void MakeDemoPieces(GameObject* demo, const Art& art, PZ_TutorialScript& script) {
  const std::optional<engine::Pixels> picture = DemoPicture(art);
  // Without a picture the panel has no pieces and no hand, but MakeTutorial still adds the OK
  // button, so a first visit can go on.
  if (!picture) return;
  const auto cut =
      engine::CutPuzzle(*picture, 2, engine::JoinEdges(2, {true, false, false, false}, {false, true, false, false}));
  // Turns picture pixels into canvas units: with cells 120 pixels wide it is 2, so a piece texture
  // of 150 pixels, tabs included, shows 300 units wide.
  const float toCanvas = kDemoCell / cut.cellWidth;
  for (const engine::Piece& p : cut.pieces) {
    // The right piece of the bottom row. Its home comes out as (120, -120), the same point as
    // kDemoHome, where the clip lays it down; choosing another piece means changing kDemoHome too.
    const bool loose = p.x == 1 && p.y == 0;
    const Vec2 home{(static_cast<float>(p.x) - 0.5f) * kDemoCell, (static_cast<float>(p.y) - 0.5f) * kDemoCell};
    auto place = [&](const std::string& name, std::shared_ptr<Texture> texture, Color tint) {
      GameObject* o =
          Placed(name, demo, kCentre, home,
                 {static_cast<float>(texture->width()) * toCanvas, static_cast<float>(texture->height()) * toCanvas});
      // Tabs make a texture larger than its cell, so a piece is placed by its cell pivot, not its
      // middle. The position is set again after the pivot, as that is the point that must land on
      // home.
      Rt(o).SetPivot(p.cellPivot);
      Rt(o).SetAnchoredPosition(home);
      Picture(o, std::move(texture), tint, false);
      return o;
    };
    if (!loose) {
      // The numbers come out as 0, 2 and 3; the clip moves the object called "Piece", so these
      // stay put.
      place("Placed" + std::to_string(p.y * 2 + p.x), Texture::FromPixels(p.picture), Color::White());
      continue;
    }
    const std::shared_ptr<Texture> silhouette = Texture::FromPixels(p.silhouette);  // the slot and the shadow
    place("Slot", silhouette, Color(kInk.r, kInk.g, kInk.b, 0.3f));
    GameObject* shadow = place("PieceShadow", silhouette, Color(kInk.r, kInk.g, kInk.b, 0.3f));
    GameObject* piece = place("Piece", Texture::FromPixels(p.picture), Color::White());
    // As a child of the piece, the shadow follows the clip's "Piece" track without a track of its
    // own.
    shadow->transform().SetParent(&piece->transform(), false);
    Rt(shadow).SetAnchors(kCentre, kCentre);
    Rt(shadow).SetAnchoredPosition({8, -10});
    shadow->transform().SetAsFirstSibling();
  }
  GameObject* hand = Placed("Hand", demo, kCentre, (kDemoLoose - kFingertip).xy(), {220, 220});
  script.Hand = Picture(hand, art.hand);
  script.HandUpSprite = art.hand;
  script.HandDownSprite = art.handDown;
}

struct TutorialLayer {
  GameObject* layer;
  engine::Button* ok;
};

TutorialLayer MakeTutorial(GameObject* canvas, const Art& art) {
  auto [layer, panel, pop] =
      MakeDimmedPanel(canvas, "Tutorial", kTutorialOrder, art.panel, 60, 1, {0, 40}, {900, 1240});
  GameObject* demo = Placed("HowToPlay", panel, kCentre, {0, 120}, {800, 900});
  // The script and the Animation share this object, because the clip's tracks name its children.
  auto* script = demo->AddComponent<PZ_TutorialScript>();
  MakeDemoPieces(demo, art, *script);
  demo->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {art.demo}});

  GameObject* ok = Placed("OkButton", panel, {0.5f, 0}, {0, 150}, {200, 200});
  engine::Button* button = RoundButton(ok, art.ok);
  pop->dimSeconds = 0.35f;
  pop->popSeconds = 0.45f;
  layer->SetActive(false);
  return {layer, button};
}

// The sky-coloured cover between two puzzles; it takes every touch while it shows.
GameObject* MakeFade(GameObject* canvas) {
  GameObject* fade = Stretched("FadeInOut", canvas);
  AddNestedCanvas(fade, kFadeOrder);
  // Starts fully transparent. PZ_FadeFunctions drives this image's alpha and looks for it on its
  // own object, so both have to sit here.
  fade->AddComponent<Image>(nullptr, Color(kSkyLight.r, kSkyLight.g, kSkyLight.b, 0))->raycastTarget = true;
  fade->AddComponent<PZ_FadeFunctions>();
  fade->SetActive(false);
  return fade;
}

}  // namespace

// Built at the first call and shared by reference afterwards. Order matters: the first name whose
// file is found also supplies the how-to-play demo.
const std::vector<std::string>& PuzzlePictures() {
  static const std::vector<std::string> names{
      "puzzles/farm",   "puzzles/sea",       "puzzles/space", "puzzles/birthday", "puzzles/jungle", "puzzles/snowman",
      "puzzles/garden", "puzzles/dinosaurs", "puzzles/town",  "puzzles/castle",   "puzzles/pond",   "puzzles/savanna"};
  return names;
}

void BuildPuzzlesScene(engine::Engine& e, const MinigameRow& row, const PuzzlesSceneOptions& options) {
  EnsureSceneSystems(e);
  engine::EffectsSystem::For(e);
  engine::BuildScope build(e);
  auto art = std::make_shared<const Art>(LoadArt(options));

  engine::Camera* camera = SceneCamera(e, kSkyLight);
  camera->gameObject().AddComponent<engine::WorldRaycaster>();
  GameWorld world = MakeGameWorld(e, *art);
  GameObject* canvas = &RootCanvas(e)->gameObject();
  GameObject* levelSelector = Stretched("LevelSelector", canvas);  // never opened: one level a visit
  levelSelector->SetActive(false);
  GameObject* correct = MakeCorrectEffect(canvas);
  GameObject* celebration = MakeCelebration(canvas, *art);
  TutorialLayer tutorial = MakeTutorial(canvas, *art);
  GameObject* fade = MakeFade(canvas);

  GameObject* managerObject = e.CreateObject("PuzzlesManager");
  PZ_PieceManagerSettings ps;
  ps.pieceContainer = world.pieces;
  ps.modelContainer = world.model;
  ps.borderContainer = world.board;
  ps.correctClip = art->snap;
  // Loaded once and held by the callback below, so each burst reuses the texture.
  std::shared_ptr<Texture> star = Texture::Load("fx/star");
  ps.particulasCorrecto = [star](GameObject* parent) { return SnapSparkles(parent, star); };
  // Added before PZ_GameManager and on the same object, because that manager's Awake looks it up
  // with GetComponent; without a piece manager InitGame logs an error and cuts nothing.
  managerObject->AddComponent<PZ_PieceManager>(ps);

  PZ_GameManagerSettings s;
  s.puzzleSprites_ = art->pictures;
  s.piecePickedClip = art->pick;
  s.piecePlacedClip_ = art->drop;
  s.celebrationClip = art->celebrate;
  s.musicLoop = engine::AudioClips::Load(row.music);
  s.Game = world.game;
  s.gameAnimation = world.animation;
  s.Tutorial = tutorial.layer;
  s.LevelSelector = levelSelector;
  s.FadeInOut = fade;
  s.celebration = celebration;
  s.correctEffect = correct;
  s.barrier_ = world.barrier;
  s.topLimit_ = world.top;
  s.botlimit_ = world.bottom;
  s.bgPz = world.paper;
  s.levelFile.levelsText = options.levelsText;
  auto* manager = managerObject->AddComponent<PZ_GameManager>(s);
  managerObject->AddComponent<StartPuzzles>()->manager = manager;

  // The buttons keep a Handle rather than the raw pointer, so a press after the manager is
  // destroyed finds it empty and does nothing.
  Handle<PZ_GameManager> target = manager;
  tutorial.ok->onClick.Add([target] {
    if (target) target->CloseTutorial();
  });
  // Home sits above the tutorial and the fades: a child can leave at any moment.
  AddHomeButton(TopBarLayer(canvas, kTopBarOrder), [target] {
    if (target) target->PressHomeButton();
  });
  AddHelpButton(canvas, [target] {
    if (target) target->OpenTutorial();
  });
}

}  // namespace cloudhop
