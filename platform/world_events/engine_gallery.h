#pragma once
// "EngineGallery": a developer scene showing the engine's world pieces on one
// screen: sprites and colliders taking pointer events (drag the piece onto
// its slot), pictures taking touches by their alpha, a picture mask, world
// text riding on balloons between sprites, and a tiled strip.
#include "platform/core/engine.h"

namespace engine {

inline constexpr const char* kEngineGalleryScene = "EngineGallery";

// Registers the scene; it adds the UI, event and physics systems it needs when it loads.
void RegisterEngineGallery(Engine& engine);
// Builds the gallery into the active scene (what the scene's builder does).
void BuildEngineGallery(Engine& engine);

}  // namespace engine
