/*
 * Checks a store of pictures grouped by kind, and the component that swaps an object's picture for
 * the atlas one of the same name. Most tests build atlases in memory from named sprites, pair each
 * with a kind, hand them to a database component and compare the names that come back by index,
 * list or random draw. The last test reads real PNG files from a temporary folder instead.
 */
#include "services/behaviours/sprite_atlas.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/resources/resources.h"
#include "services/behaviours/tests/behaviours_test_util.h"

namespace cloudhop {
namespace {

using testing::NamedSprite;

// Keeps the sprites in the order given, so a sorted list in a test must come from the code under
// test.
std::shared_ptr<SpriteAtlas> Atlas(std::string name, std::vector<std::string> spriteNames) {
  std::vector<Sprite> sprites;
  for (auto& n : spriteNames) sprites.push_back(NamedSprite(n));
  return std::make_shared<SpriteAtlas>(std::move(name), std::move(sprites));
}

std::vector<std::string> Names(const std::vector<Sprite>& sprites) {
  std::vector<std::string> names;
  for (const Sprite& s : sprites) names.push_back(s.name);
  return names;
}

class AtlasDatabase : public ::testing::Test {
 protected:
  // The echo setting is global and these tests provoke warnings on purpose, so it's switched off
  // for each test and back on in the destructor.
  AtlasDatabase() { engine::Log::SetEcho(false); }
  ~AtlasDatabase() override { engine::Log::SetEcho(true); }

  // The fixture's engine owns the database. The pointer holds until its object is destroyed or the
  // test ends.
  SpriteAtlasDatabase* Make(std::vector<AtlasReference> refs) {
    return e.CreateObject("Atlases")->AddComponent<SpriteAtlasDatabase>(SpriteAtlasDatabaseSettings{std::move(refs)});
  }

  engine::Engine e;
};

TEST_F(AtlasDatabase, KeepsEachKindSortedByNameAndTheLastReferenceWins) {
  SpriteAtlasDatabase* db = Make({{Atlas("old", {"zebra"}), AtlasType::Puzzles},
                                  {Atlas("shapes", {"star", "circle", "Heart", "arrow"}), AtlasType::Shapes_Color},
                                  {Atlas("new", {"pear", "apple"}), AtlasType::Puzzles}});
  EXPECT_EQ(SpriteAtlasDatabase::Instance(), db);
  EXPECT_EQ(Names(db->GetSpriteList(AtlasType::Shapes_Color)),
            (std::vector<std::string>{"Heart", "arrow", "circle", "star"}))
      << "text order: capitals first";
  // The later Puzzles reference replaces the earlier one instead of adding to it: "zebra" is gone
  // and the count is 2, not 3.
  EXPECT_EQ(Names(db->GetSpriteList(AtlasType::Puzzles)), (std::vector<std::string>{"apple", "pear"}));
  EXPECT_EQ(db->GetObjectsCount(AtlasType::Puzzles), 2);
  EXPECT_EQ(db->GetSprite(1, AtlasType::Shapes_Color).name, "arrow");
  // Indexes refer to the sorted order (Heart 0, arrow 1, circle 2, star 3), and the answer follows
  // the request, repeats included.
  EXPECT_EQ(Names(db->GetSpriteList({3, 0, 3}, AtlasType::Shapes_Color)),
            (std::vector<std::string>{"star", "Heart", "star"}));
}

TEST_F(AtlasDatabase, AnswersSafelyWhatItCannotGive) {
  SpriteAtlasDatabase* db = Make({{Atlas("shapes", {"a", "b"}), AtlasType::Shapes_Color}});
  engine::LogCapture log;
  EXPECT_FALSE(db->GetSprite(2, AtlasType::Shapes_Color)) << "past the end";
  EXPECT_FALSE(db->GetSprite(-1, AtlasType::Shapes_Color));
  EXPECT_TRUE(db->GetSpriteList(AtlasType::Domino_Numbers).empty()) << "a kind with no atlas";
  EXPECT_FALSE(db->GetRandomSprite(AtlasType::Domino_Numbers));
  EXPECT_TRUE(db->GetRandomSpriteList(0, AtlasType::Shapes_Color).empty());
  // Five requests but four warnings: one of them is answered silently, so a new or dropped warning
  // in these calls shows up here.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
}

TEST_F(AtlasDatabase, RandomListsHoldDistinctPicturesAndAllWhenTooManyAreAsked) {
  SpriteAtlasDatabase* db = Make({{Atlas("objects", {"a", "b", "c", "d", "e"}), AtlasType::Objects_Default}});
  const std::vector<std::string> sorted = {"a", "b", "c", "d", "e"};
  std::set<std::vector<std::string>> orders;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    // Fixed seeds give the same draws on every run, so a failure can be repeated from its seed.
    e.random().Seed(seed);
    const std::vector<std::string> two = Names(db->GetRandomSpriteList(2, AtlasType::Objects_Default));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0], two[1]) << "drawn without replacement";

    const std::vector<std::string> all = Names(db->GetRandomSpriteList(5, AtlasType::Objects_Default));
    EXPECT_TRUE(std::is_permutation(all.begin(), all.end(), sorted.begin())) << "every picture once, seed " << seed;
    orders.insert(all);

    // Opened anew in each round and after the two requests that can be met, so every oversized
    // request has to log its own warning.
    engine::LogCapture log;
    const std::vector<std::string> more = Names(db->GetRandomSpriteList(9, AtlasType::Objects_Default));
    EXPECT_TRUE(std::is_permutation(more.begin(), more.end(), sorted.begin(), sorted.end()))
        << "asking for 9 of 5 gives the 5";
    EXPECT_TRUE(log.ContainsPart("9 pictures asked"));
  }
  // Five pictures have 120 orders, so 20 shuffles should give about 18 different ones, while an
  // unshuffled list would give 1. Ten is a loose floor.
  EXPECT_GT(orders.size(), 10u) << "the order is random";
}

TEST_F(AtlasDatabase, InstanceIsTheLastCreatedUntilItsObjectGoes) {
  SpriteAtlasDatabase* first = Make({});
  SpriteAtlasDatabase* second = Make({});
  EXPECT_EQ(SpriteAtlasDatabase::Instance(), second);
  e.DestroyImmediate(&second->gameObject());
  EXPECT_EQ(SpriteAtlasDatabase::Instance(), nullptr) << "the slot does not fall back to an older one";
  (void)first;
}

TEST_F(AtlasDatabase, LoadSpriteFromAtlasSwapsThePictureOfTheSameName) {
  auto atlas = Atlas("hd", {"cat", "dog"});
  engine::GameObject* ui = e.CreateObject("UI picture");
  // The texture is named "cards/dog" but the atlas holds "dog", so the folder part must be left
  // out of the match.
  auto* image = ui->AddComponent<engine::Image>(testing::MakeTexture(
      1, 1, [](int, int) { return 0xFFu; }, "cards/dog"));
  ui->AddComponent<LoadSpriteFromAtlas>(LoadSpriteFromAtlasSettings{atlas, AtlasImageType::Image});
  engine::GameObject* world = e.CreateObject("World picture");
  auto* sprite = world->AddComponent<engine::SpriteRenderer>(testing::MakeTexture(
      1, 1, [](int, int) { return 0xFFu; }, "cat"));
  world->AddComponent<LoadSpriteFromAtlas>(LoadSpriteFromAtlasSettings{atlas, AtlasImageType::Sprite});
  e.Step(testing::kFrame);
  EXPECT_EQ(image->texture, atlas->GetSprite("dog")->texture);
  EXPECT_EQ(sprite->texture, atlas->GetSprite("cat")->texture);
}

TEST(SpriteAtlasFolder, TakesEveryPictureOfAResourceFolderByStem) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("cloudhop_atlas_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Shapes");
  for (const char* name : {"square", "circle"}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (root / "Shapes" / (std::string(name) + ".png")).c_str()), 0);
    SDL_FreeSurface(s);
  }
  std::ofstream(root / "Shapes" / "notes.txt") << "not a picture";
  engine::Resources::SetRoot(root);
  const auto atlas = SpriteAtlas::FromFolder("Shapes");
  // "square" was written first and notes.txt lies beside it: the list is sorted, drops the
  // extension and leaves out what isn't a picture.
  EXPECT_EQ(Names(atlas->GetSprites()), (std::vector<std::string>{"circle", "square"}));
  EXPECT_EQ(atlas->GetSprite("circle")->texture->width(), 4);
  // The root is shared by the whole process, so it's moved off the temporary folder before that is
  // deleted.
  engine::Resources::SetRoot({});
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace cloudhop
