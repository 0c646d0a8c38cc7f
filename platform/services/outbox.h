#pragma once
// The analytics outbox file: one SQLite connection per thread that uses it
// (the main thread writes, the uploader reads and deletes). WAL with
// synchronous=NORMAL, so a committed event survives a killed process.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct OutboxRow;

struct StoredEvent {
  std::string eventId;
  std::string channel;
  std::string name;
  std::string paramsJson;
  int64_t timestampMs = 0;
};

// xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx from 128 random bits.
std::string RandomUuid(uint64_t high, uint64_t low);

class OutboxDb {
 public:
  // nullptr (with `error`) when the file cannot be opened as an outbox;
  // `damaged` tells a file that is not a sound database from one that is
  // only out of reach (locked, no permission, no directory).
  static std::unique_ptr<OutboxDb> Open(const std::filesystem::path& file, std::string& error, bool* damaged = nullptr);
  // Renames a damaged outbox and its -wal/-shm out of the way; false on failure.
  static bool MoveAside(const std::filesystem::path& file, std::string& movedTo);
  // Read-only view for inspection; nullptr when there is no outbox file.
  static std::unique_ptr<OutboxDb> OpenReadOnly(const std::filesystem::path& file, std::string& error);
  ~OutboxDb();
  OutboxDb(const OutboxDb&) = delete;
  OutboxDb& operator=(const OutboxDb&) = delete;

  // The per-install id, made on first use; empty (with `error`) on failure.
  std::string InstallId(std::string& error);
  // All or nothing, in order.
  bool Insert(std::span<const StoredEvent> events, const std::string& installId, std::string& error);
  std::vector<OutboxRow> Oldest(int limit, std::string& error);
  bool DeleteRange(int64_t firstSeq, int64_t lastSeq, std::string& error);
  // The main thread's connection leaves checkpoints (and their fsync) to the uploader's.
  void LeaveCheckpointsToOthers();
  void Checkpoint();

 private:
  explicit OutboxDb(sqlite3* db) : db_(db) {}
  bool Exec(const char* sql, std::string& error);
  sqlite3* db_;
  sqlite3_stmt* insert_ = nullptr;
};

}  // namespace engine
