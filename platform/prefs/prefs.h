#pragma once
// Persisted preferences: integers and strings by key, kept in an SQLite file.
// Keys and values are arbitrary bytes. Reads see every write at once; `Save`
// makes the writes since the last `Save` durable in one commit, so a crash
// loses at most the unsaved ones. A write that fails (disk full, another
// instance holding the file) is logged once and dropped. Main thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
 public:
  // Never null. A corrupt or foreign file is moved aside (with its -wal/-shm)
  // and a fresh one is started; if no file can be used, the store lives in memory.
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file);
  static std::unique_ptr<PrefsStore> InMemory();

  // Commits unsaved writes: a clean shutdown keeps them too.
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // A key holding the other type reads as the default.
  int GetInt(std::string_view key, int def = 0);
  std::string GetString(std::string_view key, std::string_view def = "");
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key);  // of either type
  void DeleteKey(std::string_view key);
  void DeleteAll();
  void Save();

  // The database file; empty when the store lives in memory.
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Statements;
  PrefsStore(sqlite3* db, std::filesystem::path file);
  bool BeginWrite();
  void WriteDone(bool ok, std::string_view what);
  void ReadDone(int rc, std::string_view key);

  sqlite3* db_;
  std::filesystem::path file_;
  std::unique_ptr<Statements> statements_;
  bool writeFailing_ = false;
  bool readFailing_ = false;
};

// The store the game code uses everywhere. `Use` does not take ownership; the
// store must outlive its use. With no store set (or after `Use(nullptr)`),
// calls go to a built-in in-memory store.
namespace Prefs {
void Use(PrefsStore* store);
PrefsStore& Current();

int GetInt(std::string_view key, int def = 0);
std::string GetString(std::string_view key, std::string_view def = "");
void SetInt(std::string_view key, int value);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
void Save();
}  // namespace Prefs

// Where preferences and paintings live: `overrideDir` when not empty (the
// game's --data-dir), else $XDG_DATA_HOME/Pimola/Cloudhop, else
// ~/.local/share/Pimola/Cloudhop. Created if missing; a failure is logged.
std::filesystem::path DataDirectory(const std::string& overrideDir);

}  // namespace engine
