#include "games/paint/pp_brushes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/anim/particle_system.h"
#include "platform/render/texture.h"
#include "services/behaviours/palette.h"

namespace cloudhop {

namespace {

using engine::GameObject;
using engine::ParticleSettings;

// A dab where the brush is: still particles in world space, so each stays where it was laid.
ParticleSettings Dabs(std::shared_ptr<engine::Texture> picture, engine::MinMax size, float perUnit, float perSecond,
                      float radius) {
  ParticleSettings s;
  s.startLifetime = {0.12f, 0.2f};
  s.startSpeed = 0;
  s.startSize = size;
  s.simulationSpace = engine::SimulationSpace::World;
  s.rateOverTime = perSecond;
  s.rateOverDistance = perUnit;
  s.shape = radius > 0 ? engine::EmitterShape::Circle : engine::EmitterShape::Point;
  s.radius = radius;
  s.texture = std::move(picture);
  return s;
}

GameObject* Emitter(GameObject* parent, const char* name, const ParticleSettings& settings) {
  GameObject* o = engine::CreateObject(name, parent);
  o->SetLayer(kBrushLayer);
  o->AddComponent<engine::ParticleSystem>(settings);
  return o;
}

// A round dab, white to its very edge so that its soft rim blends into the
// paint below and never darkens it (a picture whose clear pixels are black
// would leave a dark ring round every dab).
std::shared_ptr<engine::Texture> SoftDot() {
  constexpr int kSide = 64;
  engine::Pixels p{kSide, kSide, std::vector<uint8_t>(kSide * kSide * 4, 255)};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float d = std::hypot(x + 0.5f - kSide / 2.0f, y + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
      p.rgba[(size_t(y) * kSide + size_t(x)) * 4 + 3] = uint8_t(255 * std::clamp((1 - d) * 6, 0.0f, 1.0f));
    }
  return engine::Texture::FromPixels(p, "paint/soft_dot");
}

// The rainbow brush walks round the colour wheel as it paints.
class RainbowCycle : public engine::Behaviour {
 protected:
  void Update() override {
    auto* system = GetComponent<engine::ParticleSystem>();
    if (!system) return;
    const float h = std::fmod(engine::Time::time() * 0.45f, 1.0f) * 6;
    const float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
    const int sector = static_cast<int>(h) % 6;
    const float rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    // Soft, not neon: each channel lifted towards white a little.
    system->settings.startColor = engine::MinMaxColor(
        engine::Color(0.2f + 0.8f * rgb[sector][0], 0.2f + 0.8f * rgb[sector][1], 0.2f + 0.8f * rgb[sector][2]));
  }
};

}  // namespace

std::vector<engine::Prefab> BrushTemplates() {
  auto dot = SoftDot();
  auto star = engine::Texture::Load("fx/star_white");
  auto heart = engine::Texture::Load("paint/heart_white");
  auto ring = engine::Texture::Load("paint/ring");
  std::vector<engine::Prefab> brushes;
  // 0: a round brush; its size is the brush's scale (the core and a soft edge).
  brushes.push_back([dot](GameObject* parent) {
    GameObject* b = Emitter(parent, "Brush_Round", Dabs(dot, 3.2f, 60, 40, 0));
    Emitter(b, "Edge", Dabs(dot, {1.6f, 2.4f}, 40, 40, 0.9f));
    return b;
  });
  // 1: sparkles: stars of the colour with small dots between them.
  brushes.push_back([star, dot](GameObject* parent) {
    ParticleSettings s = Dabs(star, {0.22f, 0.42f}, 7, 6, 0.12f);
    s.startRotation = {0, 360};
    GameObject* b = Emitter(parent, "Brush_Sparkles", s);
    Emitter(b, "Dust", Dabs(dot, {0.05f, 0.1f}, 18, 20, 0.25f));
    return b;
  });
  // 2: spray: a fine mist round the finger, thicker at its middle.
  brushes.push_back([dot](GameObject* parent) {
    GameObject* b = Emitter(parent, "Brush_Spray", Dabs(dot, {0.03f, 0.07f}, 0, 260, 0.32f));
    Emitter(b, "Core", Dabs(dot, {0.04f, 0.08f}, 0, 160, 0.14f));
    return b;
  });
  // 3: rainbow: its own colours, round the wheel.
  brushes.push_back([dot](GameObject* parent) {
    GameObject* b = Emitter(parent, "Brush_Rainbow", Dabs(dot, 0.26f, 60, 40, 0));
    b->AddComponent<RainbowCycle>();
    return b;
  });
  // 4: hearts stamped along the stroke, tilted this way and that.
  brushes.push_back([heart](GameObject* parent) {
    ParticleSettings s = Dabs(heart, {0.28f, 0.44f}, 3.5f, 3, 0.05f);
    s.startRotation = {-25, 25};
    s.colorOverLifetime = engine::Gradient::Constant(engine::Color::White());
    return Emitter(parent, "Brush_Hearts", s);
  });
  // 5: bubbles of every size, a little see-through.
  brushes.push_back([ring](GameObject* parent) {
    ParticleSettings s = Dabs(ring, {0.16f, 0.46f}, 4.5f, 4, 0.18f);
    s.colorOverLifetime = engine::Gradient{{{0, engine::Color(1, 1, 1, 0.9f)}, {1, engine::Color(1, 1, 1, 0.9f)}}};
    return Emitter(parent, "Brush_Bubbles", s);
  });
  return brushes;
}

}  // namespace cloudhop
