// Headless picture of the UI gallery: ui_gallery_shot OUT.png [WIDTHxHEIGHT] [FRAMES] [INPUT_SCRIPT]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/render/render.h"
#include "platform/ui/gallery.h"
#include "platform/ui/ui.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ui_gallery_shot OUT.png [WIDTHxHEIGHT] [FRAMES] [INPUT_SCRIPT]\n");
    return 2;
  }
  int width = 540, height = 960, frames = 10;
  // Both numbers must parse: "720x1280" replaces the default size, while "720" alone ends with
  // status 2.
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "ui_gallery_shot: bad size \"%s\"\n", argv[2]);
    return 2;
  }
  if (argc > 3) frames = std::atoi(argv[3]);

  engine::Engine engine;
  auto& renderer =
      engine.AddSystem<engine::Renderer>(engine::WindowSettings{.width = width, .height = height, .headless = true});
  // A renderer that fails to start gives status 1, as does a failed screenshot; bad arguments and
  // unreadable scripts give 2.
  if (!renderer.ok()) {
    std::fprintf(stderr, "ui_gallery_shot: %s\n", renderer.error().c_str());
    return 1;
  }
  auto& input = engine.AddSystem<engine::InputSystem>();
  if (argc > 4) {
    engine::InputScript::LoadResult script = engine::InputScript::Load(argv[4]);
    if (!script.ok()) {
      std::fprintf(stderr, "%s\n", script.error.c_str());
      return 2;
    }
    // Playback is set up before the first step, so the script covers the run from its first frame.
    input.Play(std::move(script.script));
  }
  engine::RegisterUiGallery(engine);
  engine.LoadFirstScene(engine::kUiGalleryScene);
  // The fixed step ties the picture to the frame count and not to real time: 10 frames are a sixth
  // of a second.
  for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60.0f);
  return renderer.SaveScreenshot(argv[1]) ? 0 : 1;
}
