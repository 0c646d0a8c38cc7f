/*
 * Supplies what the render tests share: textures made from colours, quads as draw commands, a
 * pixel check and a ready-made scene. A test usually builds a HeadlessScene, checks that its
 * renderer is ok, adds sprites or submits commands, then calls Frame and passes the pixels to
 * ColorNear.
 */
#pragma once
// Small scenes drawn headless, and pixel checks with a tolerance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render.h"

namespace engine::testing {

// The colour is 0xRRGGBB; bits above the low 24 are dropped by the byte casts, and alpha comes
// separately.
inline std::shared_ptr<Texture> SolidTexture(int w, int h, uint32_t rgb, uint8_t alpha = 255) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = uint8_t(rgb >> 16);
    px[i + 1] = uint8_t(rgb >> 8);
    px[i + 2] = uint8_t(rgb);
    px[i + 3] = alpha;
  }
  return Texture::FromRGBA(w, h, px.data());
}

// Left half `left`, right half `right`: shows flips and source windows.
inline std::shared_ptr<Texture> TwoToneTexture(int w, int h, uint32_t left, uint32_t right) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With an odd width the right half gets the extra column: for w = 5, columns 0 and 1 are
      // left and 2 to 4 are right.
      uint32_t c = x < w / 2 ? left : right;
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
    }
  return Texture::FromRGBA(w, h, px.data());
}

// Quads as the UI makes them: corners counter-clockwise, two triangles each.
inline DrawCommand Quads(const std::vector<Rect>& quads, std::shared_ptr<Texture> texture, float alpha = 1) {
  DrawCommand c;
  c.texture = std::move(texture);
  for (const Rect& q : quads) {
    // Indices count from the quad's first vertex, so the second quad has base 4 and uses 4, 5, 6
    // and 4, 6, 7.
    const int base = int(c.vertices.size());
    const Color color(1, 1, 1, alpha);
    c.vertices.push_back({{q.x, q.y}, {0, 0}, color});
    c.vertices.push_back({{q.x, q.y + q.height}, {0, 1}, color});
    c.vertices.push_back({{q.x + q.width, q.y + q.height}, {1, 1}, color});
    c.vertices.push_back({{q.x + q.width, q.y}, {1, 0}, color});
    c.indices.insert(c.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return c;
}

// The colour at (x, y) from the top-left is `rgb` within `tolerance` per channel.
inline ::testing::AssertionResult ColorNear(const Pixels& frame, int x, int y, uint32_t rgb, int tolerance = 3) {
  // A point outside the frame is a failed check, not a read past the pixels.
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") is outside the " << frame.width << "x"
                                         << frame.height << " frame";
  // Pixels hold red in the top byte and alpha in the lowest, so the shift leaves 0xRRGGBB:
  // 0xFF0000FF becomes 0xFF0000. Alpha is not compared.
  uint32_t got = frame.At(x, y) >> 8;
  for (int shift : {16, 8, 0}) {
    int a = int((got >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "#%06X, expected #%06X", got, rgb);
      return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// An engine with a headless renderer and a camera at the origin.
class HeadlessScene {
 public:
  // A renderer that failed to start is not reported here, so tests check renderer->ok() before
  // drawing.
  explicit HeadlessScene(WindowSettings settings = {.width = 540, .height = 960, .headless = true},
                         uint32_t background = 0x204080) {
    renderer = &engine.AddSystem<Renderer>(settings);
    GameObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color::Hex(background);
  }
  // The object belongs to the engine; the returned pointer is for adjusting the sprite while the
  // scene lives.
  SpriteRenderer* AddSprite(std::shared_ptr<Texture> texture, Vec3 position = {}) {
    GameObject* o = engine.CreateObject("sprite");
    o->transform().SetPosition(position);
    return o->AddComponent<SpriteRenderer>(std::move(texture));
  }
  // Advances the engine by one sixtieth of a second before capturing, so changes made since the
  // last call are in the picture.
  Pixels Frame() {
    engine.Step(1.0f / 60.0f);
    return renderer->CaptureLastFrame();
  }

  Engine engine;
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;
};

}  // namespace engine::testing
