/*
 * Keeps one texture as a picture that can be painted into and hands the painting to the current
 * renderer. Clear falls back to editing pixels on the CPU when no working renderer exists, while
 * Draw warns and drops its commands.
 */
#include "platform/render/render_target.h"

#include <cassert>

#include "platform/core/log.h"

namespace engine {

RenderTarget::RenderTarget(int width, int height, Color clear)
    : texture_(Texture::CreateTarget(width, height, clear, "render target")) {}

void RenderTarget::Clear(Color color) {
  Renderer* r = Renderer::Current();
  if (r && r->ok()) {
    r->DrawToTarget(*texture_, {}, color);
    return;
  }
  // Fills the picture byte by byte. Adding 0.5 before the cast rounds to nearest, so 0.5 becomes
  // 128.
  Pixels px = texture_->ReadPixels();
  const uint8_t rgba[4] = {uint8_t(Clamp01(color.r) * 255 + 0.5f), uint8_t(Clamp01(color.g) * 255 + 0.5f),
                           uint8_t(Clamp01(color.b) * 255 + 0.5f), uint8_t(Clamp01(color.a) * 255 + 0.5f)};
  for (size_t i = 0; i < px.rgba.size(); ++i) px.rgba[i] = rgba[i % 4];
  texture_->Update(px.rgba.data());
}

void RenderTarget::Draw(std::vector<DrawCommand> commands) {
  Renderer* r = Renderer::Current();
  if (!r || !r->ok()) {
    Log::Warning("nothing drawn into a render target: no renderer");
    return;
  }
  r->DrawToTarget(*texture_, std::move(commands), std::nullopt);
}

void RenderTarget::Write(const Pixels& pixels) {
  assert(pixels.width == width() && pixels.height == height() && "a render target keeps its size");
  // Release builds drop the assert, so a picture of another size is ignored here.
  if (pixels.width != width() || pixels.height != height()) return;
  texture_->Update(pixels.rgba.data());
}

}  // namespace engine
