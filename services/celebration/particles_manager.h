#pragma once
// Round-complete stars and shines, and bursts placed at a point from two
// pools that grow on demand (an effect is reused once it has played out).
// The last manager created is Instance().
#include <vector>

#include "platform/anim/particle_system.h"
#include "platform/core/engine.h"

namespace cloudhop {

struct ParticlesManagerSettings {
  engine::Handle<engine::ParticleSystem> _roundCompleteStarsPS;
  engine::Handle<engine::ParticleSystem> _roundCompleteShinesPS;
  engine::Prefab burstTemplate;  // each copy holds a particle effect
  engine::Prefab secondaryBurstTemplate;
};

class ParticlesManager : public engine::Behaviour, public ParticlesManagerSettings {
 public:
  ParticlesManager() = default;
  explicit ParticlesManager(ParticlesManagerSettings settings) : ParticlesManagerSettings(std::move(settings)) {}

  static ParticlesManager* Instance();

  void EmitRoundCompleteStars();
  void EmitRoundCompleteShines();
  void StopRoundCompleteStars();
  void StopRoundCompleteShines();
  // `position` is a world point (screen pixels under an overlay canvas).
  void EmitBurstAt(engine::Vec3 position);
  void EmitSecondaryBurstAt(engine::Vec3 position);

  const std::vector<engine::Handle<engine::ParticleSystem>>& burstPool() const { return _burstPool; }
  const std::vector<engine::Handle<engine::ParticleSystem>>& secondaryBurstPool() const { return _secondaryBurstPool; }

 protected:
  void Awake() override;

 private:
  void EmitFrom(std::vector<engine::Handle<engine::ParticleSystem>>& pool, const engine::Prefab& own,
                engine::Vec3 position);

  std::vector<engine::Handle<engine::ParticleSystem>> _burstPool;
  std::vector<engine::Handle<engine::ParticleSystem>> _secondaryBurstPool;
};

}  // namespace cloudhop
