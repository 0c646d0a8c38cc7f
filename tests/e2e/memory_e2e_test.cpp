// What stays in memory as a child goes from game to game: a game's pictures
// and its tune leave with it, so the menu holds the same pictures after every
// game, however many were played before.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/minigames.h"
#include "app/testing.h"
#include "platform/audio/audio_source.h"
#include "platform/render/picture_atlas.h"
#include "platform/render/texture.h"

namespace cloudhop::testing {
namespace {

// Resident textures by name, with how many of each. Atlas pages are left
// out: the glyph pages are bounded by the font, and the picture pages are
// checked by their own bound below (a menu picture placed again after a game
// may land on a new page while the dead space of the game's is not yet
// repacked). So is the shared 1 x 1 white picture: made when first asked
// for (the menu draws plain colour without it), it lives as long as the process.
std::map<std::string, int> ResidentPictures() {
  std::map<std::string, int> names;
  for (const engine::Texture::Residency& r : engine::Texture::Resident())
    if (r.name != "glyphs" && r.name != "pictures" && r.name != "white") ++names[r.name];
  return names;
}

std::string Difference(const std::map<std::string, int>& now, const std::map<std::string, int>& before) {
  std::ostringstream out;
  std::map<std::string, int> delta = now;
  for (const auto& [name, count] : before) delta[name] -= count;
  for (const auto& [name, count] : delta)
    if (count != 0) out << (count > 0 ? "+" : "") << count << " \"" << name << "\" ";
  return out.str();
}

TEST(MemoryAcrossGames, EachGameTakesItsPicturesAndTuneAwayWithIt) {
  TestGame game({.content = {.jingleSeconds = 0}});
  game.Start(kMainMenuScene);
  game.StepSeconds(1.4f);
  const std::map<std::string, int> menu = ResidentPictures();
  const int menuPages = engine::PictureAtlas::Shared().pageCount();
  ASSERT_GT(menuPages, 0) << "the menu's small pictures are on atlas pages";
  for (const MinigameRow& row : kMinigames) {
    SCOPED_TRACE(std::string(row.scene));
    game.engine().LoadScene(std::string(row.scene));
    ASSERT_TRUE(game.StepUntilScene(row.scene));
    game.StepSeconds(1.0f);
    std::weak_ptr<const engine::AudioClip> tune;
    if (!row.music.empty()) tune = engine::AudioClips::Load(row.music);
    const std::map<std::string, int> inGame = ResidentPictures();
    EXPECT_NE(inGame, menu) << "the game shows pictures of its own";

    game.engine().LoadScene(std::string(kMainMenuScene));
    ASSERT_TRUE(game.StepUntilScene(kMainMenuScene));
    game.StepSeconds(1.4f);
    EXPECT_TRUE(tune.expired()) << "the game's tune stays behind";
    const std::map<std::string, int> now = ResidentPictures();
    EXPECT_EQ(now, menu) << "resident since the first visit to the menu: " << Difference(now, menu);
    EXPECT_LE(engine::PictureAtlas::Shared().pageCount(), 2 * menuPages) << "atlas pages grow game after game";
  }
}

}  // namespace
}  // namespace cloudhop::testing
