#pragma once
// "UiGallery": a developer scene showing every UI feature on one screen.
#include "platform/core/engine.h"

namespace engine {

inline constexpr const char* kUiGalleryScene = "UiGallery";

// Registers the scene; it adds the UI and event systems when it loads.
void RegisterUiGallery(Engine& engine);
// Builds the gallery into the active scene (what the scene's builder does).
void BuildUiGallery(Engine& engine);

}  // namespace engine
