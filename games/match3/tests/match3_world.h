#pragma once
// The real match-3 scene in the kit's test world, with what the tests need to
// read the board and to move a finger on it.
#include <optional>
#include <string>
#include <utility>

#include "games/match3/match3_container.h"
#include "games/match3/match3_moves.h"
#include "games/match3/match3_scene.h"
#include "platform/input/testing.h"
#include "platform/prefs/prefs.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/testing.h"

namespace cloudhop::match3_testing {

using match3::Index;

struct Match3WorldSettings {
  uint64_t seed = 5;
  std::optional<engine::Vec2> screen;
  bool tutorialSeen = true;
  bool playIntro = false;
  int storedLevel = 0;
};

class Match3World : public cloudhop::testing::MinigameWorld {
 public:
  explicit Match3World(uint64_t seed = 5, std::optional<engine::Vec2> screen = std::nullopt)
      : Match3World(Match3WorldSettings{.seed = seed, .screen = screen}) {}
  explicit Match3World(const Match3WorldSettings& settings) {
    if (settings.screen) ui.SetScreenSizeOverride(*settings.screen);
    if (settings.tutorialSeen) engine::Prefs::SetInt(MatchContainer::PP_LeftRight, 1);
    if (settings.storedLevel != 0) engine::Prefs::SetInt(M3_StaticInfo::LevelKey(), settings.storedLevel);
    e.random().Seed(settings.seed);
    options_.playIntro = settings.playIntro;
    e.RegisterScene(std::string(kMatch3Row.scene),
                    [this](engine::Scene&) { BuildMatch3Scene(e, kMatch3Row, options_); });
    e.LoadFirstScene(std::string(kMatch3Row.scene));
    Frames(1);
  }

  MatchContainer& container() { return *e.FindObjectOfType<MatchContainer>(); }
  match3::MatchBoard& board() { return container().board(); }
  EffectPool& pool() { return *e.FindObjectOfType<EffectPool>(); }

  bool Settled() {
    return board().GameStarted() && board().Settled() && board().mState() == match3::MatchBoard::State::On;
  }
  bool Settle(float limit = 20) {
    return Until([&] { return Settled(); }, limit);
  }

  // Where an object shows on the screen (its rectangle's middle, in screen pixels).
  engine::Vec2 OnScreen(engine::GameObject& object) {
    auto c = engine::EnsureRectTransform(object).GetWorldCorners();
    return ScreenPoint((c[0] + c[2]) * 0.5f, object);
  }
  // Where an object's rectangle lies on the screen, through its canvas: bottom-left and top-right corners.
  static std::pair<engine::Vec2, engine::Vec2> ScreenBox(engine::GameObject& object) {
    const engine::Rect r = kit::ScreenRect(&object);
    return {r.Min(), r.Max()};
  }

  // The first swap of neighbours that would make a line, looked up on the rules' board.
  std::optional<std::pair<Index, Index>> FindLine() { return match3::FirstLineSwap(board()); }

  // A finger drags the block at `from` onto the cell `to`.
  void DragCell(Index from, Index to, int finger = 0, float seconds = 0.25f) {
    const engine::Vec2 a = OnScreen(*container().BlockObject(from.row, from.column));
    const engine::Vec2 b = OnScreen(*container().BlockObject(to.row, to.column));
    engine::testing::Drag(e, a, b, seconds, finger, frame);
  }

 private:
  Match3SceneOptions options_;
  static engine::Vec2 ScreenPoint(engine::Vec3 world, engine::GameObject& object) {
    auto* canvas = object.GetComponentInParent<engine::Canvas>();
    return canvas ? canvas->rootCanvas()->WorldToScreen(world) : world.xy();
  }
};

}  // namespace cloudhop::match3_testing
