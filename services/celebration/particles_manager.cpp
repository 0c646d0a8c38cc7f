/*
 * Restarts particle effects it holds handles to, and places bursts taken from two pools. Both
 * burst calls go through EmitFrom(), which takes the first idle effect of the pool it is given and
 * builds a copy only when none is idle. Copies stay in their pool after playing, ready for a later
 * burst.
 */
#include "services/celebration/particles_manager.h"

#include "platform/core/log.h"
#include "services/behaviours/singleton.h"

namespace cloudhop {
namespace {

void Restart(engine::ParticleSystem* ps, const char* missing) {
  if (!ps) {
    engine::Log::Warning(missing);
    return;
  }
  // Clearing first drops particles left from the previous run, so a repeated call starts from
  // nothing.
  ps->Clear();
  ps->Play();
}

}  // namespace

ParticlesManager* ParticlesManager::Instance() { return LastCreated<ParticlesManager>::Get(); }

void ParticlesManager::Awake() { LastCreated<ParticlesManager>::Set(this); }

void ParticlesManager::EmitRoundCompleteStars() {
  Restart(_roundCompleteStarsPS.get(), "roundCompleteStarsPS missing");
}
void ParticlesManager::EmitRoundCompleteShines() {
  Restart(_roundCompleteShinesPS.get(), "roundCompleteShinesPS missing");
}

void ParticlesManager::StopRoundCompleteStars() {
  if (auto* ps = _roundCompleteStarsPS.get()) ps->Stop();
}
void ParticlesManager::StopRoundCompleteShines() {
  if (auto* ps = _roundCompleteShinesPS.get()) ps->Stop();
}

void ParticlesManager::EmitBurstAt(engine::Vec3 position) { EmitFrom(_burstPool, burstTemplate, position); }
void ParticlesManager::EmitSecondaryBurstAt(engine::Vec3 position) {
  EmitFrom(_secondaryBurstPool, secondaryBurstTemplate, position);
}

void ParticlesManager::EmitFrom(std::vector<engine::Handle<engine::ParticleSystem>>& pool, const engine::Prefab& own,
                                engine::Vec3 position) {
  engine::ParticleSystem* effect = nullptr;
  for (const auto& entry : pool) {
    engine::ParticleSystem* ps = entry.get();
    // A handle whose effect is gone gives null and is passed over.
    if (ps && !ps->isPlaying()) {
      effect = ps;
      break;
    }
  }
  if (!effect && burstTemplate && secondaryBurstTemplate) {
    if (engine::GameObject* copy = engine::Instantiate(own, &gameObject())) {
      effect = copy->GetComponentInChildren<engine::ParticleSystem>(true);
      if (effect) pool.emplace_back(effect);
    }
  }
  if (!effect) {
    engine::Log::Warning("ParticleSystem missing");
    return;
  }
  // Moved before it plays, so that no particle starts at the place of the previous burst.
  effect->transform().SetPosition(position);
  effect->Clear();
  effect->Play();
}

}  // namespace cloudhop
