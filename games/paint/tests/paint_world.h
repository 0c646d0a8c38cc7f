#pragma once
// The scene "PaintGame" in the kit's test world, with a headless renderer so
// the brushes really paint into the painting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "games/paint/paint_mini_game_script.h"
#include "games/paint/paint_scene.h"
#include "platform/input/testing.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {

struct PaintWorld : MinigameWorld {
  engine::Renderer& renderer =
      e.AddSystem<engine::Renderer>(engine::WindowSettings{.width = 540, .height = 960, .headless = true});
  PaintMiniGameScript* game = nullptr;
  int interstitials = 0;

  // Keeps the preferences in a file from now on (a restart opens it again).
  void UseFile(const std::filesystem::path& file) {
    engine::Prefs::Use(nullptr);
    world.prefs = engine::PrefsStore::Open(file);
    engine::Prefs::Use(world.prefs.get());
  }
  void Open(bool hintSeen = true) {
    minigame::Shell().showInterstitial = [this] { ++interstitials; };
    engine::Prefs::SetInt(kPaintHintKey, hintSeen ? 1 : 0);
    minigame::RegisterRow(e, kPaintRow);
    e.LoadFirstScene(std::string(kPaintRow.scene));
    game = PaintMiniGameScript::Instance();
    Frames(2);
  }
  // The gallery has glided in; a page's thumbnail is tapped and the page opens.
  bool OpenPage(int index) {
    Seconds(2.2f);
    if (!TapObject("Page" + std::to_string(index))) return false;
    return Until([&] { return game->painting; }, 1);
  }
  // A screen point at fractions (from the bottom-left) of the painting on screen.
  engine::Vec2 OnPainting(float u, float v) {
    const engine::Rect r = kit::ScreenRect(e.Find("PaintArea"));
    return {r.x + u * r.width, r.y + v * r.height};
  }
  void Stroke(engine::Vec2 from, engine::Vec2 to, float seconds = 0.5f) {
    engine::testing::Drag(e, from, to, seconds, 0, frame);
    Frames(2);
  }
  // Across the middle of the picture, left to right.
  void StrokeAcross(float v = 0.5f) { Stroke(OnPainting(0.1f, v), OnPainting(0.9f, v)); }
  bool PickColour(int i) { return TapObject("Colour" + std::to_string(i)); }
  bool BackToGallery() {
    if (!TapObject("Gallery")) return false;
    return Until([&] { return !game->painting && !game->goingLevelSelector && Object("PaintSelector"); }, 2);
  }
  int Brushes() const { return game->target ? game->target->transform().childCount() : -1; }
};

// How many of the pixels along row y (from the top) are within a few steps of `c`.
inline int CountNear(const engine::Pixels& p, int y, engine::Color c) {
  int n = 0;
  for (int x = 0; x < p.width; ++x) {
    const uint32_t px = p.At(x, y);
    const int r = int(px >> 24), g = int((px >> 16) & 0xFF), b = int((px >> 8) & 0xFF);
    if (std::abs(r - int(c.r * 255)) < 24 && std::abs(g - int(c.g * 255)) < 24 && std::abs(b - int(c.b * 255)) < 24)
      ++n;
  }
  return n;
}

}  // namespace cloudhop::testing
