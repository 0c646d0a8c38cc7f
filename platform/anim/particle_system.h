#pragma once
// Particle effects: bursts and steady streams of small textured squares that
// fly, fall, fade and die.
//
//   auto* stars = object->AddComponent<ParticleSystem>(ParticleSettings{
//       .duration = 1, .looping = false, .startLifetime = {0.6f, 1.0f}, .startSpeed = {2, 4},
//       .startSize = 0.3f, .gravityModifier = 0.5f, .rateOverTime = 0,
//       .bursts = {{.time = 0, .count = 20}}, .shape = EmitterShape::Circle, .radius = 0.2f});
//
// Units: world units, seconds, degrees (screen points instead of world units
// for an effect drawn in screen space). The emitter's axis is its local +y.
// Particles simulate after the frame's updates and tweens (LateUpdate), with
// scaled time unless asked otherwise, and draw through the effects system.
// Random values come from the system's own source, seeded from the engine's
// (see EffectsSystem::NextSeed), so a seeded game plays the same effects.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/anim/curves.h"
#include "platform/anim/effect_mesh.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/render/texture.h"

namespace engine {

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of the system's duration
  int count = 10;
  int cycles = 1;  // repeats of the burst, `interval` apart
  float interval = 0.01f;
};

enum class EmitterShape {
  Point,   // from the centre, in every direction
  Circle,  // from inside a circle of `radius`, away from its centre
  Cone,    // from a segment `radius` either side of the centre, up the axis, spreading by `angle`
};

enum class SimulationSpace {
  Local,  // particles move with the emitter
  World,  // particles stay where they were emitted
};

struct ParticleSettings {
  // The system.
  float duration = 5;  // seconds of emission per cycle
  bool looping = true;
  bool playOnAwake = true;  // plays whenever the object becomes active
  float startDelay = 0;
  int maxParticles = 1000;  // emission pauses while this many live
  bool unscaledTime = false;
  uint64_t randomSeed = 0;  // 0: a fresh seed from the engine's source

  // Each new particle.
  MinMax startLifetime = 5;    // seconds
  MinMax startSpeed = 5;       // units per second along its direction
  MinMax startSize = 1;        // units across
  MinMax startRotation = 0;    // degrees
  MinMax angularVelocity = 0;  // degrees per second
  MinMaxColor startColor;

  // Forces and space.
  float gravityModifier = 0;  // times 9.81 units/s² down, in world space
  SimulationSpace simulationSpace = SimulationSpace::Local;
  // Emission shape, speed and size follow the transform's scale.
  bool scaleWithTransform = true;

  // Emission.
  float rateOverTime = 10;     // particles per second
  float rateOverDistance = 0;  // particles per unit the emitter moves
  std::vector<ParticleBurst> bursts;

  // Shape.
  EmitterShape shape = EmitterShape::Cone;
  float radius = 1;
  float angle = 25;  // degrees either side of the axis (cone)

  // Over each particle's lifetime (multiplied with its start values).
  std::optional<Gradient> colorOverLifetime;
  std::optional<FloatCurve> sizeOverLifetime;

  // Drawing.
  std::shared_ptr<Texture> texture;  // nullptr: plain white squares
  EffectSorting sorting;
  EffectSpace drawSpace = EffectSpace::World;
};

struct Particle {
  Vec2 position;  // simulation space
  Vec2 velocity;
  float age = 0, lifetime = 1;
  float size = 1;
  float rotation = 0, angularVelocity = 0;
  Color color;
};

inline constexpr float kParticleGravity = 9.81f;

class ParticleSystem : public Behaviour, public EffectDrawable {
 public:
  explicit ParticleSystem(ParticleSettings particleSettings = {});

  // May be changed at any time; new values apply to particles emitted after.
  ParticleSettings settings;

  // Starts from the beginning; nothing when it is already playing.
  void Play();
  // Ends emission; the live particles play out unless `clear`.
  void Stop(bool clear = false);
  // Removes every live particle.
  void Clear();
  // Emits `count` particles now, playing or not.
  void Emit(int count);

  // From Play until Stop, or for a system that does not loop, until its
  // duration has passed and its last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds since Play.
  double time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // Simulates `seconds` as LateUpdate does (tests, tools, benchmarks).
  void Advance(float seconds);
  // This frame's squares in draw space.
  void BuildMesh(EffectMesh& mesh) const;

  EffectSpace drawSpace() const override { return settings.drawSpace; }
  const GameObject& drawnObject() const override { return gameObject(); }
  void AppendDraw(const Projection& projection, std::vector<DrawCommand>& out) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Emitter {
    Affine2 from, to;  // the emitter's placement at the start and end of the step
    double start = 0;  // system time at the start of the step
    float seconds = 0;
  };

  Affine2 EmitterMatrix() const;
  Vec2 Gravity(const Affine2& emitter) const;
  void AgeParticles(float seconds, Vec2 gravity);
  void EmitOverStep(const Emitter& step);
  void EmitRate(const Emitter& step);
  void EmitDistance(const Emitter& step);
  void EmitBursts(const Emitter& step);
  void EmitAt(const Emitter& step, double when, float along);
  void EmitOne(const Affine2& emitter, float age, Vec2 gravity);
  bool Active(double when) const;
  void EnsureSeeded();

  std::vector<Particle> particles_;
  RandomSource random_;
  bool seeded_ = false;
  bool playing_ = false, emitting_ = false, fresh_ = false;
  double time_ = 0;
  double rateCarry_ = 0, distanceCarry_ = 0;
  Affine2 lastEmitter_;
  bool hasLastEmitter_ = false;
  EffectsSystem* system_ = nullptr;
  EffectMesh mesh_;
};

}  // namespace engine
