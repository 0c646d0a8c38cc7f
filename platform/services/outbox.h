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

#include "platform/services/analytics_service.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct StoredEvent {
  std::string eventId;
  std::string channel;
  std::string name;
  std::string paramsJson;
  int64_t timestampMs = 0;
};

// The most an outbox keeps; beyond either, the oldest events go first.
struct OutboxCap {
  int64_t rows = 0;
  int64_t bytes = 0;  // the stored text of the rows, see OutboxTotals
};

// The channel stored for an event both channels were given.
inline constexpr const char* kBothChannels = "analytics+attribution";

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
  // All or nothing, in order; then, past `cap`, the oldest rows are dropped
  // down to a tenth below it in the same transaction (`dropped` tells how many). `lastSeq` is the
  // storage order of the last event.
  bool Insert(std::span<const StoredEvent> events, const std::string& installId, const OutboxCap& cap, int64_t& dropped,
              int64_t& lastSeq, std::string& error);
  // Marks a stored analytics event as given to the attribution channel too;
  // false when it is gone (sent or dropped) or was not an analytics event.
  bool AlsoForAttribution(int64_t seq, std::string& error);
  std::vector<OutboxRow> Oldest(int limit, std::string& error);
  bool DeleteRange(int64_t firstSeq, int64_t lastSeq, std::string& error);
  OutboxTotals Totals(std::string& error);
  // The main thread's connection leaves checkpoints (and their fsync) to the uploader's.
  void LeaveCheckpointsToOthers();
  void Checkpoint();

 private:
  explicit OutboxDb(sqlite3* db) : db_(db) {}
  bool Exec(const char* sql, std::string& error);
  bool Rollback();
  bool WriteTotals(const OutboxTotals& totals, std::string& error);
  bool Trim(const OutboxCap& cap, OutboxTotals& totals, int64_t& dropped, std::string& error);
  // A statement prepared once for the connection's life; nullptr (with `error`) on failure.
  sqlite3_stmt* Prepared(sqlite3_stmt*& slot, const char* sql, std::string& error);
  sqlite3* db_;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt *readTotals_ = nullptr, *writeTotals_ = nullptr, *oldest_ = nullptr, *dropUpTo_ = nullptr;
};

}  // namespace engine
