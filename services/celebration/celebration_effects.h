#pragma once
// Particle looks for UI layers: confetti, stars, sparks and shines drawn over
// the canvas they live in. Sizes, speeds and gravity are canvas units (the
// 1080 x 1920 reference), so an effect looks the same on any screen and
// shows where its object is on any canvas: over the screen under an overlay
// canvas, through the main camera under a camera or world canvas (the main
// camera should be the one that canvas draws through).
#include <string>
#include <vector>

#include "platform/anim/particle_system.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace cloudhop {

struct ParticleLook {
  std::vector<std::string> pictures = {"fx/confetti_coral"};  // one effect per picture, the later ones below the first
  int burst = 24;                                             // particles per picture at burstAt (0: none)
  float burstAt = 0;                                          // seconds after the start
  float rate = 0;                                             // particles per second per picture while it runs
  float duration = 1;                                         // seconds of emission
  engine::MinMax lifetime{1.6f, 2.4f};
  engine::MinMax speed{700, 1300};
  engine::MinMax size{36, 64};
  engine::MinMax spin{-540, 540};  // degrees per second
  engine::MinMaxColor color;
  float gravity = 1400;  // canvas units per second², downwards
  engine::EmitterShape shape = engine::EmitterShape::Cone;
  float radius = 40;
  float angle = 35;  // degrees either side of the object's up
  bool fadeOut = true;
  bool fadeIn = false;
  bool shrink = false;
  bool playOnEnable = false;  // plays each time its object is shown, with no PlayWithChildren
};

// A short burst where something was touched or caught: `count` pieces of
// each picture fly out of a small circle, slow down and fade within a second.
// It plays each time its object is shown.
ParticleLook TouchBurst(std::vector<std::string> pictures, int count, engine::MinMaxColor color);

// An effect (with one sub-effect per further picture) under a UI parent,
// drawn over the canvas of sorting order `canvasOrder`. Unless it plays on
// enable, playing the returned root plays them all (PlayWithChildren).
// Under a camera canvas the pictures sort among themselves in the order they
// were shown; over the screen the later ones stay below the first.
engine::ParticleSystem* AddParticles(engine::GameObject* parent, std::string name, const ParticleLook& look,
                                     int canvasOrder);
void PlayWithChildren(engine::ParticleSystem& root);

// Sun stars and white sparks bursting out of a small circle, each time their object is shown.
ParticleLook StarBurst(int count, engine::MinMax speed, engine::MinMax size);
// "Confetti" over `parent` (a full-screen rectangle): two poppers at its
// bottom corners that throw confetti of every colour up and inwards each
// time it is shown. Built hidden.
engine::GameObject* ConfettiPoppers(engine::GameObject* parent, int canvasOrder);

// Keeps an effect drawn for the canvas above it, as that canvas scales or
// the effect moves to another: its draw space and sorting (over the canvas of
// order `canvasOrder`, `rank` below its first picture) and its gravity in
// canvas units per second².
class CanvasParticles : public engine::Behaviour {
 public:
  CanvasParticles(int canvasOrder, int rank, float unitsPerSecond2)
      : canvasOrder(canvasOrder), rank(rank), unitsPerSecond2(unitsPerSecond2) {}
  int canvasOrder;
  int rank;
  float unitsPerSecond2;

 protected:
  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();
};

// A picture that spins slowly and shows as much as another picture does
// (a glow behind a celebration picture).
class GlowBehind : public engine::Behaviour {
 public:
  GlowBehind(engine::Handle<engine::Image> follow, float degreesPerSecond, float alphaScale)
      : follow_(std::move(follow)), degreesPerSecond_(degreesPerSecond), alphaScale_(alphaScale) {}

 protected:
  void LateUpdate() override;

 private:
  engine::Handle<engine::Image> follow_;
  float degreesPerSecond_, alphaScale_;
};

}  // namespace cloudhop
