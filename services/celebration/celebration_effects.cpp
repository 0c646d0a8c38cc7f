/*
 * Turns a ParticleLook into particle systems on UI objects and keeps them matched to the canvas
 * they are drawn for. AddParticles creates one system per picture, with SettingsFor supplying the
 * values that do not depend on the canvas. CanvasParticles then sets draw space, sorting and
 * gravity when enabled and again on each update, so a rescaled or moved effect stays right. The
 * rest are ready-made looks, a glow that copies another picture's visibility and a pair of
 * confetti poppers built from these pieces.
 */
#include "services/celebration/celebration_effects.h"

#include <cmath>
#include <iterator>

#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop {
namespace {

// Draw space and sorting are only starting values here, which CanvasParticles::Apply overwrites.
// Gravity is left out because it depends on the canvas scale, known only there.
engine::ParticleSettings SettingsFor(const ParticleLook& look, const std::string& picture, int canvasOrder) {
  engine::ParticleSettings s;
  s.duration = look.duration;
  s.looping = false;
  s.playOnAwake = look.playOnEnable;
  s.startLifetime = look.lifetime;
  s.startSpeed = look.speed;
  s.startSize = look.size;
  s.startRotation = engine::MinMax(0, 360);
  s.angularVelocity = look.spin;
  s.startColor = look.color;
  // Pieces already in flight keep their own paths when the emitting object moves.
  s.simulationSpace = engine::SimulationSpace::World;
  s.rateOverTime = look.rate;
  // A look that emits by rate alone sets `burst` to 0 and gets no burst entry.
  if (look.burst > 0) s.bursts = {{.time = look.burstAt, .count = look.burst}};
  s.shape = look.shape;
  s.radius = look.radius;
  s.angle = look.angle;
  if (look.fadeOut || look.fadeIn) {
    // White with no alpha, so fading changes only the opacity and does not darken the tint.
    const engine::Color clear{1, 1, 1, 0};
    engine::Gradient g;
    // Keys are fractions of a particle's life. With the default fade-out alone, a piece living 2
    // seconds stays solid for 1.4 and clears over the last 0.6; a fade-in takes the first fifth.
    g.keys.push_back({0, look.fadeIn ? clear : engine::Color::White()});
    if (look.fadeIn) g.keys.push_back({0.2f, engine::Color::White()});
    g.keys.push_back({0.7f, engine::Color::White()});
    g.keys.push_back({1, look.fadeOut ? clear : engine::Color::White()});
    s.colorOverLifetime = g;
  }
  if (look.shrink) s.sizeOverLifetime = engine::FloatCurve{{{0, 1}, {1, 0.2f}}};
  s.texture = engine::Texture::Load(picture);
  s.drawSpace = engine::EffectSpace::Screen;
  s.sorting = {.layer = canvasOrder, .order = 0};
  return s;
}

// The canvas whose sorting `canvas` draws in (itself, or the nearest above that sorts itself).
const engine::Canvas& SortingCanvas(const engine::Canvas& canvas) {
  // Each step resumes the search from the parent, above the canvas just tested. A canvas that
  // sorts itself must exist on the way up, since the loop has no other end.
  const engine::Canvas* c = &canvas;
  while (!c->sortsItself()) c = engine::FindCanvas(*c->gameObject().parent());
  return *c;
}

}  // namespace

ParticleLook TouchBurst(std::vector<std::string> pictures, int count, engine::MinMaxColor color) {
  return {.pictures = std::move(pictures),
          .burst = count,
          .duration = 0.5f,
          .lifetime = {0.4f, 0.9f},
          .speed = {250, 650},
          .size = {36, 70},
          .spin = {-240, 240},
          .color = color,
          .gravity = 300,
          .shape = engine::EmitterShape::Circle,
          .radius = 40,
          .playOnEnable = true};
}

// The first picture's object becomes the root and later ones its children, so callers can move,
// turn or play the effect through one object. A look without pictures creates nothing and returns
// null, so callers that use the result directly must supply at least one.
engine::ParticleSystem* AddParticles(engine::GameObject* parent, std::string name, const ParticleLook& look,
                                     int canvasOrder) {
  engine::Engine& e = parent->engine();
  engine::ParticleSystem* root = nullptr;
  for (size_t i = 0; i < look.pictures.size(); ++i) {
    engine::GameObject* o =
        engine::CreateUiObject(i == 0 ? name : name + " " + look.pictures[i], root ? &root->gameObject() : parent, e);
    auto* ps = o->AddComponent<engine::ParticleSystem>(SettingsFor(look, look.pictures[i], canvasOrder));
    // Added after the particle system, which Apply looks up on the same object. The index becomes
    // the rank that puts later pictures lower.
    o->AddComponent<CanvasParticles>(canvasOrder, static_cast<int>(i), look.gravity);
    if (!root) root = ps;
  }
  return root;
}

// Needed because `root` carries only the first picture; the others are separate systems below it.
void PlayWithChildren(engine::ParticleSystem& root) {
  for (engine::ParticleSystem* ps : root.gameObject().GetComponentsInChildren<engine::ParticleSystem>()) ps->Play();
}

// Without a particle system or a canvas above, the settings stay as they were until a later update
// finds both.
void CanvasParticles::Apply() {
  auto* ps = GetComponent<engine::ParticleSystem>();
  engine::Canvas* canvas = engine::FindCanvas(gameObject());
  if (!ps || !canvas) return;
  // Particles fly in the world space of the canvas's objects: screen points
  // under an overlay, world units of the camera's view under a camera canvas.
  engine::ParticleSettings& s = ps->settings;
  if (canvas->usesCamera()) {
    s.drawSpace = engine::EffectSpace::World;
    // A camera canvas sorts among sprites; the next order is over all its elements.
    s.sorting = {.layer = SortingCanvas(*canvas).sortingLayer, .order = canvasOrder + 1};
  } else {
    // The third picture has rank 2 and so order -2, below the first at 0.
    s.drawSpace = engine::EffectSpace::Screen;
    s.sorting = {.layer = canvasOrder, .order = -rank};
  }
  // The absolute value keeps gravity pointing down under a mirrored canvas, whose scale is
  // negative.
  const float worldPerCanvasUnit = std::abs(canvas->rootCanvas()->transform().lossyScale().x);
  // Dividing by the engine's own gravity cancels it out: at a scale of 0.5, a look's 1400 becomes
  // 700 world units per second squared.
  s.gravityModifier = unitsPerSecond2 * worldPerCanvasUnit / engine::kParticleGravity;
}

// Runs after the frame's updates so that it reads the picture's latest state. A picture at alpha
// 0.5 with a scale of 0.85 gives a glow of 0.425, and a disabled picture gives 0.
void GlowBehind::LateUpdate() {
  engine::Image* glow = GetComponent<engine::Image>();
  const engine::Image* picture = follow_.get();
  if (!glow || !picture) return;
  glow->color.a = (picture->enabled() ? picture->color.a : 0) * alphaScale_;
  transform().SetLocalRotation(transform().localRotation() + degreesPerSecond_ * engine::Time::deltaTime());
}

// `count` applies to both pictures, so 18 means 36 pieces. ConfettiPoppers uses this as its base
// and keeps the play-on-enable setting.
ParticleLook StarBurst(int count, engine::MinMax speed, engine::MinMax size) {
  return {.pictures = {"fx/star", "fx/spark"},
          .burst = count,
          .lifetime = {0.5f, 1.0f},
          .speed = speed,
          .size = size,
          .spin = {-200, 200},
          .color = {palette::kSun, engine::Color::White()},
          .gravity = 300,
          .shape = engine::EmitterShape::Circle,
          .radius = 60,
          .playOnEnable = true};
}

engine::GameObject* ConfettiPoppers(engine::GameObject* parent, int canvasOrder) {
  engine::GameObject* o = kit::Stretched("Confetti", parent);
  for (float side : {-1.0f, 1.0f}) {
    // Anchored to the middle of the bottom edge, so the poppers stay 420 units either side of
    // centre whatever the parent's height.
    engine::GameObject* popper = kit::Placed(side < 0 ? "Left" : "Right", o, {0.5f, 0}, {side * 420, 100}, {10, 10});
    ParticleLook look = StarBurst(18, {1500, 2300}, {34, 60});
    look.pictures = {std::begin(kit::kConfettiPictures), std::end(kit::kConfettiPictures)};
    // Drops the sun-to-white tint, as confetti pictures bring their own colours.
    look.color = {};
    look.lifetime = {2.4f, 3.2f};
    look.spin = {-400, 400};
    look.gravity = 900;
    look.shape = engine::EmitterShape::Cone;
    look.radius = 30;
    look.angle = 18;
    AddParticles(popper, "Pieces", look, canvasOrder)->transform().SetLocalRotation(side * 22);  // inwards
  }
  // Hidden once built. Because the look plays on enable, setting this object active is all it
  // takes to fire both poppers.
  o->SetActive(false);
  return o;
}

}  // namespace cloudhop
