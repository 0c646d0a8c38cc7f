// A run of the game killed with SIGKILL at a random moment while a child
// paints pages and goes back to the gallery leaves, every time, a store that
// opens as it is (nothing moved aside) and holds for each page either nothing
// or a picture that decodes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "games/paint/paint_mini_game_script.h"
#include "games/paint/paint_scene.h"
#include "games/paint/pp_rules.h"
#include "platform/core/log.h"
#include "platform/input/testing.h"
#include "platform/prefs/prefs.h"
#include "services/minigame/testing.h"

namespace cloudhop::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 100;
constexpr int kPages = 4;

// The scene opened once, in memory; every run is a child forked from it (no
// renderer, no thread: the child carries on from the same frame).
struct OpenScene : MinigameWorld {
  PaintMiniGameScript* game = nullptr;
  OpenScene() {
    engine::Prefs::SetInt(kPaintHintKey, 1);
    minigame::RegisterRow(e, kPaintRow);
    e.LoadFirstScene(std::string(kPaintRow.scene));
    game = PaintMiniGameScript::Instance();
    Frames(2);
  }
};

// The child: keeps its pictures in the file and paints page after page for
// ever, telling the parent on `ready` once it has the file and again after
// each page it leaves (its picture kept). The strokes' paint is laid into the painting directly (there is no renderer),
// a band of a colour of the palette, so every store differs from the one before.
[[noreturn]] void PaintForEver(OpenScene& w, const fs::path& file, int ready, uint64_t seed) {
  auto store = engine::PrefsStore::Open(file);
  engine::Prefs::Use(store.get());
  w.e.random().Seed(seed);
  const char byte = 1;
  if (write(ready, &byte, 1) != 1) _exit(3);
  for (int k = 0;; ++k) {
    w.game->LoadLevel(k % kPages);
    w.Frames(1);
    engine::testing::Drag(w.e, {300, 1200}, {800, 1200}, 0.1f, 0, w.frame);
    const engine::Color c = paint::Palette()[static_cast<size_t>(w.e.random().Range(0, 14))];
    engine::Pixels band = w.game->RTexture->ReadPixels();
    for (int y = 100 * (k % 8); y < 100 * (k % 8) + 100; ++y)
      for (int x = 0; x < band.width; ++x) {
        uint8_t* px = &band.rgba[(size_t(y) * size_t(band.width) + size_t(x)) * 4];
        px[0] = uint8_t(c.r * 255), px[1] = uint8_t(c.g * 255), px[2] = uint8_t(c.b * 255);
      }
    w.game->RTexture->Write(band);
    if (k % 3 == 2)
      w.PressBack();
    else
      w.game->PaintSelectorButtonClicked();
    w.Until([&] { return !w.game->goingLevelSelector && !w.game->painting; }, 2);
    if (write(ready, &byte, 1) != 1) _exit(3);
  }
}

TEST(PaintKill, ARunKilledAtAnyMomentLeavesEveryStoredPictureDecodable) {
  const fs::path dir = fs::temp_directory_path() / ("paint_kill_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.db";
  engine::Log::SetEcho(false);
  OpenScene scene;
  ASSERT_NE(scene.game, nullptr);
  engine::RandomSource random(29);
  int stored = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      PaintForEver(scene, file, pipeEnds[1], uint64_t(run) + 1);
    }
    close(pipeEnds[1]);
    // However slow the machine, the kill comes after one to three pages were
    // left, at a random moment of the next one.
    char byte = 0;
    bool up = read(pipeEnds[0], &byte, 1) == 1;
    for (int left = random.Range(1, 4); up && left > 0; --left) up = read(pipeEnds[0], &byte, 1) == 1;
    if (up) std::this_thread::sleep_for(std::chrono::milliseconds(random.Range(0, 120)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeEnds[0]);
    ASSERT_TRUE(up) << "the child never opened the game";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

    auto store = engine::PrefsStore::Open(file);
    for (const auto& entry : fs::directory_iterator(dir))
      ASSERT_EQ(entry.path().filename().string().rfind("prefs.db", 0), 0u) << "moved aside: " << entry.path();
    ASSERT_TRUE(fs::exists(file)) << "the store was moved aside";
    for (int page = 0; page < kPages; ++page) {
      const std::string picture = store->GetString(paint::PictureKey(page));
      if (picture.empty()) continue;
      ++stored;
      ASSERT_TRUE(paint::HoldsPicture(picture)) << "page " << page;
    }
  }
  engine::Log::SetEcho(true);
  EXPECT_GT(stored, kRuns) << "the kills came before the pictures were kept";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cloudhop::testing
