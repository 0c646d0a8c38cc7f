#include "platform/services/outbox.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <string_view>

#include "platform/services/analytics_service.h"

namespace engine {
namespace {

// Long enough to ride out the other connection's commit, short enough not to
// hold up a frame for long.
constexpr int kBusyTimeoutMs = 100;

// A row's stored bytes (see OutboxTotals); RowBytes below is the same for a new event.
#define ROW_BYTES                                                                               \
  "length(CAST(event_id AS BLOB)) + length(CAST(channel AS BLOB)) + length(CAST(name AS BLOB))" \
  " + length(CAST(params AS BLOB)) + length(CAST(install_id AS BLOB)) + 8"

// Rows looked at per step when trimming.
constexpr int kTrimStep = 256;

int64_t RowBytes(const StoredEvent& e, const std::string& installId) {
  return static_cast<int64_t>(e.eventId.size() + e.channel.size() + e.name.size() + e.paramsJson.size() +
                              installId.size() + 8);
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " seq INTEGER PRIMARY KEY,"
    " event_id TEXT NOT NULL, channel TEXT NOT NULL, name TEXT NOT NULL,"
    " params TEXT NOT NULL, timestamp_ms INTEGER NOT NULL, install_id TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS totals (id INTEGER PRIMARY KEY CHECK (id = 1),"
    " rows INTEGER NOT NULL, bytes INTEGER NOT NULL, dropped INTEGER NOT NULL);"
    // An outbox from before the totals were kept is counted once.
    "INSERT OR IGNORE INTO totals (id, rows, bytes, dropped)"
    " SELECT 1, COUNT(*), COALESCE(SUM(" ROW_BYTES "), 0), 0 FROM events;";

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
      !outbox->Exec("PRAGMA journal_size_limit = 1048576", error)) {
    return failed();
  }
  if (!outbox->Exec(kSchema, error)) {
    // The schema's SQL is fixed: an SQL error on a file that opened means its
    // tables have another layout (the totals are counted from the events' columns).
    const int primary = sqlite3_errcode(outbox->db_) & 0xff;
    if (damaged) *damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
    return nullptr;
  }
  // Damage away from the pages opening reads would let events be stored
  // where they can never be read back for upload. The full check, not the
  // quick one: a table whose pages disagree with its own row order passes the
  // quick check and then refuses every insert. The outbox is small (capped).
  Statement check(outbox->db_, "PRAGMA integrity_check(1)");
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
  for (sqlite3_stmt* s : {insert_, readTotals_, writeTotals_, oldest_, dropUpTo_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

sqlite3_stmt* OutboxDb::Prepared(sqlite3_stmt*& slot, const char* sql, std::string& error) {
  if (!slot && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    slot = nullptr;
  }
  if (slot) sqlite3_reset(slot);
  return slot;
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

bool OutboxDb::Rollback() {
  std::string ignored;
  return Exec("ROLLBACK", ignored);
}

bool OutboxDb::Insert(std::span<const StoredEvent> events, const std::string& installId, const OutboxCap& cap,
                      int64_t& dropped, int64_t& lastSeq, std::string& error) {
  dropped = 0;
  if (!insert_ && sqlite3_prepare_v3(db_, kInsertSql, -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  if (!Exec("BEGIN IMMEDIATE", error)) return false;
  OutboxTotals totals = Totals(error);
  bool ok = error.empty();
  for (size_t i = 0; ok && i < events.size(); ++i) {
    const StoredEvent& e = events[i];
    BindText(insert_, 1, e.eventId);
    BindText(insert_, 2, e.channel);
    BindText(insert_, 3, e.name);
    BindText(insert_, 4, e.paramsJson);
    sqlite3_bind_int64(insert_, 5, e.timestampMs);
    BindText(insert_, 6, installId);
    int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    ok = rc == SQLITE_DONE;
    if (!ok) error = sqlite3_errmsg(db_);
    totals.rows += 1;
    totals.bytes += RowBytes(e, installId);
  }
  lastSeq = sqlite3_last_insert_rowid(db_);
  ok = ok && Trim(cap, totals, dropped, error) && WriteTotals(totals, error) && Exec("COMMIT", error);
  if (!ok) {
    Rollback();
    dropped = 0;
  }
  return ok;
}

bool OutboxDb::Trim(const OutboxCap& cap, OutboxTotals& totals, int64_t& dropped, std::string& error) {
  if (totals.rows <= cap.rows && totals.bytes <= cap.bytes) return true;
  // Down to a tenth below the cap, so a full outbox trims once in a while, not on every event.
  const OutboxCap to{cap.rows - cap.rows / 10, cap.bytes - cap.bytes / 10};
  while (totals.rows > to.rows || totals.bytes > to.bytes) {
    sqlite3_stmt* oldest = Prepared(oldest_, "SELECT seq, " ROW_BYTES " FROM events ORDER BY seq LIMIT ?1", error);
    sqlite3_stmt* remove = Prepared(dropUpTo_, "DELETE FROM events WHERE seq <= ?1", error);
    if (!oldest || !remove) return false;
    sqlite3_bind_int(oldest, 1, kTrimStep);
    int64_t last = -1;
    while ((totals.rows > to.rows || totals.bytes > to.bytes) && sqlite3_step(oldest) == SQLITE_ROW) {
      last = sqlite3_column_int64(oldest, 0);
      totals.rows -= 1;
      totals.bytes -= sqlite3_column_int64(oldest, 1);
      ++dropped;
    }
    sqlite3_reset(oldest);
    if (last < 0) {  // the totals ran ahead of the rows: count again
      Statement count(db_, "SELECT COUNT(*), COALESCE(SUM(" ROW_BYTES "), 0) FROM events");
      if (sqlite3_step(count.get()) != SQLITE_ROW) break;
      totals.rows = sqlite3_column_int64(count.get(), 0);
      totals.bytes = sqlite3_column_int64(count.get(), 1);
      if (totals.rows == 0) break;
      continue;
    }
    sqlite3_bind_int64(remove, 1, last);
    if (sqlite3_step(remove) != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      return false;
    }
  }
  totals.dropped += dropped;
  return true;
}

bool OutboxDb::WriteTotals(const OutboxTotals& totals, std::string& error) {
  sqlite3_stmt* s = Prepared(writeTotals_, "UPDATE totals SET rows = ?1, bytes = ?2, dropped = ?3 WHERE id = 1", error);
  if (!s) return false;
  sqlite3_bind_int64(s, 1, totals.rows);
  sqlite3_bind_int64(s, 2, totals.bytes);
  sqlite3_bind_int64(s, 3, totals.dropped);
  const bool ok = sqlite3_step(s) == SQLITE_DONE;
  if (!ok) error = sqlite3_errmsg(db_);
  sqlite3_reset(s);
  return ok;
}

OutboxTotals OutboxDb::Totals(std::string& error) {
  OutboxTotals totals;
  sqlite3_stmt* s = Prepared(readTotals_, "SELECT rows, bytes, dropped FROM totals WHERE id = 1", error);
  if (!s) return totals;
  if (sqlite3_step(s) == SQLITE_ROW)
    totals = {sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2)};
  else
    error = sqlite3_errmsg(db_);
  sqlite3_reset(s);  // no read left open on the file
  return totals;
}

bool OutboxDb::AlsoForAttribution(int64_t seq, std::string& error) {
  if (!Exec("BEGIN IMMEDIATE", error)) return false;
  Statement s(db_, "UPDATE events SET channel = ?2 WHERE seq = ?1 AND channel = 'analytics'");
  sqlite3_bind_int64(s.get(), 1, seq);
  sqlite3_bind_text(s.get(), 2, kBothChannels, -1, SQLITE_STATIC);
  bool ok = sqlite3_step(s.get()) == SQLITE_DONE;
  if (!ok) error = sqlite3_errmsg(db_);
  const bool marked = ok && sqlite3_changes(db_) == 1;
  if (marked) {
    OutboxTotals totals = Totals(error);
    totals.bytes += static_cast<int64_t>(std::string_view(kBothChannels).size() - std::string_view("analytics").size());
    ok = error.empty() && WriteTotals(totals, error);
  }
  if (ok && Exec("COMMIT", error)) return marked;
  Rollback();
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
  if (!Exec("BEGIN IMMEDIATE", error)) return false;
  // Rows dropped meanwhile by the other connection are neither deleted nor counted twice.
  Statement count(db_, "SELECT COUNT(*), COALESCE(SUM(" ROW_BYTES "), 0) FROM events WHERE seq BETWEEN ?1 AND ?2");
  Statement s(db_, "DELETE FROM events WHERE seq BETWEEN ?1 AND ?2");
  for (sqlite3_stmt* statement : {count.get(), s.get()}) {
    sqlite3_bind_int64(statement, 1, firstSeq);
    sqlite3_bind_int64(statement, 2, lastSeq);
  }
  OutboxTotals totals = Totals(error);
  bool ok = error.empty() && sqlite3_step(count.get()) == SQLITE_ROW;
  if (ok) {
    totals.rows -= sqlite3_column_int64(count.get(), 0);
    totals.bytes -= sqlite3_column_int64(count.get(), 1);
    ok = sqlite3_step(s.get()) == SQLITE_DONE;
  }
  if (!ok && error.empty()) error = sqlite3_errmsg(db_);
  if (ok && WriteTotals(totals, error) && Exec("COMMIT", error)) return true;
  Rollback();
  return false;
}

void OutboxDb::LeaveCheckpointsToOthers() { sqlite3_wal_autocheckpoint(db_, 0); }

void OutboxDb::Checkpoint() { sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }

std::vector<OutboxRow> ReadOutbox(const std::filesystem::path& outboxFile) {
  std::string error;
  auto db = OutboxDb::OpenReadOnly(outboxFile, error);
  return db ? db->Oldest(INT_MAX, error) : std::vector<OutboxRow>{};
}

OutboxTotals ReadOutboxTotals(const std::filesystem::path& outboxFile) {
  std::string error;
  auto db = OutboxDb::OpenReadOnly(outboxFile, error);
  return db ? db->Totals(error) : OutboxTotals{};
}

}  // namespace engine
