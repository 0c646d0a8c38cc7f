/*
 * Checks the preference store against real SQLite files, then the free functions in front of it
 * and the choice of data folder. File-backed tests work in a fresh temporary folder and usually
 * close the store and open it again, since only the second store shows what reached the disk. A
 * shared table of typed cases runs against both file and memory stores. Crash safety is tested by
 * killing a forked child in the middle of a transaction, and damage by building broken files and
 * counting the warnings that opening them logs.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Declare it before the stores that use it: locals are destroyed in reverse order, so the stores
// then close their files before the folder is removed.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "cloudhop-prefs-XXXXXX").string();
    // `mkdtemp` writes the final name over the X characters in place, so it needs the string's own
    // writable buffer.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// non-empty bytes.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The same seed gives the same bytes on each run, so a failing case can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// About the size of a stored painting (Base64 JPEG).
std::string Painting(unsigned seed) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 rng(seed);
  std::string s(300 * 1024, 'A');
  // The alphabet holds 26 + 26 + 10 + 2 = 64 characters, so the index runs from 0 to 63 and cannot
  // reach the terminating NUL.
  for (char& c : s) c = kAlphabet[rng() % 64];
  return s;
}

// `ASSERT_EQ` returns from this function only, so a caller carries on after a failed open.
void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // Companions share the prefix of the file they moved with, so they are filtered out to leave
    // one entry for each database moved aside.
    if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// One way of writing key "k" and what each read must then give. The defaults differ from every
// value written, so a read that fell back to its default cannot pass for a stored value.
struct TypeCase {
  const char* name;
  std::function<void(PrefsStore&)> write;
  int wantInt;             // read with default -7
  std::string wantString;  // read with default "dflt"
  bool wantKey;
};

const std::vector<TypeCase>& TypeCases() {
  static const std::vector<TypeCase> cases = {
      {"missing", [](PrefsStore&) {}, -7, "dflt", false},
      {"int", [](PrefsStore& s) { s.SetInt("k", 42); }, 42, "dflt", true},
      {"zero int", [](PrefsStore& s) { s.SetInt("k", 0); }, 0, "dflt", true},
      {"lowest int", [](PrefsStore& s) { s.SetInt("k", INT_MIN); }, INT_MIN, "dflt", true},
      {"highest int", [](PrefsStore& s) { s.SetInt("k", INT_MAX); }, INT_MAX, "dflt", true},
      {"string", [](PrefsStore& s) { s.SetString("k", "hello"); }, -7, "hello", true},
      {"numeric string", [](PrefsStore& s) { s.SetString("k", "42"); }, -7, "42", true},
      {"empty string", [](PrefsStore& s) { s.SetString("k", ""); }, -7, "", true},
      {"empty view without data", [](PrefsStore& s) { s.SetString("k", std::string_view()); }, -7, "", true},
      {"string with NUL", [](PrefsStore& s) { s.SetString("k", std::string("a\0b", 3)); }, -7, std::string("a\0b", 3),
       true},
      {"painting", [](PrefsStore& s) { s.SetString("k", Painting(1)); }, -7, Painting(1), true},
      {"string then int",
       [](PrefsStore& s) {
         s.SetString("k", "x");
         // A key has a single row, so the second write replaces the type along with the value: the
         // string read now gives "dflt", not "x".
         s.SetInt("k", 5);
       },
       5, "dflt", true},
      {"int then string",
       [](PrefsStore& s) {
         s.SetInt("k", 5);
         s.SetString("k", "x");
       },
       -7, "x", true},
      {"overwritten",
       [](PrefsStore& s) {
         s.SetInt("k", 1);
         s.SetInt("k", 2);
       },
       2, "dflt", true},
      {"deleted",
       [](PrefsStore& s) {
         s.SetInt("k", 5);
         s.DeleteKey("k");
       },
       -7, "dflt", false},
      {"deleted after save",
       [](PrefsStore& s) {
         s.SetInt("k", 5);
         // The save commits the value first, so the delete runs in a transaction of its own. The
         // case before this one does both in a single transaction.
         s.Save();
         s.DeleteKey("k");
       },
       -7, "dflt", false},
      {"delete of another key",
       [](PrefsStore& s) {
         s.SetInt("k", 5);
         // "k2" begins with "k", so a delete that matched by prefix in either direction would be
         // noticed.
         s.DeleteKey("k2");
       },
       5, "dflt", true},
      {"all deleted",
       [](PrefsStore& s) {
         s.SetInt("k", 5);
         s.SetString("other", "o");
         s.DeleteAll();
       },
       -7, "dflt", false},
      {"set after delete all",
       [](PrefsStore& s) {
         s.DeleteAll();
         s.SetInt("k", 8);
       },
       8, "dflt", true},
  };
  return cases;
}

void ExpectReads(PrefsStore& store, const TypeCase& c, const char* when) {
  SCOPED_TRACE(std::string(c.name) + ", " + when);
  EXPECT_EQ(store.GetInt("k", -7), c.wantInt);
  std::string got = store.GetString("k", "dflt");
  EXPECT_EQ(got.size(), c.wantString.size());
  // Compared inside `EXPECT_TRUE` so that a mismatch does not print two 300 KB paintings. The size
  // check above still shows a value cut short, such as 1 byte instead of 3 for the string with a
  // NUL.
  EXPECT_TRUE(got == c.wantString) << "string value differs";
  EXPECT_EQ(store.HasKey("k"), c.wantKey);
}

TEST(PrefsStore, TypedValuesReadAtOnceAndAfterRestart) {
  for (const TypeCase& c : TypeCases()) {
    TempDir dir;
    fs::path file = dir.path() / "prefs.db";
    {
      auto store = PrefsStore::Open(file);
      c.write(*store);
      ExpectReads(*store, c, "before save");
      store->Save();
    }
    // The temporary store lives until the end of this statement, so it stays open during the reads
    // and closes before `dir` is removed.
    ExpectReads(*PrefsStore::Open(file), c, "after reopening");
  }
}

TEST(PrefsStore, InMemoryStoreHasTheSameTypes) {
  for (const TypeCase& c : TypeCases()) {
    auto store = PrefsStore::InMemory();
    c.write(*store);
    ExpectReads(*store, c, "in memory");
    EXPECT_TRUE(store->file().empty());
  }
}

TEST(PrefsStore, UnsavedWritesStayInvisibleToOthersUntilSave) {
  TempDir dir;
  fs::path file = dir.path() / "prefs.db";
  auto writer = PrefsStore::Open(file);
  writer->SetInt("level", 1);
  writer->Save();
  writer->SetInt("level", 2);
  writer->SetString("name", "Lola");

  // Opened while the writer's transaction is still open. In WAL mode a reader sees the last commit
  // and does not wait for the writer, so it gets level 1 rather than 2.
  auto reader = PrefsStore::Open(file);
  EXPECT_EQ(reader->GetInt("level"), 1) << "a write was committed before Save";
  EXPECT_FALSE(reader->HasKey("name")) << "a write was committed before Save";
  EXPECT_EQ(writer->GetInt("level"), 2) << "the writer must read its own unsaved value";

  writer->Save();
  // The same reader sees the new value without reopening, because each read resets its statement
  // and so lets go of the old snapshot.
  EXPECT_EQ(reader->GetInt("level"), 2);
  EXPECT_EQ(reader->GetString("name"), "Lola");
}

TEST(PrefsStore, CleanCloseKeepsUnsavedWrites) {
  TempDir dir;
  fs::path file = dir.path() / "prefs.db";
  // The temporary store is destroyed at the semicolon, and its destructor does the commit. The
  // stored 0 differs from the default 1 used below, so a lost write would show.
  PrefsStore::Open(file)->SetInt("sound", 0);
  EXPECT_EQ(PrefsStore::Open(file)->GetInt("sound", 1), 0);
}

// Kills and reaps the child however the test ends, so none is left behind.
class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  ~ChildProcess() {
    if (pid_ > 0) KillAndWait();
  }
  int KillAndWait() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Zero marks the child as reaped, so the destructor does not signal it again. By then the
    // system may have given the number to another process.
    pid_ = 0;
    return status;
  }

 private:
  pid_t pid_;
};

// Runs in the forked child: saves once, then writes more (enough to spill
// uncommitted pages into the WAL) and waits to be killed.
[[noreturn]] void SaveOnceThenWait(const fs::path& file, int readyFd) {
  auto store = PrefsStore::Open(file);
  store->SetInt("level", 3);
  store->SetString("name", "first");
  store->SetInt("kept", 1);
  store->Save();
  // The unsaved round overwrites, adds and deletes, so the parent can tell whether each kind of
  // change was rolled back.
  store->SetInt("level", 4);
  store->SetString("name", "second");
  store->SetInt("unsaved", 1);
  store->DeleteKey("kept");
  // 24 paintings of 307,200 characters make 7,372,800 bytes, well above the 1 MiB of WAL the
  // parent asks for.
  for (unsigned i = 0; i < 24; ++i) store->SetString("painting" + std::to_string(i), Painting(i));
  // The byte goes out only after the last write, so the parent kills the child with its
  // transaction still open. `_exit` skips the store's destructor, which would commit the unsaved
  // round.
  if (write(readyFd, "r", 1) != 1) _exit(1);
  for (;;) pause();
}

TEST(PrefsStore, KilledProcessKeepsExactlyWhatItSaved) {
  TempDir dir;
  fs::path file = dir.path() / "prefs.db";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    SaveOnceThenWait(file, ready[1]);
  }
  // Takes charge of the child before the assertions below, which can leave the test early.
  ChildProcess child(pid);
  // The parent must drop its own copy of the write end. Otherwise `read` would wait for ever if
  // the child died before sending its byte, instead of returning 0.
  close(ready[1]);
  char byte = 0;
  ssize_t got = read(ready[0], &byte, 1);
  close(ready[0]);
  ASSERT_EQ(got, 1) << "child failed before it was ready";
  std::error_code ec;
  uintmax_t walSize = fs::file_size(file.string() + "-wal", ec);
  EXPECT_TRUE(!ec && walSize > 1024 * 1024) << "the test needs uncommitted pages in the WAL";
  int status = child.KillAndWait();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  LogCapture log;
  // Opening recovers the WAL up to its last commit and ignores the pages after it, so level is 3,
  // not 4, and "kept" is back. No warning may appear: leftovers of a kill are not damage.
  auto store = PrefsStore::Open(file);
  EXPECT_EQ(store->GetInt("level"), 3);
  EXPECT_EQ(store->GetString("name"), "first");
  EXPECT_TRUE(store->HasKey("kept"));
  EXPECT_FALSE(store->HasKey("unsaved"));
  EXPECT_FALSE(store->HasKey("painting0"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

struct CorruptCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

TEST(PrefsStore, UnusableFileIsMovedAsideWithOneWarning) {
  const std::vector<CorruptCase> cases = {
      {"random bytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 7)); }},
      {"another program's database",
       [](const fs::path& f) {
         RunSql(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
       }},
      {"our table name with other columns",
       [](const fs::path& f) { RunSql(f, "CREATE TABLE prefs (name TEXT, points INTEGER);"); }},
      {"damaged pages",
       [](const fs::path& f) {
         {
           auto store = PrefsStore::Open(f);
           // 200 values of 500 bytes fill at least 100,000 bytes, enough for the size check below.
           // Leaving the scope commits them, and closing the last connection moves the WAL into
           // the main file, where `ReadBytes` finds them.
           for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(500, 'v'));
         }
         std::string bytes = ReadBytes(f);
         ASSERT_GT(bytes.size(), 8u * 4096);
         // Overwrites bytes 16384 to 20479 and leaves the header alone, so the file still opens as
         // a database and the damage has to be found by the page check.
         bytes.replace(4 * 4096, 4096, RandomBytes(4096, 3));
         WriteBytes(f, bytes);
       }},
      // Its pages look sound, but every write to it failed: the settings were never kept.
      {"a row missing from the key index",
       [](const fs::path& f) { WriteBytes(f, ReadBytes(fs::path(FUZZ_INPUTS) / "index_misses_a_row.db")); }},
      // Readable, but its header asks for a writer newer than any SQLite: read-only for ever.
      {"a header that forbids writes",
       [](const fs::path& f) { WriteBytes(f, ReadBytes(fs::path(FUZZ_INPUTS) / "writers_need_a_newer_sqlite.db")); }},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir top;
    // Characters that mean something in an SQLite URI.
    fs::path dir = top.path() / "odd ?#%3f name";
    fs::create_directory(dir);
    fs::path file = dir / "prefs.db";
    c.make(file);
    std::string original = ReadBytes(file);
    std::string staleWal = RandomBytes(1000, 11);
    // Added after `make` has closed the file, so no connection used in the setup can read or
    // delete it.
    WriteBytes(file.string() + "-wal", staleWal);

    // Starts after the setup, because some cases open a store themselves and only the warnings of
    // the `Open` below should count.
    LogCapture log;
    auto store = PrefsStore::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsPart(file.string()));
    EXPECT_EQ(store->file(), file) << "should start a fresh file, not fall back to memory";
    EXPECT_EQ(store->GetInt("level", 9), 9);
    // The damaged-pages case wrote "key1", so finding it would mean that old content got into the
    // fresh file.
    EXPECT_FALSE(store->HasKey("key1"));

    std::vector<fs::path> aside = MovedAside(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the moved file must be left as it was found";
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == staleWal) << "the -wal must move with its file";

    store->SetInt("level", 2);
    // Closing commits the value without a `Save`. The reopening below then proves that the
    // replacement file is sound and is not moved aside in its turn.
    store.reset();
    log.Clear();
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("level"), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  }
}

TEST(PrefsStore, FileThatCannotBeCreatedFallsBackToMemory) {
  TempDir dir;
  // A plain file where a folder is needed makes the path impossible for any user, which permission
  // bits would not do for root.
  WriteBytes(dir.path() / "not-a-dir", "x");
  fs::path file = dir.path() / "not-a-dir" / "prefs.db";
  LogCapture log;
  auto store = PrefsStore::Open(file);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.ContainsPart(file.string()));
  EXPECT_TRUE(store->file().empty());
  store->SetInt("sound", 0);
  store->Save();
  EXPECT_EQ(store->GetInt("sound", 1), 0);
  EXPECT_EQ(ReadBytes(dir.path() / "not-a-dir"), "x");
}

// Another instance holding the write lock makes our writes fail: logged once,
// and the store recovers once the lock is gone.
TEST(PrefsStore, WriteBlockedByAnotherWriterIsLoggedOnceAndRecovers) {
  TempDir dir;
  fs::path file = dir.path() / "prefs.db";
  auto first = PrefsStore::Open(file);
  // This unsaved write opens a transaction and so holds the write lock until `first->Save()`.
  first->SetInt("a", 1);
  auto second = PrefsStore::Open(file);
  LogCapture log;
  // Each of these two writes waits out the busy timeout, fails and is dropped. The `Save` then
  // finds no open transaction and does nothing, so one run of failures gives one warning.
  second->SetInt("b", 2);
  second->SetInt("c", 3);
  second->Save();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);

  first->Save();
  // "b" has to be set again, since the store does not retry a dropped write.
  second->SetInt("b", 2);
  second->Save();
  EXPECT_EQ(first->GetInt("b"), 2);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(PrefsStore, KeysAndValuesAreStoredLiterally) {
  const std::vector<std::string> keys = {
      "it's",   "\"quoted\"",  "'; DROP TABLE prefs; --",  "' OR '1'='1", "%",     "a_c", "",
      "ключ 🐱", "line\nbreak", std::string("nul\0key", 7), "?1",          ":name", "@x",  "$x",
      "\\",
  };
  // What the keys above would become if they were not taken literally: "it's" cut at its quote
  // gives "it", "a_c" used as a pattern matches "abc", and the key with a NUL cut there gives
  // "nul".
  const std::vector<std::string> absent = {"it", "quoted", "abc", "anything", "nul", "a", "x"};
  TempDir dir;
  fs::path file = dir.path() / "prefs.db";
  {
    auto store = PrefsStore::Open(file);
    for (const std::string& k : keys) store->SetString(k, k + "!");
    // As a wildcard "%" would match every key, so the loop below checks that all the others are
    // still there.
    store->DeleteKey("%");
    store->Save();
  }
  auto store = PrefsStore::Open(file);
  for (const std::string& k : keys) {
    SCOPED_TRACE("key \"" + k + "\"");
    if (k == "%") {
      EXPECT_FALSE(store->HasKey(k));
    } else {
      EXPECT_EQ(store->GetString(k), k + "!");
    }
  }
  for (const std::string& k : absent) EXPECT_FALSE(store->HasKey(k)) << "key \"" << k << "\"";
}

TEST(Prefs, FacadeUsesTheChosenStoreElseABuiltInOne) {
  Prefs::Use(nullptr);
  Prefs::SetInt("facade-test", 5);
  EXPECT_EQ(Prefs::GetInt("facade-test"), 5);

  auto store = PrefsStore::InMemory();
  Prefs::Use(store.get());
  EXPECT_FALSE(Prefs::HasKey("facade-test"));
  Prefs::SetString("chosen", "yes");
  EXPECT_EQ(store->GetString("chosen"), "yes");
  EXPECT_EQ(&Prefs::Current(), store.get());

  // Must come before `store` is destroyed, because the facade keeps only its raw pointer. The
  // built-in store still holds the 5 from before the switch.
  Prefs::Use(nullptr);
  EXPECT_EQ(Prefs::GetInt("facade-test"), 5);
  EXPECT_FALSE(Prefs::HasKey("chosen"));
  // The built-in store lasts as long as the process, so the key is removed to leave nothing for
  // later tests.
  Prefs::DeleteKey("facade-test");
}

// Sets a variable, or unsets it when `value` is null, and puts the earlier state back on
// destruction. The name is kept as a pointer, so it must outlive the object; string literals do.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied before the change, since `setenv` may invalidate the pointer that `getenv` returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirectory, OverrideThenXdgThenHome) {
  TempDir dir;
  const std::string root = dir.path().string();
  const std::string home = root + "/home";
  const std::string fromHome = home + "/.local/share/Pimola/Cloudhop";
  struct Case {
    const char* name;
    std::string overrideDir;
    std::optional<std::string> xdg;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"override wins", root + "/custom/dir", root + "/xdg", root + "/custom/dir"},
      {"xdg", "", root + "/xdg", root + "/xdg/Pimola/Cloudhop"},
      {"no xdg", "", std::nullopt, fromHome},
      {"empty xdg", "", "", fromHome},
      {"relative xdg", "", "relative/xdg", fromHome},
  };
  // Points into the temporary folder, so the cases that fall back to HOME create nothing in the
  // user's real one.
  EnvVar homeVar("HOME", home.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop, so each case starts from the original variable. An unset
    // variable and an empty one are separate cases, and both must lead to HOME.
    EnvVar xdgVar("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
    EXPECT_EQ(DataDirectory(c.overrideDir), fs::path(c.want));
    EXPECT_TRUE(fs::is_directory(c.want));
  }
  // A relative folder would have been created under the working directory, outside the temporary
  // one.
  EXPECT_FALSE(fs::exists("relative/xdg"));
}

}  // namespace
}  // namespace engine
