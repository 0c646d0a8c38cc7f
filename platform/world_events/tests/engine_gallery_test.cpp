// The engine gallery, played through real input on a headless screen.
#include "platform/world_events/engine_gallery.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/testing.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace engine {
namespace {

// Reference pixels (y down, like the gallery's layout) to engine screen points at 540 x 960.
Vec2 At(float x, float y) { return {x / 2, (1920 - y) / 2}; }

TEST(EngineGallery, PiecesWorkThroughRealInput) {
  Engine engine;
  auto& renderer = engine.AddSystem<Renderer>(WindowSettings{.width = 540, .height = 960, .headless = true});
  ASSERT_TRUE(renderer.ok()) << renderer.error();
  engine.AddSystem<InputSystem>();
  RegisterEngineGallery(engine);
  engine.LoadFirstScene(kEngineGalleryScene);
  for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);

  for (SpriteRenderer* s : engine.FindObjectsOfType<SpriteRenderer>()) EXPECT_FALSE(s->texture->isPlaceholder());
  GameObject* slot = engine.Find("Slot");
  ASSERT_NE(slot, nullptr);
  const Color before = slot->GetComponent<SpriteRenderer>()->color;
  // The piece sits at world (-1.3, 2.6), the slot at (1.3, 2.6): 192 reference pixels a unit.
  testing::Drag(engine, At(540 - 1.3f * 192, 470), At(540 + 1.3f * 192, 470), 0.5f);
  EXPECT_NEAR(engine.Find("Piece")->transform().position().x, 1.3f, 0.05f) << "the piece followed the finger";
  EXPECT_FALSE(slot->GetComponent<SpriteRenderer>()->color == before) << "the slot took the drop";

  Text* count = engine.Find("GalleryCanvas/Count")->GetComponent<Text>();
  testing::Tap(engine, At(270, 920));  // the ring's hole
  testing::Tap(engine, At(150, 920));  // the ring itself
  EXPECT_EQ(count->text, "taps through the hole: 1");
}

}  // namespace
}  // namespace engine
