/*
 * Turns small data tables and option structs into UI object trees under their own root canvases,
 * then hands references to the parts to a manager component that runs them. The helpers at the top
 * do the repeated work: a canvas root, a stretched or fixed-size child, a picture, a label.
 * Celebration animations and balloons are returned as prefabs, functions that build a fresh copy
 * under a given parent each time they are called. The other builders create their objects at once
 * and add the manager last, when the parts its settings point to exist. Most effects built here
 * stay silent until something plays them.
 */
#include "services/celebration/celebration_content.h"

#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/ui/ui.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/timed_behaviours.h"
#include "services/celebration/celebration_effects.h"
#include "services/texts/set_text.h"

namespace cloudhop {
namespace {

using namespace palette;

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Tints for the balloon, whose picture is plain white so that a tint shows as the balloon's own
// colour.
const std::vector<Color> kBalloonColours = {Color::Hex(0xFF4D4D), Color::Hex(0x3D8BFF), Color::Hex(0x3CCB5A),
                                            Color::Hex(0xFFC83D), Color::Hex(0x9B6BFF), Color::Hex(0x2EC4B6),
                                            Color::Hex(0xFF6B6B)};

// The cast result is dereferenced straight away, so `o` must be an object with a rect transform,
// as those from CreateUiObject are.
engine::RectTransform& Rt(GameObject* o) { return *engine::AsRectTransform(&o->transform()); }

// A child of fixed size. The engine is taken from `parent`, so `parent` must not be null; root
// objects go through Layer instead.
GameObject* Node(GameObject* parent, std::string name, Vec2 position = {}, Vec2 size = {100, 100}) {
  GameObject* o = engine::CreateUiObject(std::move(name), parent, parent->engine());
  Rt(o).SetSizeDelta(size);
  Rt(o).SetAnchoredPosition(position);
  return o;
}

// Anchored to opposite corners of the parent, so its size follows the parent's and needs no
// numbers of its own.
GameObject* FullScreen(GameObject* parent, std::string name) {
  GameObject* o = engine::CreateUiObject(std::move(name), parent, parent->engine());
  Rt(o).SetAnchors({0, 0}, {1, 1});
  Rt(o).Stretch();
  return o;
}

// With no parent to take the engine from, it has to be passed in. The same `order` should go to
// any particles added below, since they are sorted by that number and not as elements of the
// canvas.
GameObject* Layer(engine::Engine& e, std::string name, int order) {
  GameObject* root = engine::CreateUiObject(std::move(name), nullptr, e);
  root->AddComponent<engine::Canvas>(engine::CanvasSettings{.sortingOrder = order});
  return root;
}

// Shows only the sprite's own rectangle of its texture, without distortion. Raycasts are switched
// off so that decoration lets taps through to what lies below; a picture that should be tapped
// must switch them on again, as the balloon does.
engine::Image* Picture(GameObject* o, const Sprite& sprite, Color tint = Color::White()) {
  auto* image = o->AddComponent<engine::Image>(sprite.texture, tint);
  image->sourceRect = sprite.rect;
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

engine::AudioClipPtr Clip(const char* name) { return engine::AudioClips::Load(std::string("sounds/") + name); }

// ---- particle looks ----

const std::vector<std::string> kConfetti = {"fx/confetti_coral", "fx/confetti_violet", "fx/confetti_teal",
                                            "fx/confetti_sun",   "fx/confetti_blue",   "fx/confetti_green"};

// The burst is per picture, so the six confetti pictures give 72 pieces per emitter. Thrown
// straight up at 1900 against a gravity of 1500, a piece climbs for about 1.3 seconds, so a
// lifetime of 2.2 to 3 seconds leaves time to see it fall.
ParticleLook ConfettiBurst() {
  return {.pictures = kConfetti,
          .burst = 12,
          .lifetime = {2.2f, 3.0f},
          .speed = {1100, 1900},
          .size = {34, 60},
          .gravity = 1500,
          .radius = 60,
          .angle = 32};
}

// Emits by rate alone: 9 per second for 3.2 seconds from six pictures is about 170 pieces. The
// cone points along the object's up, so the recipes place it near the top of the screen and turn
// it by 180 degrees to make it fall.
ParticleLook ConfettiRain() {
  return {.pictures = kConfetti,
          .burst = 0,
          .rate = 9,
          .duration = 3.2f,
          .lifetime = {3.5f, 4.5f},
          .speed = {150, 350},
          .size = {34, 56},
          .gravity = 220,
          .radius = 560,
          .angle = 12};
}

// Unlike the StarBurst with arguments in celebration_effects, this one does not play when shown;
// its effect must be played by hand.
ParticleLook StarBurst() {
  return {.pictures = {"fx/star", "fx/spark"},
          .burst = 14,
          .lifetime = {1.2f, 1.8f},
          .speed = {450, 1000},
          .size = {60, 120},
          .spin = {-180, 180},
          .gravity = 350,
          .shape = engine::EmitterShape::Circle,
          .radius = 80};
}

// A steady shimmer over a wide circle: 22 per second for 3.5 seconds makes about 77 sparks. They
// fade in as well as out, so none appears abruptly over the picture.
ParticleLook Twinkles() {
  return {.pictures = {"fx/spark"},
          .burst = 0,
          .rate = 22,
          .duration = 3.5f,
          .lifetime = {0.6f, 1.1f},
          .speed = {10, 60},
          .size = {30, 80},
          .spin = {-90, 90},
          .gravity = 0,
          .shape = engine::EmitterShape::Circle,
          .radius = 380,
          .fadeIn = true};
}

// The bits shrink as they fade and have no gravity, so they spread evenly from the centre.
// BuildParticlesLayer reuses this look with another picture and colour.
ParticleLook PopBits() {
  return {.pictures = {"fx/confetti_white"},
          .burst = 16,
          .lifetime = {0.4f, 0.7f},
          .speed = {300, 800},
          .size = {24, 40},
          .gravity = 0,
          .shape = engine::EmitterShape::Circle,
          .radius = 30,
          .shrink = true};
}

// ---- celebration animations ----

struct Emitter {
  ParticleLook look;
  Vec2 at;         // from the screen centre
  float turn = 0;  // degrees; a cone points along the turned up
};

// One row of kAnimations. The rows are filled by position, so the order of the fields matters, and
// trailing ones may be left out: PartyPopper stops after its emitters and gets no glow and no
// balloons.
struct AnimationRecipe {
  const char* name;
  const char* picture;
  // The picture is built at `from` and travels to `to`, where the glow already waits. Both are
  // measured from the screen centre.
  Vec2 from, to;
  std::vector<Emitter> emitters;
  bool glow = false;
  int balloons = 0;
};

// Each row becomes one template, so a new row joins the random choice with no other change. Start
// points lie at or past the screen edge: the 640-unit trophy starts at y -1300, which puts its top
// at -980, just under the bottom edge at -960 of the 1920-unit reference height.
const AnimationRecipe kAnimations[] = {
    {"Trophy",
     "celebration/trophy",
     {0, -1300},
     {0, 160},
     {{ConfettiBurst(), {-330, -700}, -14}, {ConfettiBurst(), {330, -700}, 14}},
     true},
    {"Star",
     "celebration/glowing_star",
     {-950, 520},
     {0, 160},
     {{StarBurst(), {0, 160}}, {Twinkles(), {0, 160}}},
     true},
    {"PartyPopper",
     "celebration/party_popper",
     {-760, -1150},
     {-40, 60},
     {{ConfettiBurst(), {150, 220}, -38}, {ConfettiBurst(), {150, 220}, -10}, {ConfettiRain(), {0, 1020}, 180}}},
    {"Medal", "celebration/medal", {0, 1300}, {0, 160}, {{Twinkles(), {0, 160}}, {StarBurst(), {0, 160}}}, true},
    {"ConfettiBall", "celebration/confetti_ball", {950, 420}, {0, 200}, {{ConfettiRain(), {0, 1020}, 180}}, false, 6},
    {"StarStruck",
     "celebration/star_struck",
     {0, -1250},
     {0, 120},
     {{StarBurst(), {-300, 120}}, {StarBurst(), {300, 120}}, {ConfettiBurst(), {0, -800}}},
     false,
     4},
};

// Builds one copy of a recipe without starting it; CelebrationAnimation::PlayAnimation does that
// later. Everything hangs below the returned root, so destroying the root clears the picture,
// particles and balloons together.
GameObject* BuildAnimation(GameObject* parent, const AnimationRecipe& r, int order) {
  GameObject* root = FullScreen(parent, std::string("Celebration ") + r.name);
  engine::Image* glow = nullptr;
  if (r.glow) {
    // Created before the picture so that it lies behind it. It starts at alpha 0 and is made
    // visible by GlowBehind alone.
    glow = Picture(Node(root, "Glow", r.to, {1150, 1150}), Sprite::Load("fx/shine"), Color(kSun.r, kSun.g, kSun.b, 0));
  }
  engine::Image* picture = Picture(Node(root, "Picture", r.from, {640, 640}), Sprite::Load(r.picture));
  // Hidden until PlayAnimation enables it, so it is not seen waiting at its start point.
  picture->SetEnabled(false);
  // Added only now because it needs the picture to follow. At 24 degrees per second a full turn
  // takes 15 seconds, and the glow peaks at 0.85 alpha when the picture is opaque.
  if (glow) glow->gameObject().AddComponent<GlowBehind>(picture, 24.0f, 0.85f);
  // Balloons are set loose as the copy is built, not when the animation is played. They hang under
  // `root` and not under the particle hub below, so playing the hub does not set off their pop
  // effects.
  if (r.balloons > 0) ReleaseBalloons(root, r.balloons, order);

  // A silent hub holds the emitters, so playing it plays them all.
  engine::ParticleSystem* particles =
      AddParticles(root, "Particles", {.pictures = {"fx/dot"}, .burst = 0, .gravity = 0}, order);
  // AddParticles returns the first picture's effect with the others as its children, so moving and
  // turning that one object carries the whole emitter.
  for (const Emitter& em : r.emitters) {
    engine::ParticleSystem* ps = AddParticles(&particles->gameObject(), "Emitter", em.look, order);
    Rt(&ps->gameObject()).SetAnchoredPosition(em.at);
    // Negative turns lean right and positive ones left: Trophy's emitter at x -330 turns by -14
    // and the one at 330 by 14, so both throw towards the middle.
    ps->transform().SetLocalRotation(em.turn);
  }
  root->AddComponent<CelebrationAnimation>(
      CelebrationAnimationSettings{._image = picture, ._particles = particles, ._endImageLocalPos = Vec3(r.to, 0)});
  return root;
}

// ---- tutorial ----

engine::Text* Label(GameObject* o, std::string code, float size, engine::FontFamily font, bool bold) {
  engine::TextSettings s;
  s.font = font;
  s.bold = bold;
  s.fontSize = size;
  s.alignment = engine::TextAnchor::MiddleCenter;
  auto* text = o->AddComponent<engine::Text>("", s, kInk);
  o->AddComponent<SetText>(SetTextSettings{.textCode = std::move(code)});
  return text;
}

}  // namespace

// ---- celebration ----

std::vector<engine::Prefab> CelebrationAnimationTemplates(int canvasOrder) {
  std::vector<engine::Prefab> prefabs;
  // Each template keeps a reference to its row, which is valid because kAnimations lives as long
  // as the program. A table local to this function would leave the templates dangling.
  for (const AnimationRecipe& recipe : kAnimations)
    prefabs.push_back(
        [&recipe, canvasOrder](GameObject* parent) { return BuildAnimation(parent, recipe, canvasOrder); });
  return prefabs;
}

// Options decide only the sounds and how often to celebrate; the dim, the animations and the
// balloon pop are set up in any case.
CelebrationManager* BuildCelebrationLayer(engine::Engine& e, CelebrationLayerOptions options) {
  engine::BuildScope build(e);
  GameObject* root = Layer(e, "CelebrationLayer", kCelebrationLayerOrder);
  // Fully clear at first; the manager raises its alpha while a celebration runs. Animation copies
  // are added to the same root later, so they come after it and show over it.
  auto* dim = FullScreen(root, "Dim")->AddComponent<engine::Image>(nullptr, Color(kInk.r, kInk.g, kInk.b, 0));
  CelebrationManagerSettings s;
  s._celebrateEachRounds = options.celebrateEachRounds;
  s._blackBG = dim;
  s.animationTemplates = CelebrationAnimationTemplates(kCelebrationLayerOrder);
  s.baloon_explota = Clip("balloon_pop");
  // One option drives all three flags, and the clips are loaded under the same condition. With
  // cheering off the clips stay unset, and the flags keep PlayCelebrationSounds from using them.
  s.hasYeahSound = s.hasAplausosSound = s.hasWinSounds = options.cheering;
  if (options.cheering) {
    s.yeah_clip = Clip("cheer_1");
    s.aplausos_clip = Clip("applause_1");
    s.win_clips = {Clip("win_1"), Clip("win_2"), Clip("win_3")};
  }
  return root->AddComponent<CelebrationManager>(std::move(s));
}

// ---- balloons ----

engine::Prefab BalloonPrefab(int canvasOrder) {
  // `canvasOrder` is captured by value, so the prefab stays usable after this call returns.
  return [canvasOrder](GameObject* parent) {
    GameObject* o = Node(parent, "Balloon", {}, {190, 254});
    auto* image = Picture(o, Sprite::Load("celebration/balloon_white"));
    // Undoes what Picture set, so that the balloon can receive taps.
    image->raycastTarget = true;
    // PopBits does not play on enable, so the effect sits ready on the balloon until it is played.
    AddParticles(o, "Pop", PopBits(), canvasOrder);
    o->AddComponent<Baloon>(BaloonSettings{._minSpeed = 380,
                                           ._maxSpeed = 480,
                                           ._maxHorizontalSpeed = 60,
                                           ._sprites = {Sprite::Load("celebration/balloon_white")},
                                           ._colors = kBalloonColours});
    return o;
  };
}

// Heights step by two rows of 260 and three of 90, so six balloons start at y -1120, -1470, -1300,
// -1380, -1210 and -1560 before the pattern repeats. A count of zero or less releases none.
void ReleaseBalloons(GameObject* parent, int count, int canvasOrder) {
  const engine::Prefab balloon = BalloonPrefab(canvasOrder);
  for (int i = 0; i < count; ++i) {
    GameObject* b = engine::Instantiate(balloon, parent);
    // Spreads the balloons evenly from -420 to 420: four land at -420, -140, 140 and 420. A single
    // balloon goes to the middle, which also avoids dividing by zero.
    const float across = count > 1 ? -420 + 840.0f * i / (count - 1) : 0;
    // Alternate rows so they do not rise as one line.
    Rt(b).SetAnchoredPosition({across, -1120.0f - (i % 2) * 260.0f - (i % 3) * 90.0f});
    // The delayed destroy keeps balloons that nobody pops from piling up under a parent that lives
    // on.
    engine::Destroy(b, 12);
  }
}

// ---- particles ----

ParticlesManager* BuildParticlesLayer(engine::Engine& e) {
  engine::BuildScope build(e);
  GameObject* root = Layer(e, "ParticlesLayer", kParticlesLayerOrder);
  // Starts from a copy of the shared look and changes only what a round's end needs: a faster,
  // heavier fountain thrown upwards.
  ParticleLook stars = StarBurst();
  // Each entry becomes its own effect, so listing the star twice gives two stars for every spark:
  // 32 stars and 16 sparks at a burst of 16.
  stars.pictures = {"fx/star", "fx/star", "fx/spark"};
  stars.burst = 16;
  stars.speed = {900, 1600};
  stars.gravity = 1300;
  stars.shape = engine::EmitterShape::Cone;
  stars.angle = 40;
  engine::ParticleSystem* starsPS = AddParticles(root, "RoundCompleteStars", stars, kParticlesLayerOrder);
  Rt(&starsPS->gameObject()).SetAnchoredPosition({0, -200});

  // Three large, nearly still rays from a single point, half transparent so that they can overlap
  // without hiding what is behind.
  ParticleLook shines = {.pictures = {"fx/shine"},
                         .burst = 3,
                         .lifetime = {1.6f, 2.2f},
                         .speed = {0, 30},
                         .size = {560, 820},
                         .spin = {-40, 40},
                         .color = Color(kSun.r, kSun.g, kSun.b, 0.55f),
                         .gravity = 0,
                         .shape = engine::EmitterShape::Point,
                         .fadeIn = true};
  engine::ParticleSystem* shinesPS = AddParticles(root, "RoundCompleteShines", shines, kParticlesLayerOrder);
  Rt(&shinesPS->gameObject()).SetAnchoredPosition({0, 160});

  // Wraps a look as a template. The look is captured by value because `pop` and `sparkle` are
  // locals, while the manager keeps the templates after this function ends. A copy does not play
  // by itself, since neither look plays on enable.
  auto burst = [](ParticleLook look) {
    return
        [look](GameObject* parent) { return &AddParticles(parent, "Burst", look, kParticlesLayerOrder)->gameObject(); };
  };
  ParticleLook pop = PopBits();
  pop.pictures = {"fx/dot"};
  // A range between two colours, tinting the dots that replace the white confetti.
  pop.color = engine::MinMaxColor(Color::Hex(0xFFD23F), Color::Hex(0xFF6B6B));
  ParticleLook sparkle = StarBurst();
  sparkle.burst = 8;
  sparkle.size = {40, 80};
  sparkle.speed = {250, 600};
  return root->AddComponent<ParticlesManager>(ParticlesManagerSettings{._roundCompleteStarsPS = starsPS,
                                                                       ._roundCompleteShinesPS = shinesPS,
                                                                       .burstTemplate = burst(pop),
                                                                       .secondaryBurstTemplate = burst(sparkle)});
}

// ---- tutorial ----

TutorialPanelParts BuildTutorialPanelParts(engine::Engine& e, const TutorialPanelOptions& options) {
  // Adds no manager and no click handler: BuildTutorialPanel puts a manager of the caller's type
  // on `root` and connects `closeButton`, so minigames can share the panel with their own manager.
  TutorialPanelParts parts;
  parts.root = Layer(e, "TutorialLayer", kTutorialLayerOrder);
  // The visible content sits one level below the root. The settings name this child as the canvas
  // while the manager lives on the root, so the content can be hidden without switching off the
  // manager.
  GameObject* layer = FullScreen(parts.root, "Tutorial");
  auto* dim = FullScreen(layer, "Dim")->AddComponent<engine::Image>(nullptr, Color(kInk.r, kInk.g, kInk.b, 0.6f));

  // The children are placed from the panel's centre, 640 units from its top and bottom: the title
  // spans y 435 to 565 and the well -130 to 390.
  GameObject* panel = Node(layer, "Panel", {0, 40}, {940, 1280});
  auto* paper = panel->AddComponent<engine::Image>(engine::Texture::Load("ui/panel"), Color::White());
  // Slicing keeps the 96-unit corners in shape while the middle stretches to the panel's size.
  paper->type = engine::ImageType::Sliced;
  paper->border = {96, 96, 96, 96};

  Label(Node(panel, "Title", {0, 500}, {820, 130}), "TUTORIAL_TITLE", 84, engine::FontFamily::Title, true);

  GameObject* well = Node(panel, "Well", {0, 130}, {560, 520});
  auto* inner = well->AddComponent<engine::Image>(engine::Texture::Load("ui/panel_inner"), Color::White());
  inner->type = engine::ImageType::Sliced;
  inner->border = {48, 48, 48, 48};
  // The picture is optional. It is created before the hand so that the hand lies over it.
  if (options.picture) Picture(Node(well, "Picture", {0, 0}, {420, 420}), options.picture);
  GameObject* hand = Node(well, "Hand", {150, -150}, {230, 230});
  Picture(hand, Sprite::Load("tutorial/hand_up"));
  // Equal shortest and longest times give a steady tapping rhythm.
  hand->AddComponent<ChangeBetweenSprites>(ChangeBetweenSpritesSettings{
      .spritesToChange = {Sprite::Load("tutorial/hand_up"), Sprite::Load("tutorial/hand_down")},
      .minTimeToChange = 0.45f,
      .maxTimeToChange = 0.45f});

  engine::Text* body =
      Label(Node(panel, "HowToPlay", {0, -245}, {820, 250}), options.textCode, 52, engine::FontFamily::Body, false);
  // Lets the text size move between 30 and 56 to fit its 820 by 250 box, so a longer translation
  // shrinks before it overflows.
  body->bestFit = true;
  body->minSize = 30;
  body->maxSize = 56;

  GameObject* play = Node(panel, "Play", {0, -480}, {250, 250});
  play->AddComponent<engine::Image>(engine::Texture::Load("ui/button_play"), Color::White());
  parts.closeButton = play->AddComponent<engine::Button>();

  parts.settings = {._canvas = layer, ._background = dim, ._panelTransform = panel, ._testMode = options.testMode};
  return parts;
}

// ---- intro ----

IntroOptions DefaultIntro() {
  // Each character lists picture, start, further points, seconds and size. Pebbin comes up from
  // below: at y -1180 with size 340 its top is at -1010, under the reference screen's bottom edge
  // at -960.
  return {.background = Sprite::Load("bg/meadow"),
          // They all face left, so they walk in from the right.
          .characters = {{Sprite::Load("intro/velda"), {700, -260}, {{520, -380, 0}, {330, -520, 0}}, 2.2f, 360},
                         {Sprite::Load("intro/morrow"), {900, -80}, {{300, -250, 0}, {-320, -520, 0}}, 2.6f, 360},
                         {Sprite::Load("intro/pebbin"), {0, -1180}, {{-40, -880, 0}, {0, -660, 0}}, 2.0f, 340}},
          .music = Clip("start")};
}

GameIntroManager* BuildIntro(engine::Engine& e, const IntroOptions& options) {
  engine::BuildScope build(e);
  GameObject* root = Layer(e, "IntroLayer", kIntroLayerOrder);
  // On the root, so one alpha fades the background and the characters together.
  auto* group = root->AddComponent<engine::CanvasGroup>();
  GameObject* bg = FullScreen(root, "Background");
  // Not made with Picture, which would keep the aspect ratio and switch off the raycasts that the
  // skip button below relies on.
  auto* bgImage = bg->AddComponent<engine::Image>(options.background.texture, Color::White());
  bgImage->sourceRect = options.background.rect;
  GameIntroSettings s{._canvasGroup = group,
                      ._fadeWaitDelay = options.fadeWaitDelay,
                      ._bgRectTransform = engine::AsRectTransform(&bg->transform()),
                      ._introMusic = options.music};
  for (size_t i = 0; i < options.characters.size(); ++i) {
    const IntroCharacter& c = options.characters[i];
    GameObject* o = Node(root, "Character " + std::to_string(i), c.start, {c.size, c.size});
    // Picture turns raycasts off, so a tap on a character still reaches the background and skips.
    Picture(o, c.picture);
    // The start is not among the points: the object already stands there, and `points` holds only
    // where it goes next. Paths are collected in the order of `characters`.
    s._characterPaths.emplace_back(o->AddComponent<PathAnimation>(
        PathAnimationSettings{.points = c.path, .duration = c.duration, .ease = engine::Ease::InOutSine}));
  }
  auto* intro = root->AddComponent<GameIntroManager>(std::move(s));
  // A tap anywhere on the opening skips it.
  engine::Handle<GameIntroManager> target = intro;
  bg->AddComponent<engine::Button>()->onClick.Add([target] {
    if (target) target->Skip();
  });
  return intro;
}

}  // namespace cloudhop
