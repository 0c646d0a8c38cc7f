#pragma once
// Checks of a scene laid out on the screen shapes the game fills: a tall
// phone, the 9:16 reference and a 4:3 tablet. Windows are half size: a root
// canvas lays out by the screen's shape, so canvas units are those of
// 1080 x 2340, 1080 x 1920 and 1536 x 2048.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/renderer.h"
#include "services/behaviours/scene_kit.h"

namespace cloudhop::testing {

struct ScreenShape {
  const char* name;
  engine::Vec2 window;
  float canvasWidth, canvasHeight;  // in canvas units
};
inline constexpr ScreenShape kScreenShapes[] = {
    {"1080x2340", {540, 1170}, 1080, 2340},
    {"1080x1920", {540, 960}, 1080, 1920},
    {"1536x2048", {768, 1024}, 1440, 1920},
};

// A headless window of the shape's size, so the screen and the camera have its shape.
inline engine::Renderer& AddScreen(engine::Engine& engine, const ScreenShape& shape) {
  return engine.AddSystem<engine::Renderer>(
      engine::WindowSettings{.width = int(shape.window.x), .height = int(shape.window.y), .headless = true});
}

// Screen pixels per canvas unit on this shape.
inline float CanvasScale(const ScreenShape& shape) { return shape.window.x / shape.canvasWidth; }

inline std::string Describe(const engine::Rect& r) {
  return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + "}";
}

// `inner` lies within `outer`, give or take a pixel.
inline ::testing::AssertionResult Inside(const engine::Rect& inner, const engine::Rect& outer) {
  constexpr float kSlack = 1;
  if (inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
      inner.x + inner.width <= outer.x + outer.width + kSlack &&
      inner.y + inner.height <= outer.y + outer.height + kSlack)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Describe(inner) << " is not inside " << Describe(outer);
}

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A background reaches the edges of `area` and shows its picture through a window of the same shape.
inline ::testing::AssertionResult CoversKeepingItsShape(engine::GameObject* background, const engine::Rect& area) {
  if (!background) return ::testing::AssertionFailure() << "no background";
  auto* image = background->GetComponent<engine::Image>();
  if (!image || !image->texture || !image->sourceRect) return ::testing::AssertionFailure() << "no cropped picture";
  const engine::Rect drawn = kit::ScreenRect(background);
  if (!Inside(area, drawn))
    return ::testing::AssertionFailure() << "the picture leaves bare screen: " << Describe(drawn);
  const float shown = float(image->sourceRect->w) / float(image->sourceRect->h);
  const float onScreen = drawn.width / drawn.height;
  if (std::abs(shown / onScreen - 1) > 0.01f)
    return ::testing::AssertionFailure() << "stretched: a window of aspect " << shown << " drawn at " << onScreen;
  return ::testing::AssertionSuccess();
}

// Where a pixel of the background's picture (from its top-left) lands on screen.
inline engine::Vec2 PicturePointOnScreen(engine::GameObject* background, engine::Vec2 pixel) {
  const SDL_Rect window = *background->GetComponent<engine::Image>()->sourceRect;
  const engine::Rect drawn = kit::ScreenRect(background);
  return {drawn.x + (pixel.x - float(window.x)) * drawn.width / float(window.w),
          drawn.y + drawn.height - (pixel.y - float(window.y)) * drawn.height / float(window.h)};
}

// Screen pixels per picture pixel of the background.
inline float PictureScale(engine::GameObject* background) {
  return kit::ScreenRect(background).width / float(background->GetComponent<engine::Image>()->sourceRect->w);
}

}  // namespace cloudhop::testing
