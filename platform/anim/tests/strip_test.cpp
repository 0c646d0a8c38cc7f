/*
 * Follows effect geometry from meshes to pixels. Lines and trails lay down a pair of vertices for
 * each point, Projection and ToDrawCommand turn mesh positions into pixel coordinates, and
 * EffectsSystem hands out draw commands for a camera or for the screen. The last tests send the
 * same effects through a headless renderer and read single pixels back, inside and just outside
 * each shape; they skip themselves when no such renderer can be made.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/particle_system.h"
#include "platform/anim/tests/anim_test_util.h"
#include "platform/anim/trail_renderer.h"
#include "platform/render/render.h"

namespace engine {
namespace {
using testing::Frames;

// Distance between the two vertices made for strip point `i`: the width there.
float WidthAt(const EffectMesh& mesh, int i) {
  return Vec2::Distance(mesh.vertices[static_cast<size_t>(2 * i)].position,
                        mesh.vertices[static_cast<size_t>(2 * i + 1)].position);
}

TEST(Strip, LineGeometryHasTheGivenWidthAcrossItsDirection) {
  struct Case {
    const char* what;
    std::vector<Vec3> points;
    float startWidth, endWidth;
    std::vector<float> widths;
  };
  // In the tapering case the corner is halfway along, so its width is halfway between 1 and 3.
  // That width is measured straight across the pair: a corner is not stretched to keep the outer
  // edges parallel.
  const Case cases[] = {
      {"horizontal", {{0, 0, 0}, {4, 0, 0}}, 0.5f, 0.5f, {0.5f, 0.5f}},
      {"diagonal", {{0, 0, 0}, {3, 4, 0}}, 1, 1, {1, 1}},
      {"tapering through a corner", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 1, 3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Engine e;
    auto* line = e.CreateObject("line")->AddComponent<LineRenderer>(
        LineSettings{.positions = c.points, .startWidth = c.startWidth, .endWidth = c.endWidth});
    EffectMesh mesh;
    line->BuildMesh(mesh);
    ASSERT_EQ(mesh.vertexCount(), static_cast<int>(2 * c.points.size())) << c.what;
    // Every segment joins two neighbouring pairs with two triangles, or six indices. Three points
    // give 6 vertices and 12 indices.
    EXPECT_EQ(mesh.indices.size(), 6 * (c.points.size() - 1)) << c.what;
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(WidthAt(mesh, static_cast<int>(i)), c.widths[i], 1e-4f) << c.what << ", point " << i;
      Vec2 mid = (mesh.vertices[2 * i].position + mesh.vertices[2 * i + 1].position) / 2;
      EXPECT_NEAR(Vec2::Distance(mid, c.points[i].xy()), 0, 1e-4f) << c.what << ": centred on the point";
    }
    // The first pair lies across the first segment.
    Vec2 across = mesh.vertices[0].position - mesh.vertices[1].position;
    // A zero dot product means that the pair is perpendicular to the segment. Only the first pair
    // is compared, since the pair at a corner belongs to two directions.
    Vec2 along = c.points[1].xy() - c.points[0].xy();
    EXPECT_NEAR(Vec2::Dot(across, along), 0, 1e-4f) << c.what;
  }
}

TEST(Strip, LocalLineFollowsItsObjectAndShortListsDrawNothing) {
  Engine e;
  GameObject* o = e.CreateObject("line");
  o->transform().SetPosition({10, 0, 0});
  o->transform().SetRotation(90);
  auto* line = o->AddComponent<LineRenderer>(LineSettings{.useWorldSpace = false});
  EffectMesh mesh;
  // Setting the index just past the end of the list adds a point, which is how this line grows
  // from nothing to two points.
  line->SetPosition(0, {0, 0, 0});
  line->BuildMesh(mesh);
  EXPECT_TRUE(mesh.empty()) << "one point is no line";
  line->SetPosition(1, {2, 0, 0});
  line->BuildMesh(mesh);
  ASSERT_EQ(mesh.vertexCount(), 4);
  // The end point (2, 0) turns to (0, 2) and is then moved by (10, 0), so it lands at (10, 2).
  // Turning after the move would put it elsewhere.
  Vec2 end = (mesh.vertices[2].position + mesh.vertices[3].position) / 2;
  EXPECT_NEAR(end.x, 10, 1e-4f);
  EXPECT_NEAR(end.y, 2, 1e-4f) << "local +x turned 90 degrees is world +y";
}

class TrailTest : public ::testing::Test {
 protected:
  TrailRenderer* Make(TrailSettings s) { return object->AddComponent<TrailRenderer>(std::move(s)); }
  void MoveTo(float x) { object->transform().SetPosition({x, 0, 0}); }
  // The object is made from the engine, so the engine has to be declared first. Most trail tests
  // call Advance themselves instead of stepping the engine, which lets them choose the age of each
  // point exactly.
  Engine engine;
  GameObject* object = engine.CreateObject("blade");
};

TEST_F(TrailTest, PointsExpireAfterTheTrailTime) {
  auto* trail = Make({.time = 0.25f, .minVertexDistance = 0.1f});
  for (int i = 1; i <= 6; ++i) {
    MoveTo(static_cast<float>(i));
    trail->Advance(0.1f);
  }
  ASSERT_EQ(trail->positionCount(), 3) << "points 0.0, 0.1 and 0.2 s old remain; 0.3 s is past 0.25";
  // Points are kept oldest first. After the sixth step those laid at x = 4, 5 and 6 are 0.2, 0.1
  // and 0 s old, so the front one is at 4.
  EXPECT_FLOAT_EQ(trail->points().front().position.x, 4);
  // The settings are read while the trail runs, so this change acts from the next Advance. Old
  // points still age and expire, but the object's place no longer adds new ones.
  trail->settings.emitting = false;
  trail->Advance(0.3f);
  EXPECT_EQ(trail->positionCount(), 0) << "with emitting off the trail runs out";
  EffectMesh mesh;
  trail->BuildMesh(mesh);
  EXPECT_TRUE(mesh.empty());
}

TEST_F(TrailTest, StandingStillAddsNoPointsAndClearForgetsThem) {
  auto* trail = Make({.time = 10, .minVertexDistance = 0.5f});
  // The distance is measured from the last point laid, not from the last frame. From 0, the places
  // 0.2 and 0.4 are too near and 0.6 is far enough; from 0.6, 0.7 is too near and 1.3 is far
  // enough. Comparing frames instead would miss the slow move to 0.6.
  for (float x : {0.0f, 0.2f, 0.4f, 0.6f, 0.7f, 1.3f}) {
    MoveTo(x);
    trail->Advance(0.02f);
  }
  EXPECT_EQ(trail->positionCount(), 3) << "new points at 0, 0.6 and 1.3 only";
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailTest, WidthAndColourFadeWithAge) {
  // A minimum distance of 0 lets every Advance lay a point, so the ages follow directly from the
  // steps.
  TrailSettings s{.time = 1, .startWidth = 2, .endWidth = 0, .minVertexDistance = 0};
  auto* trail = Make(s);
  MoveTo(0);
  trail->Advance(0);
  MoveTo(1);
  trail->Advance(0.5f);
  MoveTo(2);
  trail->Advance(0.25f);  // points aged 0.75 and 0.25, and the head at the object
  EffectMesh mesh;
  trail->BuildMesh(mesh);
  ASSERT_EQ(mesh.vertexCount(), 6);
  // Width runs from 2 at age 0 to 0 at age 1: ages 0.75, 0.25 and 0 give 0.5, 1.5 and 2. The
  // default alpha falls in the same way, from 1 at the head to 0.25 at the oldest point. Pairs are
  // ordered from the oldest, so vertex 4 belongs to the head.
  EXPECT_NEAR(WidthAt(mesh, 0), 0.5f, 1e-4f);
  EXPECT_NEAR(WidthAt(mesh, 1), 1.5f, 1e-4f);
  EXPECT_NEAR(WidthAt(mesh, 2), 2, 1e-4f);
  EXPECT_NEAR(mesh.vertices[0].color.a, 0.25f, 1e-4f) << "the default colour fades out with age";
  EXPECT_NEAR(mesh.vertices[4].color.a, 1, 1e-4f);
}

TEST_F(TrailTest, ReappearingObjectStartsAFreshTrail) {
  auto* trail = Make({.minVertexDistance = 0});
  for (float x : {0.0f, 1.0f, 2.0f}) {
    MoveTo(x);
    engine.Step(0.02f);
  }
  ASSERT_GT(trail->positionCount(), 1);
  // No frame runs between hiding, moving and showing, so the old points must be dropped by the
  // change of activity itself. If they were kept, the strip would join x = 2 to x = 50.
  object->SetActive(false);
  MoveTo(50);
  object->SetActive(true);
  engine.Step(0.02f);
  EXPECT_EQ(trail->positionCount(), 1) << "no streak across the jump";
}

TEST(Projection, WorldAndScreenPointsLandOnTheRightPixels) {
  Projection world{.space = EffectSpace::World, .view = {{0, 0}, 5, {540, 960}}};
  Vec2 p = world.ToPixels({1, 1});  // 96 px a unit, centre (270, 480), y down
  EXPECT_FLOAT_EQ(p.x, 270 + 96);
  EXPECT_FLOAT_EQ(p.y, 480 - 96);
  // Screen space ignores the camera's centre and zoom and takes only the picture height from the
  // view. Screen points count upwards from the bottom, so y becomes 960 - 200 = 760.
  Projection screen{.space = EffectSpace::Screen, .view = {{0, 0}, 5, {540, 960}}};
  Vec2 s = screen.ToPixels({100, 200});
  EXPECT_FLOAT_EQ(s.x, 100);
  EXPECT_FLOAT_EQ(s.y, 760);

  EffectMesh mesh;
  mesh.AddQuad({1, 1}, 1, 0, Color::White());
  DrawCommand c = ToDrawCommand(mesh, world, nullptr, 42);
  ASSERT_EQ(c.vertices.size(), 4u);
  // The quad is one unit wide, so its corner is half a unit, 48 px, from the centre. Pixel y grows
  // downwards, so the bottom edge has the larger y.
  EXPECT_FLOAT_EQ(c.vertices[0].position.x, 270 + 96 - 48) << "bottom-left corner";
  EXPECT_FLOAT_EQ(c.vertices[0].position.y, 480 - 96 + 48);
  EXPECT_EQ(c.vertices[0].uv, Vec2(0, 1)) << "the texture's bottom row";
  EXPECT_EQ(c.sortKey, 42);
}

TEST(Projection, SortKeysPlaceEffectsWithSpritesOrOverTheirCanvas) {
  EXPECT_EQ(EffectSortKey(EffectSpace::World, {.layer = 1, .order = 2}), WorldSortKey(1, 2));
  int64_t screen = EffectSortKey(EffectSpace::Screen, {.layer = 3, .order = 0});
  // Even an element with an order of about a million on canvas 3 stays beneath that canvas's
  // effects, and these stay beneath the very first element of canvas 4. Order then sorts effects
  // within the same layer.
  EXPECT_GT(screen, UiSortKey(3, 1 << 20)) << "over the canvas's elements";
  EXPECT_LT(screen, UiSortKey(4, 0)) << "beneath the next canvas";
  EXPECT_LT(EffectSortKey(EffectSpace::Screen, {.layer = 3, .order = -1}), screen);
}

TEST(Quad, TurnsAboutItsCentre) {
  EffectMesh mesh;
  mesh.AddQuad({0, 0}, 2, 90, Color::White());
  // The corner starts at (-1, -1), and a quarter turn maps (x, y) to (-y, x), giving (1, -1). The
  // two triangles share the diagonal from vertex 0 to vertex 2.
  EXPECT_NEAR(mesh.vertices[0].position.x, 1, 1e-5f) << "bottom-left turned a quarter anticlockwise";
  EXPECT_NEAR(mesh.vertices[0].position.y, -1, 1e-5f);
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST(EffectsSystem, CamerasSeeTheWorldEffectsOnTheirLayersScreenEffectsGoApart) {
  Engine engine;  // no renderer: the camera sees the 1080 x 1920 reference, 192 px a unit
  GameObject* cam = engine.CreateObject("Main Camera");
  auto* camera = cam->AddComponent<Camera>();
  camera->cullingMask = ~(1u << 5);
  ParticleSettings s{
      .randomSeed = 1, .startSpeed = 0, .rateOverTime = 0, .bursts = {{.count = 1}}, .shape = EmitterShape::Point};
  GameObject* seen = engine.CreateObject("seen");
  seen->transform().SetPosition({1, 0, 0});
  seen->AddComponent<ParticleSystem>(s);
  GameObject* hidden = engine.CreateObject("hidden");
  hidden->SetLayer(5);
  hidden->AddComponent<ParticleSystem>(s);
  ParticleSettings onScreen = s;
  onScreen.drawSpace = EffectSpace::Screen;
  engine.CreateObject("ui")->AddComponent<ParticleSystem>(onScreen);
  // The bursts fire during this step; before it there would be no particles to draw.
  engine.Step(0.02f);

  EffectsSystem& effects = EffectsSystem::For(engine);
  std::vector<DrawCommand> world, screen;
  effects.AppendWorld(*camera, world);
  effects.AppendScreen({1080, 1920}, screen);
  // The screen effect sits on a layer this camera can see, so a count of 1 also shows that screen
  // effects are kept out of the world list.
  ASSERT_EQ(world.size(), 1u) << "the layer-5 effect is culled";
  ASSERT_EQ(screen.size(), 1u);
  // Vertices 0 and 2 are opposite corners, so their midpoint is the centre of the quad, one unit
  // or 192 px right of the middle of the picture.
  Vec2 center = (world[0].vertices[0].position + world[0].vertices[2].position) / 2;
  EXPECT_NEAR(center.x, 540 + 192, 1e-3f);
  EXPECT_NEAR(center.y, 960, 1e-3f);
  EXPECT_GE(screen[0].sortKey, kUiSortBase);
}

// One still particle: a unit square of `color` at the emitter.
ParticleSettings OneSquare(Color color, float lifetime) {
  return {.randomSeed = 3,
          .startLifetime = lifetime,
          .startSpeed = 0,
          .startSize = 1,
          .startColor = color,
          .rateOverTime = 0,
          .bursts = {{.count = 1}},
          .shape = EmitterShape::Point};
}

// A line half a unit wide.
LineSettings Bar(Vec2 from, Vec2 to, Color color) {
  return {.positions = {Vec3(from, 0), Vec3(to, 0)},
          .startWidth = 0.5f,
          .endWidth = 0.5f,
          .startColor = color,
          .endColor = color};
}

// The effects reach the screen through the real renderer.
TEST(EffectsDrawing, ParticlesAndLinesShowWhereTheyAre) {
  Engine engine;
  Renderer& renderer = engine.AddSystem<Renderer>(WindowSettings{.width = 540, .height = 960, .headless = true});
  // A machine that cannot create a headless renderer skips the test rather than failing it.
  if (!renderer.ok()) GTEST_SKIP() << "no headless renderer here: " << renderer.error();
  GameObject* cam = engine.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>()->backgroundColor = Color::Black();

  engine.CreateObject("fx")->AddComponent<ParticleSystem>(OneSquare(Color(1, 1, 1, 1), 5));
  engine.CreateObject("line")->AddComponent<LineRenderer>(Bar({-2, -3}, {2, -3}, Color(1, 0, 0, 1)));
  engine.Step(1.0f / 60);
  engine.Step(1.0f / 60);
  Pixels frame = renderer.CaptureLastFrame();
  ASSERT_FALSE(frame.empty());
  // The shift drops the lowest byte and leaves red, green and blue. The square reaches from x =
  // 222 to 318, so the sample at 330 falls on the black background. The line is centred on y = 480
  // + 3 * 96 = 768 and ends 24 px below, short of the sample at 798.
  EXPECT_EQ(frame.At(270, 480) >> 8, 0xFFFFFFu) << "the particle: a white unit square at the centre";
  EXPECT_EQ(frame.At(270 + 60, 480) >> 8, 0u) << "no wider than 48 px each side";
  EXPECT_EQ(frame.At(270, 480 + 288) >> 8, 0xFF0000u) << "the line three units down";
  EXPECT_EQ(frame.At(270, 480 + 288 + 30) >> 8, 0u) << "24 px either side of it";
}

// A brush of particles, a trail and a line paints into a 1024 x 1024 picture
// through its own camera (painting), and only there.
TEST(EffectsDrawing, RenderTargetCamerasDrawTheEffectsTheySee) {
  Engine engine;
  Renderer& renderer = engine.AddSystem<Renderer>(WindowSettings{.width = 540, .height = 960, .headless = true});
  if (!renderer.ok()) GTEST_SKIP() << "no headless renderer here: " << renderer.error();
  constexpr int kBrushLayer = 8;
  GameObject* mainCam = engine.CreateObject("Main Camera");
  mainCam->SetTag("MainCamera");
  auto* screenCamera = mainCam->AddComponent<Camera>();
  screenCamera->backgroundColor = Color::Black();
  // The two masks are exact opposites, so each object is seen by one of the cameras and never by
  // both.
  screenCamera->cullingMask = ~(1u << kBrushLayer);
  // The target starts white and its camera never clears it, so white pixels are those that no
  // effect has touched.
  auto painting = std::make_shared<RenderTarget>(1024, 1024, Color::White());
  auto* brushCamera = engine.CreateObject("Brush Camera")->AddComponent<Camera>();
  brushCamera->targetTexture = painting;
  brushCamera->clearFlags = Camera::Clear::Nothing;  // strokes pile up
  brushCamera->cullingMask = 1u << kBrushLayer;

  GameObject* brush = engine.CreateObject("brush");
  brush->SetLayer(kBrushLayer);
  ParticleSettings dab = OneSquare(Color(1, 0, 0, 1), 0.1f);
  // Without this the burst would come again with each new cycle, and the final check might find
  // fresh paint instead of paint that stayed.
  dab.looping = false;
  brush->AddComponent<ParticleSystem>(dab);
  GameObject* stroke = engine.CreateObject("stroke");
  stroke->SetLayer(kBrushLayer);
  stroke->AddComponent<LineRenderer>(Bar({-3, 3}, {3, 3}, Color(0, 0, 1, 1)));
  engine.Step(1.0f / 60);
  engine.Step(1.0f / 60);
  // 1024 px over 10 units: 102.4 px per unit, the centre at (512, 512).
  Pixels picture = painting->ReadPixels();
  ASSERT_EQ(picture.width, 1024);
  EXPECT_EQ(picture.At(512, 512) >> 8, 0xFF0000u) << "the burst's particle in the painting";
  // Half a unit is 51.2 px, so the sample 80 px from the centre is outside the square.
  EXPECT_EQ(picture.At(512 + 80, 512) >> 8, 0xFFFFFFu) << "half a unit wide, no more";
  // Three units are about 307 px, subtracted because y grows downwards.
  EXPECT_EQ(picture.At(512, 512 - 307) >> 8, 0x0000FFu) << "the line three units up";
  Pixels frame = renderer.CaptureLastFrame();
  EXPECT_EQ(frame.At(270, 480) >> 8, 0u) << "the screen's camera does not see the brush layer";

  // The particle lives 0.1 s and is gone after this step. Red at the centre therefore comes from
  // earlier frames, and a camera that cleared its target would have turned it white again.
  engine.Step(0.2f);  // the particle has died; what it painted stays
  EXPECT_EQ(painting->ReadPixels().At(512, 512) >> 8, 0xFF0000u);
}

}  // namespace
}  // namespace engine
