/*
 * Emits, moves and draws particles. Each LateUpdate passes its time to Advance, which ages the
 * live particles, emits what falls due within the step, and only then moves the clock and the
 * remembered emitter placement forward. Bursts, the time rate and the distance rate all go through
 * EmitAt, which works out where the emitter was and how old the particle already is, and then
 * EmitOne, which Emit calls directly. The fractions left over by the two rates carry over to the
 * next step. AppendDraw turns whatever is alive into one mesh.
 */
#include "platform/anim/particle_system.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// A looping system with no duration would repeat its bursts without end within a frame.
constexpr float kShortestCycle = 0.01f;

// Square root of the area factor, so an uneven scale gives its geometric mean: 4 by 1 scales a
// square by 2.
float ScaleOf(const Affine2& m) { return std::sqrt(std::abs(m.a * m.d - m.b * m.c)); }

float RotationOf(const Affine2& m) { return std::atan2(m.c, m.a) * kRad2Deg; }

// Only the position is interpolated; rotation and scale are those of the end of the step, even at
// t = 0.
Affine2 Between(const Affine2& from, const Affine2& to, float t) {
  Affine2 m = to;
  m.tx = Lerp(from.tx, to.tx, t);
  m.ty = Lerp(from.ty, to.ty, t);
  return m;
}

// 0 is +y and 90 is +x, so a positive angle leans towards positive x.
Vec2 Direction(float degreesFromUp) { return {std::sin(degreesFromUp * kDeg2Rad), std::cos(degreesFromUp * kDeg2Rad)}; }

}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings particleSettings) : settings(std::move(particleSettings)) {}

// ---- lifecycle ----

void ParticleSystem::Awake() { EnsureSeeded(); }

void ParticleSystem::EnsureSeeded() {
  // Seeds once: a later change of settings.randomSeed has no effect. Emit and Advance call this
  // too, so neither depends on Awake having run.
  if (seeded_) return;
  seeded_ = true;
  Engine& engine = gameObject().engine();
  random_.Seed(settings.randomSeed ? settings.randomSeed : EffectsSystem::For(engine).NextSeed(engine));
}

void ParticleSystem::OnEnable() {
  system_ = &EffectsSystem::For(gameObject().engine());
  system_->Add(this);
  if (settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  if (system_) system_->Remove(this);
  system_ = nullptr;
  // Besides dropping the particles this resets playing_, without which the Play in OnEnable would
  // return early.
  Stop(true);
}

void ParticleSystem::LateUpdate() {
  // Still runs after Stop or a lone Emit, as long as particles live.
  if (!isAlive()) return;
  const TimeState& time = gameObject().engine().time();
  Advance(settings.unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

// ---- control ----

void ParticleSystem::Play() {
  // A system that does not loop counts as playing until its last particle dies, so Play does
  // nothing during that tail. After Stop it restarts the clock and leaves surviving particles in
  // place.
  if (playing_) return;
  playing_ = emitting_ = fresh_ = true;
  time_ = 0;
  rateCarry_ = distanceCarry_ = 0;
  // Makes the first step start at the emitter's current placement, so a move made before Play
  // leaves no trail.
  hasLastEmitter_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  EnsureSeeded();
  Affine2 m = EmitterMatrix();
  // Age 0: these particles start exactly at the current placement, and neither the clock nor the
  // carries change.
  for (int i = 0; i < count; ++i) EmitOne(m, 0, Gravity(m));
}

// ---- simulation ----

Affine2 ParticleSystem::EmitterMatrix() const {
  const Transform& t = transform();
  if (settings.scaleWithTransform) return t.localToWorld();
  return Affine2::TRS(t.position(), t.rotation(), Vec3::One());
}

Vec2 ParticleSystem::Gravity(const Affine2& emitter) const {
  Vec2 world{0, -kParticleGravity * settings.gravityModifier};
  if (settings.simulationSpace == SimulationSpace::World) return world;
  // Local particles are drawn through the emitter's matrix, so world down is converted into its
  // space. Under a scale of 2 the local pull is half as large, and looks right once drawn.
  return emitter.Inverse().ApplyVector(world);
}

void ParticleSystem::Advance(float seconds) {
  EnsureSeeded();
  seconds = std::max(seconds, 0.0f);
  const Affine2 now = EmitterMatrix();
  if (!hasLastEmitter_) lastEmitter_ = now;
  hasLastEmitter_ = true;
  // Must come before emission: EmitOne already gives new particles their age within this step, and
  // they would otherwise be aged twice. It also frees places under maxParticles.
  AgeParticles(seconds, Gravity(now));
  if (emitting_) EmitOverStep({lastEmitter_, now, time_, seconds});
  time_ += seconds;
  fresh_ = false;
  lastEmitter_ = now;
  if (emitting_ && !settings.looping && time_ >= settings.startDelay + settings.duration) emitting_ = false;
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::AgeParticles(float seconds, Vec2 gravity) {
  for (Particle& p : particles_) {
    p.age += seconds;
    // Exact under constant gravity, so the arc does not depend on the frame rate.
    p.position += p.velocity * seconds + gravity * (0.5f * seconds * seconds);
    // After the position, which needs the velocity from the start of the step.
    p.velocity += gravity * seconds;
    p.rotation += p.angularVelocity * seconds;
  }
  // Leaves only particles with age below lifetime, so BuildMesh evaluates its curves below 1.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

bool ParticleSystem::Active(double when) const {
  double into = when - settings.startDelay;
  // The end is exclusive: with delay 1 and duration 5, 1 is active and 6 is not.
  return into >= 0 && (settings.looping || into < settings.duration);
}

void ParticleSystem::EmitOverStep(const Emitter& step) {
  // Bursts come first and so get the free places under maxParticles before the streams.
  EmitBursts(step);
  EmitRate(step);
  EmitDistance(step);
}

// Each particle is born at the moment within the step when it is due, so
// steady streams do not clump into frames, whatever the frame rate.
void ParticleSystem::EmitRate(const Emitter& step) {
  const float rate = settings.rateOverTime;
  if (rate <= 0) return;
  double begin = std::max(step.start, static_cast<double>(settings.startDelay));
  double end = step.start + step.seconds;
  if (!settings.looping) end = std::min(end, static_cast<double>(settings.startDelay + settings.duration));
  if (end <= begin) return;
  const double carry = rateCarry_;
  // With rate 10, carry 0.5 and a step of 0.1 s, total is 1.5: one particle is born 0.05 s in, and
  // 0.5 is carried on.
  const double total = carry + rate * (end - begin);
  const int due = static_cast<int>(std::floor(total));
  for (int k = 1; k <= due; ++k) EmitAt(step, begin + (k - carry) / rate, -1);
  // Particles refused for lack of room are still subtracted, so they are not made up later.
  rateCarry_ = total - due;
}

void ParticleSystem::EmitDistance(const Emitter& step) {
  const float perUnit = settings.rateOverDistance;
  if (perUnit <= 0) return;
  const float moved = Vec2::Distance({step.from.tx, step.from.ty}, {step.to.tx, step.to.ty});
  if (moved <= 0 || !Active(step.start + step.seconds)) return;
  const double carry = distanceCarry_;
  const double total = carry + static_cast<double>(perUnit) * moved;
  const int due = static_cast<int>(std::floor(total));
  for (int k = 1; k <= due; ++k) {
    // With 2 per unit, carry 0.5 and 1 unit moved, the two particles sit at 0.25 and 0.75 of the
    // path.
    float along = static_cast<float>((k - carry) / (static_cast<double>(perUnit) * moved));
    EmitAt(step, step.start + along * step.seconds, along);
  }
  distanceCarry_ = total - due;
}

void ParticleSystem::EmitBursts(const Emitter& step) {
  if (settings.bursts.empty()) return;
  const double begin = step.start, end = step.start + step.seconds;
  const double cycle = std::max(settings.duration, kShortestCycle);
  // The start of a step belongs to the step before, so a burst on the boundary fires once. Only
  // the first step after Play includes its start, for bursts at time 0.
  auto crossed = [&](double t) { return (fresh_ ? t >= begin : t > begin) && t <= end; };
  // Starting a cycle early is harmless, since crossed rejects bursts that are already past.
  double first = settings.looping ? std::max(0.0, std::floor((begin - settings.startDelay) / cycle) - 1) : 0;
  for (double k = first; settings.startDelay + k * cycle <= end; k += 1) {
    for (const ParticleBurst& burst : settings.bursts) {
      for (int c = 0; c < std::max(burst.cycles, 1); ++c) {
        double offset = burst.time + c * static_cast<double>(burst.interval);
        // Repeats do not run into the next cycle: time 0.5, interval 0.25 and 4 cycles in a
        // duration of 1 give bursts at 0.5 and 0.75 only.
        if (offset >= cycle && offset > 0) break;
        double when = settings.startDelay + k * cycle + offset;
        if (!crossed(when)) continue;
        for (int i = 0; i < burst.count; ++i) EmitAt(step, when, -1);
      }
    }
    if (!settings.looping) break;
  }
}

// `along` (0..1) places the particle on the emitter's path; below 0 it is
// taken from `when`.
void ParticleSystem::EmitAt(const Emitter& step, double when, float along) {
  const double end = step.start + step.seconds;
  // A step of no length has no path to divide, so the end placement is used.
  if (along < 0) along = step.seconds > 0 ? static_cast<float>((when - step.start) / step.seconds) : 1;
  const Affine2 emitter = Between(step.from, step.to, std::clamp(along, 0.0f, 1.0f));
  EmitOne(emitter, static_cast<float>(std::max(end - when, 0.0)), Gravity(step.to));
}

void ParticleSystem::EmitOne(const Affine2& emitter, float age, Vec2 gravity) {
  if (particleCount() >= settings.maxParticles) return;
  Vec2 offset, direction;
  switch (settings.shape) {
    case EmitterShape::Point:
      direction = Direction(random_.Range(0.0f, 360.0f));
      break;
    case EmitterShape::Circle:
      offset = random_.InsideUnitCircle() * settings.radius;
      // Too close to the centre there is no usable outward direction, so a random one is taken; a
      // radius of 0 always ends here.
      direction = offset.SqrLength() > 1e-12f ? offset.Normalized() : Direction(random_.Range(0.0f, 360.0f));
      break;
    case EmitterShape::Cone: {
      float across = random_.Range(-1.0f, 1.0f);
      offset = {across * settings.radius, 0};
      // The tilt follows the place on the segment, so the cone fans out evenly: with angle 25, a
      // particle halfway to the edge leans 12.5 degrees.
      float tilt = settings.radius > 0 ? across * settings.angle : random_.Range(-settings.angle, settings.angle);
      direction = Direction(tilt);
      break;
    }
  }
  Particle p;
  // The lower limit keeps BuildMesh from dividing by zero.
  p.lifetime = std::max(settings.startLifetime.Pick(random_), 1e-4f);
  // Born and already dead within one long step.
  if (age >= p.lifetime) return;
  // The order of these picks decides which random number each value gets; changing it changes
  // every seeded effect.
  float speed = settings.startSpeed.Pick(random_);
  p.size = settings.startSize.Pick(random_);
  p.rotation = settings.startRotation.Pick(random_);
  p.angularVelocity = settings.angularVelocity.Pick(random_);
  p.color = settings.startColor.Pick(random_);
  // World particles take on the emitter's placement at birth; local ones get it in BuildMesh on
  // every draw.
  if (settings.simulationSpace == SimulationSpace::World) {
    p.position = emitter.Apply(Vec3(offset)).xy();
    p.velocity = emitter.ApplyVector(direction * speed);
    p.size *= ScaleOf(emitter);
    p.rotation += RotationOf(emitter);
  } else {
    p.position = offset;
    p.velocity = direction * speed;
  }
  p.age = age;
  // Same motion as in AgeParticles, run over the time since birth.
  p.position += p.velocity * age + gravity * (0.5f * age * age);
  p.velocity += gravity * age;
  p.rotation += p.angularVelocity * age;
  particles_.push_back(p);
}

// ---- drawing ----

void ParticleSystem::BuildMesh(EffectMesh& mesh) const {
  const bool local = settings.simulationSpace == SimulationSpace::Local;
  const Affine2 toDraw = local ? EmitterMatrix() : Affine2{};
  const float scale = local ? ScaleOf(toDraw) : 1;
  const float turn = local ? RotationOf(toDraw) : 0;
  mesh.vertices.reserve(mesh.vertices.size() + 4 * particles_.size());
  mesh.indices.reserve(mesh.indices.size() + 6 * particles_.size());
  for (const Particle& p : particles_) {
    float t = p.age / p.lifetime;
    Color color = p.color;
    if (settings.colorOverLifetime) color = color * settings.colorOverLifetime->Evaluate(t);
    float size = p.size * scale * (settings.sizeOverLifetime ? settings.sizeOverLifetime->Evaluate(t) : 1);
    Vec2 center = local ? toDraw.Apply(Vec3(p.position)).xy() : p.position;
    mesh.AddQuad(center, size, p.rotation + turn, color);
  }
}

void ParticleSystem::AppendDraw(const Projection& projection, std::vector<DrawCommand>& out) {
  if (particles_.empty()) return;
  // BuildMesh appends, so last frame's squares have to go first.
  mesh_.Clear();
  BuildMesh(mesh_);
  out.push_back(
      ToDrawCommand(mesh_, projection, settings.texture, EffectSortKey(settings.drawSpace, settings.sorting)));
}

}  // namespace engine
