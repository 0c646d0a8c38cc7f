// The effects gallery "EngineEffectsGallery", headless: a brush of particles,
// a trail and a line painting into a 1024 x 1024 picture through its own
// camera; a picture cut into puzzle pieces with their shadows; UI fruits with
// physics bodies falling onto a world floor beside a world ball.
//   engine_effects_shot OUT.png [FRAMES]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/particle_system.h"
#include "platform/anim/trail_renderer.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/render/piece_cut.h"
#include "platform/render/render.h"
#include "platform/ui/canvas_world.h"
#include "platform/ui/ui.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr const char* kScene = "EngineEffectsGallery";
// Splits the scene between two cameras: the painting camera draws this layer alone, the main
// camera everything else.
constexpr int kBrushLayer = 8;
constexpr Vec2 kPaintingSpot{20, 0};  // where the brush paints, away from what the screen shows

Color Hex(uint32_t rgb) { return Color::Hex(rgb); }

// Calls `colour` once per pixel at the pixel's centre, with coordinates from 0 to 1: in a picture
// 128 wide the first u is 0.5 / 128. Rows are stored in order of growing v, four bytes per pixel.
engine::Pixels Draw(int w, int h, const std::function<Color(float, float)>& colour) {
  engine::Pixels p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color c = colour((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
      uint8_t* px = &p.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      // Clamped before the cast, since converting a float outside a byte's range is undefined. The
      // cast truncates, so 0.5 becomes 127.
      px[0] = uint8_t(engine::Clamp01(c.r) * 255), px[1] = uint8_t(engine::Clamp01(c.g) * 255);
      px[2] = uint8_t(engine::Clamp01(c.b) * 255), px[3] = uint8_t(engine::Clamp01(c.a) * 255);
    }
  return p;
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A landscape to cut: sky, sun, two hills (u, v from the top-left).
engine::Pixels Landscape(int side) {
  // Later shapes cover earlier ones, so the order runs from back to front. v grows downwards: `v
  // >` a wavy line fills everything below that crest, and the nearer hill is tested after the
  // farther one.
  return Draw(side, side, [](float u, float v) {
    Color c = Mix(Hex(0x8FD3FF), Hex(0xD8F1FF), v);
    if (std::hypot(u - 0.72f, v - 0.26f) < 0.13f) c = Hex(0xFFD23F);
    if (v > 0.62f + 0.08f * std::sin(u * 7)) c = Hex(0x7CCB5B);
    if (v > 0.8f + 0.05f * std::cos(u * 9 + 1)) c = Hex(0x4FA83D);
    if (std::hypot(u - 0.3f, v - 0.55f) < 0.09f) c = Hex(0xFF6B6B);
    return c;
  });
}

std::shared_ptr<engine::Texture> Disc(Color colour) {
  return engine::Texture::FromPixels(Draw(128, 128, [colour](float u, float v) {
    Color c = colour;
    // The bracket is the distance inside the rim as a fraction of the width; times 128 it is in
    // pixels. Alpha thus rises from 0 at the rim to 1 one pixel inside, which smooths the edge.
    c.a = engine::Clamp01((0.5f - std::hypot(u - 0.5f, v - 0.5f)) * 128);
    return c;
  }));
}

// World size is picture size over `pixelsPerUnit`: 128 pixels at 256 per unit show 0.5 units wide.
// A higher `order` draws in front.
GameObject* Sprite(std::string name, std::shared_ptr<engine::Texture> texture, Vec2 at, float pixelsPerUnit,
                   int order = 0) {
  GameObject* o = engine::CreateObject(std::move(name));
  o->transform().SetPosition(Vec3(at, 0));
  auto* sprite = o->AddComponent<engine::SpriteRenderer>(std::move(texture));
  sprite->pixelsPerUnit = pixelsPerUnit;
  sprite->sortingOrder = order;
  return o;
}

// Walks the brush round a flower-shaped path over the painting.
class BrushPath : public engine::Behaviour {
 protected:
  void Update() override {
    // The angle advances 2.2 radians per second, a full round in about 2.9 s, while sin(3t) swings
    // the radius between 1.7 and 3.5 three times a round, giving three petals.
    float t = engine::Time::time() * 2.2f;
    float r = 2.6f + 0.9f * std::sin(3 * t);
    transform().SetPosition({kPaintingSpot.x + r * std::cos(t), kPaintingSpot.y + r * std::sin(t), 0});
  }
};

void BuildPainting() {
  auto painting = std::make_shared<engine::RenderTarget>(1024, 1024, Hex(0xFFF9F0));
  auto* brushCamera = engine::CreateObject("Brush Camera")->AddComponent<engine::Camera>();
  brushCamera->transform().SetPosition({kPaintingSpot.x, kPaintingSpot.y, -10});
  brushCamera->targetTexture = painting;
  // Nothing is cleared between frames, so each frame's particles and trail add to the strokes
  // already in the picture.
  brushCamera->clearFlags = engine::Camera::Clear::Nothing;
  brushCamera->cullingMask = 1u << kBrushLayer;

  GameObject* brush = engine::CreateObject("Brush");
  brush->SetLayer(kBrushLayer);
  brush->AddComponent<BrushPath>();
  // World space leaves emitted particles where they were born while the brush moves on. The fixed
  // seed keeps their random values the same from run to run.
  brush->AddComponent<engine::ParticleSystem>(
      engine::ParticleSettings{.randomSeed = 11,
                               .startLifetime = {0.2f, 0.4f},
                               .startSpeed = {0.5f, 1.5f},
                               .startSize = {0.15f, 0.35f},
                               .startColor = engine::MinMaxColor(Hex(0xFF6B6B), Hex(0x9B6BFF)),
                               .simulationSpace = engine::SimulationSpace::World,
                               .rateOverTime = 90,
                               .shape = engine::EmitterShape::Point});
  brush->AddComponent<engine::TrailRenderer>(
      engine::TrailSettings{.time = 0.4f,
                            .startWidth = 0.25f,
                            .endWidth = 0.05f,
                            .color = engine::Gradient{{{0, Hex(0x2EC4B6)}, {1, Hex(0x2EC4B6)}}},
                            .minVertexDistance = 0.05f});
  GameObject* stroke = engine::CreateObject("Stroke");
  stroke->SetLayer(kBrushLayer);
  stroke->AddComponent<engine::LineRenderer>(engine::LineSettings{
      .positions = {{kPaintingSpot.x - 4, kPaintingSpot.y - 4, 0}, {kPaintingSpot.x + 4, kPaintingSpot.y + 4, 0}},
      .startWidth = 0.3f,
      .endWidth = 0.05f,
      .startColor = Hex(0xFFD23F),
      .endColor = Hex(0xFF6B6B)});
  // The painting returns to the main view as a sprite: 1024 / 3.6 pixels per unit makes it 3.6
  // units wide.
  Sprite("Painting", painting->texture(), {0, 2.9f}, 1024 / 3.6f);
}

void BuildPuzzle() {
  constexpr int kSize = 3;
  constexpr float kCell = 1.05f, kGap = 0.1f;  // world units
  // A fixed seed gives the same cut each time, as long as the draws below keep their order: right,
  // then top, for each cell.
  engine::RandomSource random(4);
  std::vector<bool> right, top;
  for (int i = 0; i < kSize * kSize; ++i) {
    right.push_back(random.Range(0, 2) == 0);
    top.push_back(random.Range(0, 2) == 0);
  }
  engine::PuzzleCut cut = engine::CutPuzzle(Landscape(1024), kSize, engine::JoinEdges(kSize, right, top));
  // Derived from the cut's own cell width, so a cell measures 1.05 world units whatever the size
  // of the source picture.
  const float ppu = cut.cellWidth / kCell;
  for (const engine::Piece& piece : cut.pieces) {
    // Centres the grid on (0, -0.75) with a pitch of 1.05 + 0.1 = 1.15. Piece (0, 2) lands at
    // (-1.15, 0.4); larger y is higher on the screen.
    Vec2 at{(float(piece.x) - 1) * (kCell + kGap), -0.75f + (float(piece.y) - 1) * (kCell + kGap)};
    if (piece.x == 2 && piece.y == 0) at += Vec2{0.35f, -0.3f};  // one piece lifted off the board
    GameObject* p = Sprite("Piece_" + std::to_string(piece.y * kSize + piece.x + 1),
                           engine::Texture::FromPixels(piece.picture), at, ppu, 2);
    // Piece and shadow share this pivot, so the silhouette matches the picture's outline and only
    // the offset and the lower order set it apart.
    p->GetComponent<engine::SpriteRenderer>()->pivot = piece.cellPivot;
    GameObject* shadow =
        Sprite("Shadow", engine::Texture::FromPixels(piece.silhouette), at + Vec2{0.05f, -0.07f}, ppu, 1);
    auto* s = shadow->GetComponent<engine::SpriteRenderer>();
    s->pivot = piece.cellPivot;
    s->color = Color(0, 0, 0, 0.35f);
  }
}

void BuildFallingFruits() {
  GameObject* floor = Sprite("Floor", engine::Texture::White(), {0, -4.55f}, 1, 0);
  floor->transform().SetLocalScale({5.4f, 0.3f, 1});
  floor->GetComponent<engine::SpriteRenderer>()->color = Hex(0x4FA83D);
  // No Rigidbody2D is added, so the floor is static. The box is in the object's local units and
  // the scale above stretches it to 5.4 by 0.3.
  floor->AddComponent<engine::BoxCollider2D>(Vec2{1, 1});

  // 128 / 0.5 pixels per unit shows the disc 0.5 units wide, matching the collider radius of 0.25.
  GameObject* ball = Sprite("World ball", Disc(Hex(0x9B6BFF)), {-2.0f, -2.6f}, 128 / 0.5f, 3);
  ball->AddComponent<engine::Rigidbody2D>();
  ball->AddComponent<engine::CircleCollider2D>(0.25f);

  GameObject* canvas = engine::CreateUiObject("Canvas", nullptr, engine::Engine::Current());
  canvas->AddComponent<engine::Canvas>();
  const Color colours[] = {Hex(0xFF6B6B), Hex(0xFFD23F), Hex(0x2EC4B6), Hex(0xFF6B6B)};
  for (int i = 0; i < 4; ++i) {
    GameObject* fruit = engine::CreateUiObject("Fruit", canvas, engine::Engine::Current());
    auto& rt = *engine::AsRectTransform(&fruit->transform());
    // With both anchors in one corner, the size delta is the actual size and the anchored position
    // is measured from that corner.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetSizeDelta({96, 96});
    // Neighbours start 170 apart, more than their width of 96, and each 60 higher than the last,
    // so they begin apart and land one after another.
    rt.SetAnchoredPosition({340 + 170 * float(i), 480 + 60 * float(i)});
    fruit->AddComponent<engine::Image>(Disc(colours[i]));
    fruit->AddComponent<engine::Rigidbody2D>();
    // Half of 96, in canvas units like the rest of the fruit; the object space installed in main
    // turns it into world units.
    fruit->AddComponent<engine::CircleCollider2D>(48.0f);
  }
}

void BuildGallery(engine::Scene&) {
  GameObject* cam = engine::CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->backgroundColor = Hex(0xD8F1FF);
  camera->cullingMask = ~(1u << kBrushLayer);
  BuildPainting();
  BuildPuzzle();
  BuildFallingFruits();
}

}  // namespace

// Pictured at the reference size, 1080 x 1920, after `frames` frames.
int main(int argc, char** argv) {
  // atoi yields 0 for text that is not a number, which the `frames < 1` test below then rejects.
  const int frames = argc > 2 ? std::atoi(argv[2]) : 90;
  if (argc < 2 || argc > 3 || frames < 1) {
    std::fprintf(stderr, "usage: engine_effects_shot OUT.png [FRAMES]\n");
    return 2;
  }
  engine::Engine engine;
  auto& renderer = engine.AddSystem<engine::Renderer>(engine::WindowSettings{
      .width = int(engine::kReferenceSize.x), .height = int(engine::kReferenceSize.y), .headless = true});
  if (!renderer.ok()) {
    std::fprintf(stderr, "engine_effects_shot: %s\n", renderer.error().c_str());
    return 1;
  }
  // Installed before the scene loads, so the fruits' bodies are created with the canvas mapping in
  // place.
  engine.AddSystem<engine::PhysicsWorld>().SetObjectSpace(engine::CanvasToWorld);
  engine::UiSystem::Ensure(engine);
  engine::EffectsSystem::For(engine);
  engine.RegisterScene(kScene, BuildGallery);
  engine.LoadFirstScene(kScene);
  // Frames are 1/60 s while physics keeps its own 0.02 s step: the default 90 frames make 1.5 s,
  // or about 75 physics steps.
  for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60.0f);
  return renderer.SaveScreenshot(argv[1]) ? 0 : 1;
}
