#include <sqlite3.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <cassert>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace engine {
namespace {

// In a browser the data folder lives in memory until the page copies it to
// its persistent storage (tools/web/shell.html): each commit is copied at once.
void KeepInBrowserStorage() {
#if defined(__EMSCRIPTEN__)
  EM_ASM({
    if (Module.persistFiles) Module.persistFiles();
  });
#endif
}

namespace fs = std::filesystem;

// Long enough to ride out another instance's commit, short enough not to
// freeze the game when that instance keeps its write open.
constexpr int kBusyTimeoutMs = 250;

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

constexpr const char* kGetSql = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kSetSql =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// Resets the statement when a call is done with it, so no read stays open.
class Running {
 public:
  explicit Running(sqlite3_stmt* s) : s_(s) {}
  ~Running() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  int Step() { return sqlite3_step(s_); }

 private:
  sqlite3_stmt* s_;
};

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  assert(text.size() <= static_cast<size_t>(INT_MAX) && "preference text too long");
  // An empty view may have no data pointer, which SQLite would store as NULL.
  const char* data = text.data() ? text.data() : "";
  sqlite3_bind_text(s, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  return Statement(s);
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Appended piece by piece: GCC 12 misreports `"\"" + s + "\""` under -O2 (-Wrestrict).
std::string Quoted(const fs::path& p) {
  std::string quoted(1, '"');
  quoted.append(p.string()).push_back('"');
  return quoted;
}

// Why a file could not be used. Only a file that is not ours (not a database,
// damaged, or someone else's schema) is moved aside; anything else (locked,
// no permission) may be fine next run, so it is left alone.
enum class Failure { None, NotOurs, Unavailable };

struct Connection {
  sqlite3* db = nullptr;
  Failure failure = Failure::None;
  std::string problem;
};

Failure FailureOf(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Failure::NotOurs : Failure::Unavailable;
}

// Runs a query that returns one value; nullopt on error.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, int& rc) {
  Statement s = Prepare(db, sql);
  if (!s) {
    rc = sqlite3_errcode(db);
    return std::nullopt;
  }
  rc = sqlite3_step(s.get());
  if (rc == SQLITE_DONE) return std::string();
  if (rc != SQLITE_ROW) return std::nullopt;
  const unsigned char* text = sqlite3_column_text(s.get(), 0);
  return std::string(text ? reinterpret_cast<const char*>(text) : "");
}

bool Fail(Connection& c, Failure failure, std::string problem) {
  c.failure = failure;
  c.problem = std::move(problem);
  return false;
}

bool FailFromDb(Connection& c, int rc) { return Fail(c, FailureOf(rc), sqlite3_errmsg(c.db)); }

// Reads what the file holds without changing it: a foreign database must be
// moved aside exactly as it was found. Returns true when the file is empty.
// The page check reads the whole file, a few ms for a dozen paintings.
bool Inspect(Connection& c, bool checkPages) {
  int rc = SQLITE_OK;
  std::optional<std::string> objects = QueryText(c.db, "SELECT count(*) FROM sqlite_schema", rc);
  if (!objects) return FailFromDb(c, rc);
  if (*objects == "0") return true;
  std::optional<std::string> ours =
      QueryText(c.db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", rc);
  if (!ours) return FailFromDb(c, rc);
  if (ours->empty()) return Fail(c, Failure::NotOurs, "it holds no preferences table");
  if (!Prepare(c.db, kGetSql) || !Prepare(c.db, kSetSql)) {
    return Fail(c, Failure::NotOurs, "its preferences table has another layout");
  }
  if (!checkPages) return false;
  // Not quick_check: it skips the key index, and a row missing from it makes
  // every later write fail while the file still looks sound.
  std::optional<std::string> check = QueryText(c.db, "PRAGMA integrity_check(1)", rc);
  if (!check) return FailFromDb(c, rc);
  if (*check != "ok") return Fail(c, Failure::NotOurs, "it is damaged: " + *check);
  return false;
}

// WAL with synchronous=NORMAL: a commit survives the process being killed,
// and a Save costs no fsync.
void Configure(Connection& c, const std::string& name) {
  int rc = SQLITE_OK;
  std::optional<std::string> mode = QueryText(c.db, "PRAGMA journal_mode = WAL", rc);
  if (mode != "wal")
    Log::Warning("preferences file \"" + name + "\" is not in WAL mode: a crash may lose saved values");
  Exec(c.db, "PRAGMA synchronous = NORMAL");
}

// Opens and inspects; returns true when the database is empty.
bool OpenAndInspect(Connection& c, const std::string& name, int flags, bool checkPages) {
  int rc = sqlite3_open_v2(name.c_str(), &c.db, flags, nullptr);
  if (rc != SQLITE_OK) return Fail(c, FailureOf(rc), c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
  return Inspect(c, checkPages);
}

void Close(Connection& c) {
  sqlite3_close(c.db);
  c.db = nullptr;
}

// Byte 18 of the header is the format version a writer must know. SQLite
// opens a file with a higher one read-only, so every write would fail.
bool FormatForbidsWrites(const std::string& file) {
  char header[19] = {};
  std::ifstream(file, std::ios::binary).read(header, sizeof header);
  return std::memcmp(header, "SQLite format 3", 16) == 0 && static_cast<unsigned char>(header[18]) > 2;
}

std::string ImmutableUri(const std::string& file) {
  std::string uri = "file:";
  for (char ch : file) {
    switch (ch) {
      case '%':
        uri += "%25";
        break;
      case '?':
        uri += "%3f";
        break;
      case '#':
        uri += "%23";
        break;
      default:
        uri += ch;
    }
  }
  return uri + "?immutable=1";
}

// A first look through an immutable view, which never touches the -wal or
// -shm: opening a broken file normally may delete them, and they belong with
// it when it is moved aside. That view misses what is still only in the WAL,
// so it can only condemn a file, never approve one; with a WAL present (after
// a crash) the pages are checked again once it is read.
Connection Connect(const std::string& name, bool persistent) {
  Connection c;
  std::error_code ec;
  bool walPresent = persistent && fs::exists(name + "-wal", ec);
  if (persistent) {
    OpenAndInspect(c, ImmutableUri(name), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, true);
    Close(c);
    if (c.failure == Failure::NotOurs) return c;
    c = Connection();
    if (FormatForbidsWrites(name)) {
      Fail(c, Failure::NotOurs, "its format allows no writes");
      return c;
    }
  }
  bool empty = OpenAndInspect(c, name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, walPresent);
  if (c.failure == Failure::None) {
    if (persistent) Configure(c, name);
    // The value column has no type, so integers and text keep their own.
    if (empty && !Exec(c.db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)")) {
      FailFromDb(c, sqlite3_errcode(c.db));
    }
  }
  if (c.failure != Failure::None) Close(c);
  return c;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

// Renames the file and its journal companions so they stay a usable pair.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  std::string stamp = ".corrupt-" + std::to_string(std::time(nullptr));
  fs::path target = WithSuffix(file, stamp);
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
    target = WithSuffix(file, stamp + "-" + std::to_string(n));
  fs::rename(file, target, ec);
  for (const char* companion : {"-wal", "-shm", "-journal"}) {
    if (ec) break;
    // A stale -wal left beside a fresh file would be replayed into it.
    fs::path from = WithSuffix(file, companion);
    std::error_code probe;
    if (fs::exists(fs::symlink_status(from, probe))) fs::rename(from, WithSuffix(target, companion), ec);
  }
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  return target;
}

}  // namespace

struct PrefsStore::Statements {
  Statement get, has, set, remove, removeAll, begin, commit;

  explicit Statements(sqlite3* db)
      : get(Prepare(db, kGetSql)),
        has(Prepare(db, "SELECT 1 FROM prefs WHERE key = ?1")),
        set(Prepare(db, kSetSql)),
        remove(Prepare(db, "DELETE FROM prefs WHERE key = ?1")),
        removeAll(Prepare(db, "DELETE FROM prefs")),
        begin(Prepare(db, "BEGIN IMMEDIATE")),
        commit(Prepare(db, "COMMIT")) {}

  bool complete() const { return get && has && set && remove && removeAll && begin && commit; }
};

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file) {
  Connection c = Connect(file.string(), true);
  if (c.failure == Failure::NotOurs) {
    std::string error;
    std::optional<fs::path> aside = MoveAside(file, error);
    if (!aside) {
      Log::Warning("preferences file " + Quoted(file) + " is unusable (" + c.problem +
                   ") and could not be moved aside (" + error + "); preferences will last only this run");
      return InMemory();
    }
    Log::Warning("preferences file " + Quoted(file) + " was unusable (" + c.problem + "); moved it to " +
                 Quoted(*aside) + " and started with defaults");
    c = Connect(file.string(), true);
  }
  if (c.failure != Failure::None) {
    Log::Warning("cannot open preferences file " + Quoted(file) + " (" + c.problem +
                 "); preferences will last only this run");
    return InMemory();
  }
  return std::unique_ptr<PrefsStore>(new PrefsStore(c.db, file));
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
  Connection c = Connect(":memory:", false);
  if (c.failure != Failure::None)
    Log::Error("cannot create in-memory preferences (" + c.problem + "); using defaults only");
  return std::unique_ptr<PrefsStore>(new PrefsStore(c.db, {}));
}

PrefsStore::PrefsStore(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {
  if (!db_) return;
  auto statements = std::make_unique<Statements>(db_);
  if (statements->complete()) {
    statements_ = std::move(statements);
  } else {
    Log::Warning(std::string("preferences: ") + sqlite3_errmsg(db_) + "; using defaults only");
  }
}

PrefsStore::~PrefsStore() {
  Save();
  statements_.reset();
  sqlite3_close(db_);
}

int PrefsStore::GetInt(std::string_view key, int def) {
  if (!statements_) return def;
  Running use(statements_->get.get());
  BindText(statements_->get.get(), 1, key);
  int rc = use.Step();
  ReadDone(rc, key);
  if (rc == SQLITE_ROW && sqlite3_column_type(statements_->get.get(), 0) == SQLITE_INTEGER) {
    sqlite3_int64 value = sqlite3_column_int64(statements_->get.get(), 0);
    if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
  }
  return def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) {
  if (!statements_) return std::string(def);
  sqlite3_stmt* s = statements_->get.get();
  Running use(s);
  BindText(s, 1, key);
  int rc = use.Step();
  ReadDone(rc, key);
  if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
  }
  return std::string(def);
}

bool PrefsStore::HasKey(std::string_view key) {
  if (!statements_) return false;
  Running use(statements_->has.get());
  BindText(statements_->has.get(), 1, key);
  int rc = use.Step();
  ReadDone(rc, key);
  return rc == SQLITE_ROW;
}

void PrefsStore::SetInt(std::string_view key, int value) {
  if (!BeginWrite()) return;
  Running use(statements_->set.get());
  BindText(statements_->set.get(), 1, key);
  sqlite3_bind_int(statements_->set.get(), 2, value);
  WriteDone(use.Step() == SQLITE_DONE, "write");
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  if (!BeginWrite()) return;
  Running use(statements_->set.get());
  BindText(statements_->set.get(), 1, key);
  BindText(statements_->set.get(), 2, value);
  WriteDone(use.Step() == SQLITE_DONE, "write");
}

void PrefsStore::DeleteKey(std::string_view key) {
  if (!BeginWrite()) return;
  Running use(statements_->remove.get());
  BindText(statements_->remove.get(), 1, key);
  WriteDone(use.Step() == SQLITE_DONE, "delete");
}

void PrefsStore::DeleteAll() {
  if (!BeginWrite()) return;
  Running use(statements_->removeAll.get());
  WriteDone(use.Step() == SQLITE_DONE, "delete");
}

void PrefsStore::Save() {
  if (!statements_ || sqlite3_get_autocommit(db_)) return;
  Running use(statements_->commit.get());
  const bool ok = use.Step() == SQLITE_DONE;
  WriteDone(ok, "save");
  if (ok) KeepInBrowserStorage();
}

// Writes gather in one transaction, opened by the first write after a Save:
// a thousand writes then cost one commit.
bool PrefsStore::BeginWrite() {
  if (!statements_) return false;
  if (!sqlite3_get_autocommit(db_)) return true;
  Running use(statements_->begin.get());
  bool ok = use.Step() == SQLITE_DONE;
  WriteDone(ok, "write");
  return ok;
}

// One warning per run of failures, so a setting written every frame cannot flood the log.
void PrefsStore::WriteDone(bool ok, std::string_view what) {
  if (!ok && !writeFailing_) {
    Log::Warning("preferences: could not " + std::string(what) + " (" + sqlite3_errmsg(db_) + ")");
  }
  writeFailing_ = !ok;
}

void PrefsStore::ReadDone(int rc, std::string_view key) {
  bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  if (!ok && !readFailing_)
    Log::Warning("preferences: could not read \"" + std::string(key) + "\" (" + sqlite3_errmsg(db_) + ")");
  readFailing_ = !ok;
}

}  // namespace engine
