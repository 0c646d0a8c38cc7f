/*
 * Runs lookup, text loading, folder listing and root choice against real files in a temporary
 * folder. SetUp builds the tree and makes it the root, so a test asks for names and compares the
 * answers with paths under root_. The root and the memory of names already warned about are shared
 * by the whole process, so setting the root in SetUp is also what gives the tests that count
 * warnings a fresh start.
 */
#include "platform/resources/resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Extensions = std::vector<std::string_view>;

// An assets folder with a file outside it, as the build tree lays it out.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X's in place, so the pattern has to be a mutable string.
    std::string pattern = (fs::temp_directory_path() / "cloudhop-resources-XXXXXX").string();
    top_ = mkdtemp(pattern.data());
    root_ = top_ / "assets";
    // Lies one level above root_, so "../secret" leads to a file that exists, and not finding it
    // proves the refusal rather than its absence.
    Write(top_ / "secret.txt", "outside");
    // A hex escape swallows any hex digits that follow it; "key" can come straight after \xBF
    // because k is not one.
    Write(root_ / "Texts.csv", "\xEF\xBB\xBFkey,en\nhello,Hello\n");
    Write(root_ / "PC_Levels.txt", "levels as text");
    Write(root_ / "PC_Levels.json", "{}");
    Write(root_ / "Only.json", "[1]");
    Write(root_ / "Empty.txt", "");
    // A mark that is not at the start is ordinary content and has to survive.
    Write(root_ / "BomInside.txt", "x\xEF\xBB\xBFy");
    Write(root_ / "Picture.png", "png");
    // Starts with two dots but is not a ".." segment, so it must still be found.
    Write(root_ / "..hidden.txt", "dots in a name");
    Write(root_ / "Songs" / "twinkle.tsv", "C4\t1\n");
    // A folder that looks like a text file: Find has to pass over it and go on to Dir.csv.
    fs::create_directories(root_ / "Dir.txt");
    Write(root_ / "Dir.csv", "a file beside a folder of the same name");
    // The odd ones test the listing: cat exists with two extensions but is one name, cat.small.png
    // loses just its last extension, and ".png" is a bare stem without an extension, so it is not
    // listed.
    for (const char* card : {"cat.png", "cat.jpg", "dog.png", "Bear.png", "\xC3\xA9l\xC3\xA9phant.png", "a10.png",
                             "a2.png", "cat.small.png", "jpgonly.jpg", "notes.txt", ".png"}) {
      Write(root_ / "PC_Cards" / card, "card");
    }
    fs::create_directories(root_ / "PC_Cards" / "hidden.png");
    Write(root_ / "WoodenBlocks" / "Shapes" / "square.png", "s");
    // One level further down, so listing Shapes must not show it.
    Write(root_ / "WoodenBlocks" / "Shapes" / "deeper" / "inner.png", "i");
    Resources::SetRoot(root_);
  }
  void TearDown() override {
    // Drops the root before its folder goes, so later code in this process does not look in a
    // deleted tree.
    Resources::SetRoot({});
    std::error_code ec;
    fs::remove_all(top_, ec);
  }
  // Creates the parent folders itself, so calls may come in any order; the temporary stream closes
  // at the end of the statement, so the bytes are on file when Write returns.
  static void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  fs::path top_;
  fs::path root_;
};

TEST_F(ResourcesTest, FindTakesTheFirstExtensionThatExists) {
  struct Case {
    const char* name;
    Extensions extensions;
    std::optional<const char*> want;
  };
  // The "pc_levels" case expects a file system that tells upper from lower case.
  const std::vector<Case> cases = {
      {"PC_Levels", {".txt", ".json"}, "PC_Levels.txt"},
      {"PC_Levels", {".json", ".txt"}, "PC_Levels.json"},
      {"Only", {".txt", ".json"}, "Only.json"},
      {"PC_Cards/cat", {".png"}, "PC_Cards/cat.png"},
      {"PC_Cards/cat", {".jpg", ".png"}, "PC_Cards/cat.jpg"},
      {"WoodenBlocks/Shapes/square", {".png"}, "WoodenBlocks/Shapes/square.png"},
      {"Dir", {".txt", ".csv"}, "Dir.csv"},
      {"..hidden", {".txt"}, "..hidden.txt"},
      {"PC_Cards", {""}, std::nullopt},
      {"PC_Cards/cow", {".png"}, std::nullopt},
      {"pc_levels", {".txt"}, std::nullopt},
      {"Picture", {".txt"}, std::nullopt},
  };
  for (const Case& c : cases) {
    // front() needs at least one extension in each case.
    SCOPED_TRACE(c.name + std::string(" ") + std::string(c.extensions.front()));
    std::optional<fs::path> found = Resources::Find(c.name, c.extensions);
    // ASSERT rather than EXPECT, because the dereference below is valid just when both sides
    // agree.
    ASSERT_EQ(found.has_value(), c.want.has_value());
    if (c.want) {
      EXPECT_EQ(*found, root_ / *c.want);
    }
  }
}

TEST_F(ResourcesTest, LoadTextReadsTextExtensionsInOrderWithoutTheMark) {
  struct Case {
    const char* name;
    std::optional<std::string> want;
  };
  const std::vector<Case> cases = {
      {"Texts", "key,en\nhello,Hello\n"},
      {"PC_Levels", "levels as text"},
      {"Only", "[1]"},
      {"Songs/twinkle", "C4\t1\n"},
      {"Empty", ""},
      {"BomInside", "x\xEF\xBB\xBFy"},
      {"Picture", std::nullopt},
      {"Missing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Resources::LoadText(c.name), c.want);
  }
}

TEST_F(ResourcesTest, ListFolderGivesSortedNamesOfDirectFiles) {
  // Byte order puts "B" before "a", "a10" before "a2" since '1' is less than '2', and the accented
  // name last since its first byte is 0xC3.
  const std::vector<std::string> cards = {
      "PC_Cards/Bear",
      "PC_Cards/a10",
      "PC_Cards/a2",
      "PC_Cards/cat",
      "PC_Cards/cat.small",
      "PC_Cards/dog",
      "PC_Cards/\xC3\xA9l\xC3\xA9phant",
  };
  std::vector<std::string> cardsAndJpg = cards;
  // Index 6 lies between dog and the accented name. cat.jpg adds no entry, as cat is already
  // listed.
  cardsAndJpg.insert(cardsAndJpg.begin() + 6, "PC_Cards/jpgonly");
  struct Case {
    const char* folder;
    Extensions extensions;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"PC_Cards", {".png"}, cards},
      {"PC_Cards/", {".png"}, cards},
      {"PC_Cards", {".png", ".jpg"}, cardsAndJpg},
      {"WoodenBlocks/Shapes/", {".png"}, {"WoodenBlocks/Shapes/square"}},
      {"Songs", {".txt"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::vector<std::string> names = Resources::ListFolder(c.folder, c.extensions);
    EXPECT_EQ(names, c.want);
    // Listed names must work as lookup names with the same extensions.
    for (const std::string& name : names) EXPECT_TRUE(Resources::Find(name, c.extensions)) << name;
  }
}

TEST_F(ResourcesTest, MissingFolderListsNothingWithOneWarning) {
  LogCapture log;
  EXPECT_TRUE(Resources::ListFolder("FindInImage_Levels", {".txt"}).empty());
  EXPECT_TRUE(Resources::ListFolder("FindInImage_Levels/", {".txt"}).empty());
  EXPECT_TRUE(Resources::ListFolder("Texts", {".txt"}).empty()) << "a file is not a folder";
  // Three calls but two names: the trailing slash does not make a new one.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(log.ContainsPart("\"FindInImage_Levels\""));
  EXPECT_TRUE(log.ContainsPart(root_.string()));
}

TEST_F(ResourcesTest, NamesThatLeaveTheRootAreRefused) {
  // Names are refused by their form, not by where they lead: "PC_Cards/.." stays inside the root,
  // and the last one is the absolute path of an existing asset.
  const std::vector<std::string> names = {
      "../secret", "PC_Cards/../../secret", "..", "PC_Cards/..", "/etc/hostname", (root_ / "PC_Levels").string(),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A new capture for each name, so the count of 1 covers the three calls below together.
    LogCapture log;
    EXPECT_FALSE(Resources::Find(name, {".txt", ""}));
    EXPECT_FALSE(Resources::LoadText(name));
    EXPECT_TRUE(Resources::ListFolder(name, {".txt"}).empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsPart("refused")) << "warned of something else";
  }
}

TEST_F(ResourcesTest, EachMissingNameIsWarnedOncePerRoot) {
  LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Resources::Find("PC_Cards/cow", {".png"}));
  // Find and LoadText share the memory of warned names, so this adds no second warning.
  EXPECT_FALSE(Resources::LoadText("PC_Cards/cow"));
  EXPECT_TRUE(Resources::LoadText("Texts"));
  ASSERT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log.lines()[0].text, "missing resource \"PC_Cards/cow\" (looked in " + root_.string() + ")");

  EXPECT_FALSE(Resources::LoadText("PC_Cards/horse"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);

  // A new root forgets the old warnings, so the cow is reported again, now with top_ in the text.
  Resources::SetRoot(top_);
  EXPECT_FALSE(Resources::Find("PC_Cards/cow", {".png"}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_TRUE(log.Contains("missing resource \"PC_Cards/cow\" (looked in " + top_.string() + ")"));
}

TEST_F(ResourcesTest, DefaultRootComesFromTheEnvironment) {
  const char* old = getenv("CLOUDHOP_ASSET_DIR");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("CLOUDHOP_ASSET_DIR", root_.c_str(), 1);
  Resources::SetRoot({});
  EXPECT_EQ(Resources::Root(), root_);
  EXPECT_TRUE(Resources::LoadText("Texts"));

  unsetenv("CLOUDHOP_ASSET_DIR");
  Resources::SetRoot({});
  fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
  // Which of the two it is depends on whether an assets folder exists beside the executable's own
  // folder.
  EXPECT_TRUE(Resources::Root() == exeDir.parent_path() / "assets" || Resources::Root() == exeDir / "assets")
      << Resources::Root();
  if (saved) setenv("CLOUDHOP_ASSET_DIR", saved->c_str(), 1);
}

TEST_F(ResourcesTest, RootBesideTheExecutableFollowsItsLayout) {
  struct Case {
    const char* what;
    std::vector<const char*> folders;  // under top_
    const char* exeDir;
    const char* expected;
  };
  const Case cases[] = {
      {"installed prefix", {"usr/bin", "usr/share/cloudhop"}, "usr/bin", "usr/share/cloudhop"},
      {"build tree", {"build/app", "build/assets"}, "build/app", "build/assets"},
      {"installed wins over a stray assets folder",
       {"opt/bin", "opt/share/cloudhop", "opt/assets"},
       "opt/bin",
       "opt/share/cloudhop"},
      {"another game's share folder is not ours", {"local/bin", "local/share/other"}, "local/bin", "local/bin/assets"},
      {"nothing found: beside the executable", {"empty/lonely"}, "empty/lonely", "empty/lonely/assets"},
  };
  // The cases share top_, so each has its own prefix. The last one sits two levels deep because
  // top_/assets exists and would be found from a folder directly under top_.
  for (const Case& c : cases) {
    for (const char* folder : c.folders) fs::create_directories(top_ / folder);
    EXPECT_EQ(Resources::RootBeside(top_ / c.exeDir), top_ / c.expected) << c.what;
  }
}

}  // namespace
}  // namespace engine
