#include "platform/services/outbox.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>

#include "platform/services/analytics_service.h"

namespace engine {
namespace {

// Long enough to ride out the other connection's commit, short enough not to
// hold up a frame for long.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " seq INTEGER PRIMARY KEY,"
    " event_id TEXT NOT NULL, channel TEXT NOT NULL, name TEXT NOT NULL,"
    " params TEXT NOT NULL, timestamp_ms INTEGER NOT NULL, install_id TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";

constexpr const char* kInsertSql =
    "INSERT INTO events (event_id, channel, name, params, timestamp_ms, install_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kOldestSql =
    "SELECT seq, event_id, channel, name, params, timestamp_ms, install_id FROM events ORDER BY seq LIMIT ?1";

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.c_str(), static_cast<int>(std::min<size_t>(text.size(), INT_MAX)), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(s, column)) : std::string();
}

std::string NewInstallId() {
  std::random_device device;
  auto word = [&] { return (uint64_t{device()} << 32) | device(); };
  return RandomUuid(word(), word());
}

// Byte 18 of the header is the format version a writer must know. SQLite
// opens a file with a higher one read-only, so no event could be stored.
bool FormatForbidsWrites(const std::filesystem::path& file) {
  char header[19] = {};
  std::ifstream(file, std::ios::binary).read(header, sizeof header);
  return std::memcmp(header, "SQLite format 3", 16) == 0 && static_cast<unsigned char>(header[18]) > 2;
}

std::unique_ptr<sqlite3, int (*)(sqlite3*)> Connect(const std::string& name, int flags, std::string& error) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  if (rc != SQLITE_OK) {
    error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    db.reset();
    return db;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return db;
}

}  // namespace

std::string RandomUuid(uint64_t high, uint64_t low) {
  // Version 4 (random) and the RFC 4122 variant.
  high = (high & ~uint64_t{0xf000}) | 0x4000;
  low = (low & ~(uint64_t{0xc} << 60)) | (uint64_t{0x8} << 60);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
    uint64_t word = i < 16 ? high : low;
    out += kHex[(word >> (60 - 4 * (i % 16))) & 0xf];
  }
  return out;
}

std::unique_ptr<OutboxDb> OutboxDb::Open(const std::filesystem::path& file, std::string& error, bool* damaged) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (FormatForbidsWrites(file)) {
    error = "its format allows no writes";
    if (damaged) *damaged = true;
    return nullptr;
  }
  auto db = Connect(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
  if (!db) return nullptr;
  std::unique_ptr<OutboxDb> outbox(new OutboxDb(db.release()));
  auto failed = [&] {
    int primary = sqlite3_errcode(outbox->db_) & 0xff;
    if (damaged) *damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return nullptr;
  };
  // WAL with synchronous=NORMAL: a commit survives the process being killed
  // and costs no fsync.
  // The size limit trims the WAL file back after a checkpoint has emptied it.
  if (!outbox->Exec("PRAGMA journal_mode = WAL", error) || !outbox->Exec("PRAGMA synchronous = NORMAL", error) ||
      !outbox->Exec("PRAGMA journal_size_limit = 1048576", error) || !outbox->Exec(kSchema, error)) {
    return failed();
  }
  // Damage away from the pages opening reads would let events be stored
  // where they can never be read back for upload.
  Statement check(outbox->db_, "PRAGMA quick_check(1)");
  if (sqlite3_step(check.get()) != SQLITE_ROW) {
    error = sqlite3_errmsg(outbox->db_);
    return failed();
  }
  if (std::string verdict = ColumnText(check.get(), 0); verdict != "ok") {
    error = "damaged: " + verdict;
    if (damaged) *damaged = true;
    return nullptr;
  }
  // Our table names with other columns (another program's, or a damaged
  // schema) would refuse every event.
  for (const char* sql : {kInsertSql, kOldestSql, "SELECT key, value FROM meta"}) {
    if (!Statement(outbox->db_, sql).get()) {
      error = std::string("its tables have another layout: ") + sqlite3_errmsg(outbox->db_);
      if (damaged) *damaged = true;
      return nullptr;
    }
  }
  return outbox;
}

bool OutboxDb::MoveAside(const std::filesystem::path& file, std::string& movedTo) {
  const std::string target = file.string() + ".damaged-" + std::to_string(std::time(nullptr));
  std::error_code ec;
  std::filesystem::rename(file, target, ec);
  if (ec) return false;
  // A -wal left behind would be replayed into the fresh file.
  for (const char* companion : {"-wal", "-shm"})
    std::filesystem::rename(file.string() + companion, target + companion, ec);
  movedTo = target;
  return true;
}

std::unique_ptr<OutboxDb> OutboxDb::OpenReadOnly(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return nullptr;
  auto db = Connect(file.string(), SQLITE_OPEN_READONLY, error);
  return db ? std::unique_ptr<OutboxDb>(new OutboxDb(db.release())) : nullptr;
}

OutboxDb::~OutboxDb() {
  sqlite3_finalize(insert_);
  sqlite3_close(db_);
}

bool OutboxDb::Exec(const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db_);
  sqlite3_free(message);
  return false;
}

std::string OutboxDb::InstallId(std::string& error) {
  // A concurrent first start in another process may win the insert; both then read its id.
  Statement insert(db_, "INSERT OR IGNORE INTO meta (key, value) VALUES ('install_id', ?1)");
  std::string fresh = NewInstallId();
  BindText(insert.get(), 1, fresh);
  if (sqlite3_step(insert.get()) != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return {};
  }
  Statement select(db_, "SELECT value FROM meta WHERE key = 'install_id'");
  if (sqlite3_step(select.get()) != SQLITE_ROW) {
    error = sqlite3_errmsg(db_);
    return {};
  }
  return ColumnText(select.get(), 0);
}

bool OutboxDb::Insert(std::span<const StoredEvent> events, const std::string& installId, std::string& error) {
  if (!insert_ && sqlite3_prepare_v3(db_, kInsertSql, -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  if (!Exec("BEGIN IMMEDIATE", error)) return false;
  for (const StoredEvent& e : events) {
    BindText(insert_, 1, e.eventId);
    BindText(insert_, 2, e.channel);
    BindText(insert_, 3, e.name);
    BindText(insert_, 4, e.paramsJson);
    sqlite3_bind_int64(insert_, 5, e.timestampMs);
    BindText(insert_, 6, installId);
    int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      std::string ignored;
      Exec("ROLLBACK", ignored);
      return false;
    }
  }
  if (Exec("COMMIT", error)) return true;
  std::string ignored;
  Exec("ROLLBACK", ignored);
  return false;
}

std::vector<OutboxRow> OutboxDb::Oldest(int limit, std::string& error) {
  Statement s(db_, kOldestSql);
  std::vector<OutboxRow> rows;
  if (!s.get()) {
    error = sqlite3_errmsg(db_);
    return rows;
  }
  sqlite3_bind_int(s.get(), 1, limit);
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    rows.push_back({sqlite3_column_int64(s.get(), 0), ColumnText(s.get(), 1), ColumnText(s.get(), 2),
                    ColumnText(s.get(), 3), ColumnText(s.get(), 4), sqlite3_column_int64(s.get(), 5),
                    ColumnText(s.get(), 6)});
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  return rows;
}

bool OutboxDb::DeleteRange(int64_t firstSeq, int64_t lastSeq, std::string& error) {
  Statement s(db_, "DELETE FROM events WHERE seq BETWEEN ?1 AND ?2");
  sqlite3_bind_int64(s.get(), 1, firstSeq);
  sqlite3_bind_int64(s.get(), 2, lastSeq);
  if (sqlite3_step(s.get()) == SQLITE_DONE) return true;
  error = sqlite3_errmsg(db_);
  return false;
}

void OutboxDb::LeaveCheckpointsToOthers() { sqlite3_wal_autocheckpoint(db_, 0); }

void OutboxDb::Checkpoint() { sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }

std::vector<OutboxRow> ReadOutbox(const std::filesystem::path& outboxFile) {
  std::string error;
  auto db = OutboxDb::OpenReadOnly(outboxFile, error);
  return db ? db->Oldest(INT_MAX, error) : std::vector<OutboxRow>{};
}

}  // namespace engine
