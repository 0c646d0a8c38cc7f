/*
 * Builds the whole cut-the-fruits scene in code: pictures and sounds, camera and backdrop, thrown
 * objects, blade, progress bar, level-won panel, tutorial and optional opening. The builder loads
 * the art once and shares it with two templates, which the spawner calls for each throw to make a
 * fresh fruit or bomb. The HUD and the level-won panel are made first because the game manager
 * takes their slider and canvas group as settings. Effects such as splashes, blasts and the
 * level-won show sit inactive in the tree and start when their object is switched on.
 */
#include "games/cut_the_fruits/cut_the_fruits_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "games/cut_the_fruits/ctf_blade.h"
#include "games/cut_the_fruits/ctf_decor.h"
#include "games/cut_the_fruits/ctf_fruit.h"
#include "games/cut_the_fruits/ctf_game_manager.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/canvas_world.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_builder.h"
#include "services/celebration/celebration_content.h"
#include "services/celebration/celebration_effects.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// Root canvases above the world's sprites.
constexpr int kHudOrder = 5;
constexpr int kLevelWonOrder = 10;
constexpr int kTopBarOrder = kIntroLayerOrder + 1;

// World sprites, back to front.
constexpr int kBackdropOrder = -100, kSplatOrder = -50, kJuiceOrder = -10, kFruitOrder = 0, kSlashOrder = 5,
              kBlastOrder = 6, kTrailOrder = 10;

// World units: a fruit picture (256 px at 100 px a unit) is 2.56 across before its level's scale.
constexpr float kPixelsPerUnit = 100;
// Collider radii in world units, before scaling. A whole fruit's 1.05 lies inside the picture's
// half width of 1.28, so its outer rim does not count as a hit. With the blade's 0.25 the two
// touch once their centres are 1.3 apart.
constexpr float kFruitRadius = 1.05f, kBombRadius = 0.8f, kPieceRadius = 0.5f, kBladeRadius = 0.25f;
// Bodies: an impulse of 150 gives a fruit about 15 units a second, enough to
// rise from below the table to the upper third of the screen.
constexpr float kFruitMass = 10, kPieceMass = 3, kGravityScale = 1.2f;

struct FruitKind {
  const char* name;
  Color juice;
};
// The order matters: art.fruits is loaded in the same order, the progress bar's icon takes entry 0
// and the tutorial takes entry 5 for its pineapple. Each name is also the picture's file name
// under cut_fruits, so a new entry needs a matching picture.
constexpr FruitKind kFruits[] = {
    {"watermelon", Color::Hex(0xFF4D6A)}, {"red-apple", Color::Hex(0xFFF1C9)},  {"banana", Color::Hex(0xFFE27A)},
    {"grapes", Color::Hex(0x9B6BFF)},     {"strawberry", Color::Hex(0xFF4D4D)}, {"pineapple", Color::Hex(0xFFD23F)},
    {"tangerine", Color::Hex(0xFFA53D)},  {"pear", Color::Hex(0xDDEB8A)},       {"lemon", Color::Hex(0xFFF07A)},
    {"peach", Color::Hex(0xFFB38A)},      {"kiwi-fruit", Color::Hex(0x8BD35B)}, {"green-apple", Color::Hex(0xE8F7B0)},
};

struct Art : CommonPictures {
  std::vector<std::shared_ptr<Texture>> fruits;
  std::shared_ptr<Texture> bomb, blast, splat, drop, slash, backdrop, spark, progressFrame, progressFill, trophy;
  engine::AudioClipPtr whoosh, slice, splash, coin, poof, click, pop, cheer;
  std::vector<engine::AudioClipPtr> positive;
};

Art LoadArt() {
  Art a;
  // Assigns only the base part, leaving this game's own fields to be filled below.
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  for (const FruitKind& k : kFruits) a.fruits.push_back(Texture::Load(std::string("cut_fruits/") + k.name));
  a.bomb = Texture::Load("cut_fruits/bomb");
  a.blast = Texture::Load("cut_fruits/blast");
  a.splat = Texture::Load("cut_fruits/splat");
  a.drop = Texture::Load("cut_fruits/drop");
  a.slash = Texture::Load("cut_fruits/slash");
  a.backdrop = Texture::Load("cut_fruits/backdrop");
  a.spark = Texture::Load("fx/spark");
  a.progressFrame = Texture::Load("ui/progress_frame");
  a.progressFill = Texture::Load("ui/progress_fill");
  a.trophy = Texture::Load("celebration/glowing_star");
  a.whoosh = engine::AudioClips::Load("sounds/whoosh");
  a.slice = engine::AudioClips::Load("sounds/slice");
  a.splash = engine::AudioClips::Load("sounds/splash");
  a.coin = engine::AudioClips::Load("sounds/coin");
  a.poof = engine::AudioClips::Load("sounds/poof");
  a.click = engine::AudioClips::Load("sounds/click");
  a.pop = engine::AudioClips::Load("sounds/pop");
  a.cheer = engine::AudioClips::Load("sounds/cheer_1");
  for (const char* name : {"sounds/win_1", "sounds/win_2", "sounds/win_3"})
    a.positive.push_back(engine::AudioClips::Load(name));
  return a;
}

// ---- world pieces ----

// Holds its object at a fraction of the camera's half-view from its centre,
// so throws come from below the table and aim inside any screen's width.
class ViewPlace : public engine::Behaviour {
 public:
  explicit ViewPlace(Vec2 fraction, Vec2 offset = {}) : fraction_(fraction), offset_(offset) {}

 protected:
  void Awake() override { Apply(); }
  // Applied again each frame so that the place follows a camera that moves or a view that changes
  // size. It also catches up when no camera existed at Awake.
  void LateUpdate() override { Apply(); }

 private:
  void Apply() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Rect view = camera->view().worldRect();
    const Vec2 c = view.Center();
    // The fraction is measured from the centre in half-views, the offset in world units. In a view
    // 10 wide and 18 high centred on zero, fraction (-0.6, -1) with offset (0, -1.3) gives (-3,
    // -10.3).
    transform().SetPosition(
        {c.x + fraction_.x * view.width / 2 + offset_.x, c.y + fraction_.y * view.height / 2 + offset_.y, 0});
  }
  Vec2 fraction_, offset_;
};

// A juice splash or a blast: grows in, then fades away where it landed.
class FadeAway : public engine::Behaviour {
 public:
  // `from` and `to` are factors on the scale the object has when it is enabled, not absolute
  // sizes. `seconds` is the length of the fade alone, which starts after a delay of 0.2 s.
  FadeAway(float from, float to, float seconds) : from_(from), to_(to), seconds_(seconds) {}

 protected:
  // A fruit's splat grows from 0.4 to 1.1 of its scale in 0.25 s and has faded out 1.4 s after it
  // was enabled (0.2 + 1.2). A bomb's blast takes 0.8 s.
  void OnEnable() override {
    auto* sprite = GetComponent<engine::SpriteRenderer>();
    if (!sprite) return;
    engine::tweens::Kill(gameObject());
    // Only x is read and then used for y too, so the object is expected to have an even scale.
    const float keep = transform().localScale().x;
    transform().SetLocalScale({keep * from_, keep * from_, 1});
    engine::tweens::Scale(transform(), keep * to_, 0.25f).SetEase(engine::Ease::OutBack);
    const Handle<engine::SpriteRenderer> s = sprite;
    const float alpha = sprite->color.a;
    // Starts from the sprite's own alpha, such as the splat's 0.8, so a half-clear tint does not
    // flash to full strength.
    engine::tweens::Float(
        gameObject(), [alpha] { return alpha; },
        [s](float a) {
          if (s) s->color.a = a;
        },
        0, seconds_)
        .SetDelay(0.2f);
  }

 private:
  float from_, to_, seconds_;
};

engine::SpriteRenderer* WorldSprite(GameObject* o, std::shared_ptr<Texture> texture, int order,
                                    Color tint = Color::White()) {
  auto* s = o->AddComponent<engine::SpriteRenderer>(std::move(texture));
  s->pixelsPerUnit = kPixelsPerUnit;
  s->sortingOrder = order;
  s->color = tint;
  // World pictures take no pointer hits; cutting works through colliders instead.
  s->raycastTarget = false;
  return s;
}

GameObject* Child(GameObject* parent, const std::string& name, Vec2 at = {}) {
  GameObject* o = parent->engine().CreateObject(name, parent);
  o->transform().SetLocalPosition({at.x, at.y, 0});
  return o;
}

// A one-shot spray: the steady rate is zero, so all particles come from the single burst at time
// 0. They are simulated in world space and do not follow the emitter once they are out. Their tint
// holds for 70 % of each particle's life and then fades to clear.
engine::ParticleSystem* Burst(GameObject* o, std::shared_ptr<Texture> texture, engine::MinMaxColor color, int count,
                              engine::MinMax speed, engine::MinMax size, int order) {
  return o->AddComponent<engine::ParticleSystem>(engine::ParticleSettings{
      .duration = 0.2f,
      .looping = false,
      .startLifetime = {0.45f, 0.9f},
      .startSpeed = speed,
      .startSize = size,
      .startRotation = {0, 360},
      .angularVelocity = {-180, 180},
      .startColor = color,
      .gravityModifier = 1.2f,
      .simulationSpace = engine::SimulationSpace::World,
      .rateOverTime = 0,
      .bursts = {{.time = 0, .count = count}},
      .shape = engine::EmitterShape::Circle,
      .radius = 0.3f,
      .colorOverLifetime = engine::Gradient{{{0, Color::White()}, {0.7f, Color::White()}, {1, Color(1, 1, 1, 0)}}},
      .texture = std::move(texture),
      .sorting = {.layer = 0, .order = order}});
}

// Gives an object its rigid body and a round trigger collider. As triggers, fruits, pieces and
// bombs report overlaps without pushing each other off course. With `hiddenUntilThrown` the object
// is left inactive, and whoever throws it must switch it on.
engine::Rigidbody2D* Body(GameObject* o, float mass, float radius, bool hiddenUntilThrown = false) {
  auto* body = o->AddComponent<engine::Rigidbody2D>(
      engine::Rigidbody2D::Settings{.mass = mass, .gravityScale = kGravityScale, .angularDrag = 0.05f});
  o->AddComponent<engine::CircleCollider2D>(radius)->SetTrigger(true);
  if (hiddenUntilThrown) o->SetActive(false);
  return body;
}

// One half of a cut fruit: the top or the bottom window of the whole picture, where it lay in it.
void Piece(GameObject* cut, const char* name, const std::shared_ptr<Texture>& picture, bool top) {
  // A missing or empty picture falls back to 256 px, so the halves still get a sensible size and
  // place.
  const int w = picture && picture->width() > 0 ? picture->width() : 256;
  const int h = picture && picture->height() > 0 ? picture->height() : 256;
  // A picture 256 px high is 2.56 units, so a quarter is 0.64. Centres at +0.64 and -0.64 let two
  // halves of 1.28 meet exactly at the fruit's middle.
  const float quarter = static_cast<float>(h) / kPixelsPerUnit / 4;
  GameObject* piece = Child(cut, name, {0, top ? quarter : -quarter});
  engine::SpriteRenderer* s = WorldSprite(piece, picture, kFruitOrder);
  // Picture rows count from the top: for 256 px the top half takes rows 0 to 127, the bottom half
  // 128 to 255. With an odd height the last row is dropped.
  s->sourceRect = SDL_Rect{0, top ? 0 : h / 2, w, h / 2};
  Body(piece, kPieceMass, kPieceRadius);
}

// Builds everything that replaces a whole fruit of the given kind: the splat behind, the juice,
// both halves and the slash mark. `kind` must be a valid index into kFruits, as it picks both the
// colour and the picture.
GameObject* CutFruit(GameObject* parent, const Art& art, size_t kind) {
  GameObject* cut = Child(parent, std::string("Cut_") + kFruits[kind].name);
  GameObject* splat = Child(cut, "Splat");
  WorldSprite(splat, art.splat, kSplatOrder,
              Color(kFruits[kind].juice.r, kFruits[kind].juice.g, kFruits[kind].juice.b, 0.8f));
  splat->AddComponent<FadeAway>(0.4f, 1.1f, 1.2f);
  Burst(Child(cut, "Juice"), art.drop, {kFruits[kind].juice, Color::Lerp(kFruits[kind].juice, Color::White(), 0.4f)},
        16, {2.5f, 6.5f}, {0.16f, 0.36f}, kJuiceOrder);
  Piece(cut, "Top", art.fruits[kind], true);
  Piece(cut, "Bottom", art.fruits[kind], false);
  GameObject* slash = Child(cut, "Slash");
  WorldSprite(Child(slash, "Mark"), art.slash, kSlashOrder);
  slash->AddComponent<CutTheFruits_SliceLineEffect>();
  // Inactive until the fruit is cut; switching this one object on starts the splat's fade for all
  // of its parts to show together.
  cut->SetActive(false);
  return cut;
}

// Each thrown fruit carries the whole and the cut form of every kind. Both lists are filled in the
// same loop, so the n-th child of Fruits belongs with the n-th child of FruitsSliced; a change to
// one list must keep the other in step.
GameObject* MakeFruit(GameObject* parent, const Art& art) {
  GameObject* root = Child(parent, "Fruit");
  GameObject* fruits = Child(root, "Fruits");
  GameObject* sliced = Child(root, "FruitsSliced");
  for (size_t kind = 0; kind < std::size(kFruits); ++kind) {
    GameObject* whole = Child(fruits, kFruits[kind].name);
    WorldSprite(whole, art.fruits[kind], kFruitOrder);
    whole->AddComponent<CutTheFruits_Fruit>();
    // Each whole fruit starts inactive, so a fresh copy shows none of them until one is chosen and
    // switched on.
    Body(whole, kFruitMass, kFruitRadius, true);
    CutFruit(sliced, art, kind);
  }
  root->AddComponent<CutTheFruits_FruitManager>(CutTheFruits_FruitManagerSettings{.fruits = fruits,
                                                                                  .fruits_Sliced = sliced,
                                                                                  ._fruitCutSound = art.whoosh,
                                                                                  ._fruitSliceSound = art.slice,
                                                                                  ._coinSound = art.coin,
                                                                                  ._fruitSplashSound = art.splash});
  return root;
}

// Makes a bomb as two siblings under one root: the flying body and the explosion. Because the
// explosion is not a child of the body, hiding the body does not hide the blast.
GameObject* MakeBomb(GameObject* parent, const Art& art) {
  GameObject* root = Child(parent, "Bomb");
  GameObject* body = Child(root, "BombBody");
  WorldSprite(body, art.bomb, kFruitOrder + 1);
  body->AddComponent<CutTheFruits_Bomb>();
  // The fuse fizzes while it flies.
  GameObject* fuse = Child(body, "Fuse", {0.55f, 0.62f});
  fuse->AddComponent<engine::ParticleSystem>(
      engine::ParticleSettings{.duration = 1,
                               .startLifetime = {0.15f, 0.35f},
                               .startSpeed = {0.6f, 1.6f},
                               .startSize = {0.1f, 0.22f},
                               .startColor = {kSun, Color::White()},
                               .simulationSpace = engine::SimulationSpace::World,
                               .rateOverTime = 40,
                               .shape = engine::EmitterShape::Point,
                               .texture = art.spark,
                               .sorting = {.layer = 0, .order = kFruitOrder + 2}});
  // The body is hidden here, and the fuse, being its child, stays dark with it until the throw.
  auto* rb = Body(body, kFruitMass, kBombRadius, true);
  GameObject* blast = Child(root, "Explosion");
  WorldSprite(blast, art.blast, kBlastOrder);
  blast->AddComponent<FadeAway>(0.3f, 1.5f, 0.6f);
  // The smoke has a child object of its own, so its particles keep their own fade while the blast
  // picture shrinks away in alpha.
  Burst(Child(blast, "Smoke"), art.dot, {Color::Hex(0xB8B8C8), Color::White()}, 18, {2, 5}, {0.3f, 0.6f}, kBlastOrder);
  blast->SetActive(false);
  root->AddComponent<CutTheFruits_BombManager>(
      CutTheFruits_BombManagerSettings{.bomb_rb = rb, .exploded_bomb = blast, .exploded_bomb_audioClip = art.poof});
  return root;
}

GameObject* MakeBlade(engine::Engine& e, const Art& art) {
  GameObject* blade = e.CreateObject("Blade");
  // Kinematic, so neither gravity nor impulses move the blade; it goes only where code puts it.
  blade->AddComponent<engine::Rigidbody2D>(engine::Rigidbody2D::Settings{.bodyType = engine::BodyType::Kinematic});
  // Left as a plain collider: the fruits' and bombs' colliders are the triggers in each pair.
  blade->AddComponent<engine::CircleCollider2D>(kBladeRadius);
  blade->AddComponent<engine::TrailRenderer>(engine::TrailSettings{
      .time = 0.18f,
      .startWidth = 0.34f,
      .endWidth = 0,
      .color = engine::Gradient{{{0, Color::White()}, {1, Color(kSkyLight.r, kSkyLight.g, kSkyLight.b, 0)}}},
      .minVertexDistance = 0.05f,
      .sorting = {.layer = 0, .order = kTrailOrder}});
  blade->AddComponent<CutTheFruits_Blade>()->_startBladeSound = art.whoosh;
  return blade;
}

// The spawn points below the table and the two aim markers, across the view.
CutTheFruits_FruitSpawnerSettings Throwing(engine::Engine& e) {
  CutTheFruits_FruitSpawnerSettings s;
  GameObject* marks = e.CreateObject("ThrowMarks");
  for (float x : {-0.6f, -0.2f, 0.2f, 0.6f}) {
    GameObject* point = Child(marks, "SpawnPoint");
    // Fraction -1 is the bottom edge, and the offset goes 1.3 units further down. A level 1 fruit
    // is 2.56 * 0.6 = 1.54 high, so its upper rim starts about half a unit out of sight.
    point->AddComponent<ViewPlace>(Vec2{x, -1}, Vec2{0, -1.3f});
    s.spawnPoints.emplace_back(point);
  }
  GameObject* left = Child(marks, "LeftDirectionMargin");
  // The two markers stand 35 % of the half-width to either side and 35 % of the half-height above
  // the centre. The spawner hands their positions to each copy at the moment of the throw, so they
  // suit the current view.
  left->AddComponent<ViewPlace>(Vec2{-0.35f, 0.35f});
  GameObject* right = Child(marks, "RightDirectionMargin");
  right->AddComponent<ViewPlace>(Vec2{0.35f, 0.35f});
  s._leftDirectionMargin = left;
  s._rightDirectionMargin = right;
  // The bar above the screen that takes away whatever reaches it.
  GameObject* top = Child(marks, "FruitTopCollider");
  // Centred 1.6 units above the top edge and 1 unit high, so its underside is 1.1 units out of
  // view. The width of 60 reaches well past the sides of the screen.
  top->AddComponent<ViewPlace>(Vec2{0, 1}, Vec2{0, 1.6f});
  top->AddComponent<engine::BoxCollider2D>(Vec2{60, 1})->SetTrigger(true);
  top->AddComponent<CutTheFruits_FruitTopCollider>();
  return s;
}

// ---- the screen's layers ----

struct Hud {
  engine::Slider* progress = nullptr;
};

Hud MakeHud(engine::Engine& e, const Art& art) {
  GameObject* canvas = &RootCanvas(e, "Hud", kHudOrder)->gameObject();
  // Nothing is placed inside this object; it only measures the safe area for the zone's fitter
  // below.
  GameObject* safe = Stretched("SafeArea", canvas);
  safe->AddComponent<engine::SafeAreaFitter>();
  // The zone between Home and Help at the top.
  GameObject* zone = Stretched("ObjectiveZone", canvas, {0, 1}, {1, 1});
  // The anchors span the full width, so a negative width is an inset: each side gives up a button,
  // its margin and 24 more.
  Rt(zone).SetSizeDelta({-2 * (kTopBarButton + kTopBarMargin + 24), 260});
  // Half of the height of 260, which sets the zone's upper edge on the top of the screen.
  Rt(zone).SetAnchoredPosition({0, -130});
  auto* fitter = zone->AddComponent<CutTheFruits_ObjectiveZoneFitter>();
  fitter->_safeArea = engine::AsRectTransform(&safe->transform());
  // The frame and its fill are drawn to lie over each other; the fill shows from the left as far as the value.
  GameObject* bar = Placed("Progress", zone, {0.5f, 0.5f}, {45, 0}, {520, 78});
  Picture(bar, art.progressFrame, Color::White(), false);
  Image* fill = Picture(Stretched("Fill", bar), art.progressFill, Color::White(), false);
  fill->type = engine::ImageType::Filled;
  fill->fill = {.method = engine::FillMethod::Horizontal, .origin = 0, .amount = 0};
  auto* slider = bar->AddComponent<engine::Slider>();
  // The slider only shows progress; a finger cannot drag it.
  slider->interactable = false;
  // The fill image is driven from here: a value of 0.175 shows 17.5 % of the picture. It stays at
  // 0 until the manager sets the first value.
  slider->onValueChanged.Add([image = Handle<Image>(fill)](float value) {
    if (image) image->fill.amount = value;
  });
  Picture(Placed("Icon", zone, {0.5f, 0.5f}, {-250, 0}, {116, 116}), art.fruits[0]);
  return {slider};
}

// Plays the level-won panel's pop and cheer each time it shows.
class LevelWonShow : public engine::Behaviour {
 public:
  Handle<GameObject> picture;
  engine::AudioClipPtr cheer;

 protected:
  void OnEnable() override {
    if (AudioManager* audio = AudioManager::Instance(); audio && cheer) audio->PlaySound(cheer, 1.0f, true);
    if (picture) PicturePop(picture->transform(), {.delay = 0.2f});
  }
};

// Returns the group the manager fades. The panel's content is complete when this returns, and
// showing it takes only an activation and a change of alpha.
engine::CanvasGroup* MakeLevelWon(engine::Engine& e, const Art& art) {
  GameObject* canvas = &RootCanvas(e, "LevelWon", kLevelWonOrder)->gameObject();
  GameObject* layer = Stretched("Celebration", canvas);
  auto* group = layer->AddComponent<engine::CanvasGroup>(0.0f, false, false);
  Picture(Stretched("Dim", layer), nullptr, Color(kInk.r, kInk.g, kInk.b, 0.35f), false);
  GameObject* star = Placed("Star", layer, {0.5f, 0.5f}, {0, 120}, {560, 560});
  Picture(star, art.trophy);
  // Fruits around the star, and confetti falling from the top.
  for (size_t i = 0; i < 6; ++i) {
    // Steps of 1.047 are a sixth of a turn, with the ring twisted by 0.3. The first fruit lands at
    // about (373, 235), on a circle of radius 390 around the star's centre at height 120. The
    // pictures are every second kind, from 0 to 10, so none appears twice.
    const float a = static_cast<float>(i) * 1.047f + 0.3f;
    Picture(Placed("Fruit", layer, {0.5f, 0.5f}, {std::cos(a) * 390, 120 + std::sin(a) * 390}, {170, 170}),
            art.fruits[(i * 2) % art.fruits.size()]);
  }
  GameObject* confetti = Placed("Confetti", layer, {0.5f, 1}, {0, 40}, {10, 10});
  ParticleLook look{.pictures = {std::begin(kConfettiPictures), std::end(kConfettiPictures)},
                    .burst = 14,
                    .lifetime = {2.4f, 3.4f},
                    .speed = {150, 600},
                    .size = {36, 64},
                    .spin = {-300, 300},
                    .gravity = 260,
                    .radius = 520,
                    .angle = 25,
                    .playOnEnable = true};
  // Turned by half a circle so that the emitter throws its pieces downwards from the upper edge.
  AddParticles(confetti, "Pieces", look, kLevelWonOrder)->transform().SetLocalRotation(180);
  auto* show = layer->AddComponent<LevelWonShow>();
  show->picture = star;
  show->cheer = art.cheer;
  // Hidden until a level is won. The activation then sets off the cheer, the star's pop and the
  // confetti, which is set to play on enable, so each further win plays them again.
  layer->SetActive(false);
  return group;
}

// The opening's tumbling fruits: a strip above the top edge they fall from.
void AddIntroFruits(GameIntroManager& intro, const Art& art) {
  // The strip lies 160 above the upper edge. A fruit is 200 high and reaches 100 below its centre,
  // so it starts wholly out of sight.
  GameObject* strip = Placed("FakeFruits", &intro.gameObject(), {0.5f, 1}, {0, 160}, {860, 10});
  engine::Prefab fake = [](GameObject* parent) {
    GameObject* o = Placed("FakeFruit", parent, {0.5f, 0.5f}, {0, 0}, {200, 200});
    // Left without a picture here; the fruit pictures go to the generator as `_sprites`.
    Picture(o, std::shared_ptr<Texture>{});
    o->AddComponent<engine::Rigidbody2D>(engine::Rigidbody2D::Settings{.mass = 1, .gravityScale = 0.5f});
    o->AddComponent<engine::CircleCollider2D>(60.0f)->SetTrigger(true);
    return o;
  };
  strip->AddComponent<CutTheFruits_IntroFakeFruitsGenerator>(
      CutTheFruits_IntroFakeFruitsSettings{.fakeFruit = fake, ._sprites = art.fruits});
}

// The how-to-play panel: a hand sweeps across a pineapple, which falls apart.
void MakeTutorial(engine::Engine& e, const Art& art) {
  engine::BuildScope build(e);
  TutorialPanelParts parts = BuildTutorialPanelParts(e, {.textCode = "TUTORIAL_CUT_THE_FRUITS"});
  GameObject* well = e.Find("TutorialLayer/Tutorial/Panel/Well");
  // The panel's standard hand is switched off because this demonstration brings its own, inside
  // HandHolder.
  if (GameObject* hand = well ? e.Find("TutorialLayer/Tutorial/Panel/Well/Hand") : nullptr) hand->SetActive(false);
  // Without the well the demonstration is placed on the panel's root, so the tutorial still gets
  // all of its parts.
  GameObject* demo = well ? well : parts.root;
  const std::shared_ptr<Texture>& pineapple = art.fruits[5];
  const int w = pineapple && pineapple->width() > 0 ? pineapple->width() : 256;
  const int h = pineapple && pineapple->height() > 0 ? pineapple->height() : 256;
  CutTheFruits_TutorialSettings own;
  // Two halves of 360 by 180 at heights 90 and -90 meet at the centre and look like one whole
  // pineapple until they are moved apart.
  GameObject* top = Placed("PineappleTop", demo, {0.5f, 0.5f}, {0, 90}, {360, 180});
  Picture(top, pineapple, Color::White(), false)->sourceRect = SDL_Rect{0, 0, w, h / 2};
  GameObject* bottom = Placed("PineappleBottom", demo, {0.5f, 0.5f}, {0, -90}, {360, 180});
  Picture(bottom, pineapple, Color::White(), false)->sourceRect = SDL_Rect{0, h / 2, w, h / 2};
  GameObject* holder = Placed("HandHolder", demo, {0.5f, 0.5f}, {-225, 152}, {220, 220});
  GameObject* glow = Placed("TapIndicator", holder, {0.5f, 0.5f}, {-20, 80}, {110, 110});
  // Starts fully clear; the tutorial receives the image so that it can show the tap.
  own._handTapIndicatorImage = Picture(glow, art.dot, Color(0, 0, 0, 0));
  Picture(Stretched("Hand", holder), art.hand);
  own._handHolder = engine::AsRectTransform(&holder->transform());
  own._pinneapleTopPart = engine::AsRectTransform(&top->transform());
  own._pinneapleBottomPart = engine::AsRectTransform(&bottom->transform());
  auto* tutorial = parts.root->AddComponent<CutTheFruits_Tutorial>(parts.settings, own);
  // Holds a handle rather than a pointer, so a click after the tutorial is gone does nothing.
  parts.closeButton->onClick.Add([t = Handle<TutorialManager>(tutorial)] {
    if (t) t->CloseTutorial();
  });
}

void EnsurePhysics(engine::Engine& e) {
  // Adds the physics world only when the engine has none, so building the scene again does not add
  // a second one. The conversion from canvas to world is needed because the opening's fruits are
  // bodies on a canvas, while the thrown ones live in world units.
  if (!e.FindSystem<engine::PhysicsWorld>()) e.AddSystem<engine::PhysicsWorld>().SetObjectSpace(engine::CanvasToWorld);
}

}  // namespace

// Systems and physics come before the objects that depend on them. The spawner is created with its
// flag off, so nothing is thrown until the manager's opening sequence has run.
void BuildCutTheFruitsScene(engine::Engine& e, const MinigameRow& row, const CutTheFruitsSceneOptions& options) {
  EnsureSceneSystems(e);
  EnsurePhysics(e);
  engine::EffectsSystem::For(e);
  engine::BuildScope build(e);
  // Shared because the two templates below outlive this function: each keeps the art loaded for as
  // long as the spawner holds them, and throws reuse the same pictures instead of loading them
  // again.
  auto art = std::make_shared<const Art>(LoadArt());

  SceneCamera(e, kSky);
  GameObject* backdrop = e.CreateObject("Backdrop");
  WorldSprite(backdrop, art->backdrop, kBackdropOrder);
  backdrop->AddComponent<CoverCameraView>();

  // Comes back with the places filled in but no templates; without the two assignments that
  // follow, the spawner would throw nothing.
  CutTheFruits_FruitSpawnerSettings throwing = Throwing(e);
  throwing.fruitTemplate = [art](GameObject* parent) { return MakeFruit(parent, *art); };
  throwing.bombTemplate = [art](GameObject* parent) { return MakeBomb(parent, *art); };
  e.CreateObject("FruitSpawner")->AddComponent<CutTheFruits_FruitSpawner>(std::move(throwing));
  MakeBlade(e, *art);

  const Hud hud = MakeHud(e, *art);
  CutTheFruits_GameManagerSettings s{._positiveAudioClips = art->positive,
                                     ._scoreProgressSlider = hud.progress,
                                     ._celebrationCanvasGroup = MakeLevelWon(e, *art),
                                     ._buttonSound = art->click,
                                     ._gameMusic = engine::AudioClips::Load(row.music)};
  // Kept as a handle for the Home button, which may be pressed when the manager no longer exists.
  Handle<CutTheFruits_GameManager> manager =
      e.CreateObject("CutTheFruitsManager")->AddComponent<CutTheFruits_GameManager>(std::move(s));

  MakeTutorial(e, *art);
  // With the option off there is no opening to find, and the manager goes straight on to its short
  // waits and the music.
  if (options.playIntro) AddIntroFruits(*BuildIntro(e, DefaultIntro()), *art);
  // Home stays above the opening and the tutorial: a child can always leave.
  GameObject* topBar = &RootCanvas(e, "TopBarCanvas", kTopBarOrder)->gameObject();
  AddHomeButton(topBar, [manager] {
    if (manager) manager->GoToMainMenu();
  });
}

}  // namespace cloudhop
