#include "engine/platform/sqlite_pref_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

#include "engine/core/log.hpp"

namespace engine {

namespace {

constexpr int layout_version = 1;

// Resets and unbinds a statement when a use of it ends, on every path, so no
// statement holds a read transaction open or points at a caller's buffer.
class StatementUse final {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
  ~StatementUse() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* get() const { return m_stmt; }

 private:
  sqlite3_stmt* m_stmt;
};

// Binds bytes with their length. The buffer only has to outlive the step: every
// use resets and unbinds before returning. An empty view may have a null data
// pointer, which SQLite would bind as NULL, so empty is bound as an empty blob.
int bind_bytes(sqlite3_stmt* stmt, int index, std::string_view bytes) {
  if (bytes.empty()) return sqlite3_bind_zeroblob(stmt, index, 0);
  return sqlite3_bind_blob64(stmt, index, bytes.data(), static_cast<sqlite3_uint64>(bytes.size()),
                             SQLITE_STATIC);
}

std::string column_bytes(sqlite3_stmt* stmt, int column) {
  // sqlite3_column_blob before sqlite3_column_bytes, as SQLite documents.
  const void* data = sqlite3_column_blob(stmt, column);
  const int size = sqlite3_column_bytes(stmt, column);
  if (data == nullptr || size <= 0) return std::string();
  return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string column_text(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string utf8_path(const std::filesystem::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

// fsync of a file by name; false when it cannot be opened or synced.
bool sync_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void remove_file(const std::string& path) {
  ::unlink(path.c_str());
}

}  // namespace

void SqlitePrefStore::DbCloser::operator()(sqlite3* db) const {
  if (sqlite3_close(db) != SQLITE_OK) {
    log().error(std::string("pref store: closing failed: ") + sqlite3_errmsg(db));
  }
}

void SqlitePrefStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path path)
    : m_path(std::move(path)), m_path_text(utf8_path(m_path)) {
  open_and_check();
  m_upsert = prepare(
      "INSERT INTO prefs(key, kind, i, r, t) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, i = excluded.i, "
      "r = excluded.r, t = excluded.t");
  m_select_kind = prepare("SELECT kind FROM prefs WHERE key = ?1");
  m_select_int = prepare("SELECT i FROM prefs WHERE key = ?1 AND kind = 1");
  m_select_float = prepare("SELECT i FROM prefs WHERE key = ?1 AND kind = 2");
  m_select_string = prepare("SELECT t FROM prefs WHERE key = ?1 AND kind = 3");
  m_delete = prepare("DELETE FROM prefs WHERE key = ?1");
  m_delete_all = prepare("DELETE FROM prefs");
  m_select_keys = prepare("SELECT key FROM prefs ORDER BY key");
  m_savepoint = prepare("SAVEPOINT prefs_tx");
  m_release = prepare("RELEASE prefs_tx");
  m_rollback_to = prepare("ROLLBACK TO prefs_tx");
  log().debug("pref store: opened " + m_path_text);
}

SqlitePrefStore::~SqlitePrefStore() = default;

void SqlitePrefStore::fail(std::string_view doing) const {
  const char* message = m_db ? sqlite3_errmsg(m_db.get()) : "out of memory";
  throw StoreError(m_path_text, std::string(doing) + ": " + message);
}

void SqlitePrefStore::make_file() {
  // A name of this process and this object: two starts, or two stores of one
  // process, never make the same file.
  char unique[64];
  std::snprintf(unique, sizeof unique, ".new-%ld-%p", static_cast<long>(::getpid()),
                static_cast<const void*>(this));
  const std::string temp = m_path_text + unique;
  remove_file(temp);  // left by a crashed start that had the same name
  {
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(temp.c_str(), &raw, flags, nullptr);
    const std::unique_ptr<sqlite3, DbCloser> db(raw);
    const char* failed = nullptr;
    char* message = nullptr;
    if (rc != SQLITE_OK) {
      failed = "cannot open";
    } else if (sqlite3_exec(db.get(),
                            // A file nobody else sees needs neither syncs nor a journal;
                            // WAL mode, set last, is recorded in its header.
                            "PRAGMA synchronous=OFF;"
                            "PRAGMA journal_mode=OFF;"
                            "CREATE TABLE prefs("
                            "key BLOB NOT NULL PRIMARY KEY, kind INTEGER NOT NULL, i INTEGER, "
                            "r REAL, t BLOB);"
                            "PRAGMA user_version=1;"
                            "PRAGMA journal_mode=WAL;",
                            nullptr, nullptr, &message) != SQLITE_OK) {
      failed = "cannot create table";
    }
    if (failed) {
      std::string text = message ? message : (db ? sqlite3_errmsg(db.get()) : "out of memory");
      sqlite3_free(message);
      remove_file(temp);
      throw StoreError(m_path_text, std::string(failed) + ": " + text);
    }
  }
  // Everything is in the file itself; it is whole once synced.
  remove_file(temp + "-wal");
  remove_file(temp + "-shm");
  if (!sync_file(temp)) {
    const std::error_code error(errno, std::generic_category());
    remove_file(temp);
    throw StoreError(m_path_text, "cannot write: " + error.message());
  }
  const int linked = ::link(temp.c_str(), m_path_text.c_str());
  const int link_error = errno;
  remove_file(temp);
  // EEXIST: another start made the file first, and that one is used. Anything else
  // (a folder without hard links): the file is made in place after all.
  if (linked != 0 && link_error != EEXIST) {
    log().debug("pref store: making " + m_path_text + " in place");
  }
  // The folder is not synced here. Until the first write, which SQLite makes
  // durable together with the folder (its new WAL file), the store holds nothing a
  // crash could lose, and a start that finds the name missing makes the file again.
}

void SqlitePrefStore::open_and_check() {
  std::error_code missing;
  if (!std::filesystem::exists(m_path, missing) && !missing) make_file();

  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
  const int rc = sqlite3_open_v2(m_path_text.c_str(), &raw, flags, nullptr);
  m_db.reset(raw);  // SQLite hands back a handle even on failure; it must be closed.
  if (rc != SQLITE_OK) fail("cannot open");
  // Another instance of the game may hold the write lock for a moment.
  sqlite3_busy_timeout(m_db.get(), 2000);

  // The first statement that reads the file is where a non-database file shows.
  {
    Statement mode = prepare("PRAGMA journal_mode=WAL");
    StatementUse use(mode.get());
    if (!step(mode.get(), "cannot read")) fail("cannot set journal mode");
    const std::string got = column_text(mode.get(), 0);
    if (got != "wal") {
      // Still correct with a rollback journal, just slower; worth knowing.
      log().warning("pref store: " + m_path_text + " runs in journal mode '" + got +
                    "' instead of wal");
    }
  }
  exec("PRAGMA synchronous=FULL", "cannot set synchronous mode");

  {
    Statement check = prepare("PRAGMA quick_check");
    StatementUse use(check.get());
    if (!step(check.get(), "integrity check failed")) fail("integrity check failed");
    const std::string verdict = column_text(check.get(), 0);
    if (verdict != "ok") throw StoreError(m_path_text, "file is damaged: " + verdict);
  }

  int version = 0;
  {
    Statement get_version = prepare("PRAGMA user_version");
    StatementUse use(get_version.get());
    if (step(get_version.get(), "cannot read layout version")) {
      version = sqlite3_column_int(get_version.get(), 0);
    }
  }
  if (version > layout_version) {
    throw StoreError(m_path_text, "written by a newer version (layout " + std::to_string(version) +
                                      ", this build reads " + std::to_string(layout_version) + ")");
  }
  if (version < layout_version) {
    exec(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs("
        "key BLOB NOT NULL PRIMARY KEY, kind INTEGER NOT NULL, i INTEGER, r REAL, t BLOB);"
        "PRAGMA user_version=1;"
        "COMMIT;",
        "cannot create table");
  }
}

SqlitePrefStore::Statement SqlitePrefStore::prepare(const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(m_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
      SQLITE_OK) {
    fail("cannot prepare statement (unexpected file layout?)");
  }
  return Statement(raw);
}

void SqlitePrefStore::exec(const char* sql, std::string_view doing) {
  char* message = nullptr;
  if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errmsg(m_db.get());
    sqlite3_free(message);
    // A failed multi-statement exec can leave its BEGIN open.
    if (!sqlite3_get_autocommit(m_db.get()))
      sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw StoreError(m_path_text, std::string(doing) + ": " + text);
  }
}

bool SqlitePrefStore::step(sqlite3_stmt* stmt, std::string_view doing) const {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(doing);
}

void SqlitePrefStore::run_to_done(sqlite3_stmt* stmt, std::string_view doing) const {
  while (step(stmt, doing)) {
  }
}

void SqlitePrefStore::set_int(std::string_view key, std::int32_t value) {
  StatementUse use(m_upsert.get());
  bind_bytes(use.get(), 1, key);
  sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefKind::Int));
  sqlite3_bind_int64(use.get(), 3, value);
  run_to_done(use.get(), "cannot write");
}

void SqlitePrefStore::set_float(std::string_view key, float value) {
  StatementUse use(m_upsert.get());
  bind_bytes(use.get(), 1, key);
  sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefKind::Float));
  // The bits are the value; r is only for people reading the file, and SQLite
  // would lose -0.0 and NaN there. A NaN leaves r NULL.
  sqlite3_bind_int64(use.get(), 3, std::bit_cast<std::uint32_t>(value));
  if (!std::isnan(value)) sqlite3_bind_double(use.get(), 4, static_cast<double>(value));
  run_to_done(use.get(), "cannot write");
}

void SqlitePrefStore::set_string(std::string_view key, std::string_view value) {
  StatementUse use(m_upsert.get());
  bind_bytes(use.get(), 1, key);
  sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefKind::String));
  bind_bytes(use.get(), 5, value);
  run_to_done(use.get(), "cannot write");
}

std::int32_t SqlitePrefStore::get_int(std::string_view key) const {
  StatementUse use(m_select_int.get());
  bind_bytes(use.get(), 1, key);
  if (!step(use.get(), "cannot read")) return 0;
  const sqlite3_int64 v = sqlite3_column_int64(use.get(), 0);
  // Only this class writes the file, so out-of-range means a foreign edit.
  if (v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max()) {
    return 0;
  }
  return static_cast<std::int32_t>(v);
}

float SqlitePrefStore::get_float(std::string_view key) const {
  StatementUse use(m_select_float.get());
  bind_bytes(use.get(), 1, key);
  if (!step(use.get(), "cannot read")) return 0.0f;
  const sqlite3_int64 bits = sqlite3_column_int64(use.get(), 0);
  if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) return 0.0f;
  return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

std::string SqlitePrefStore::get_string(std::string_view key) const {
  StatementUse use(m_select_string.get());
  bind_bytes(use.get(), 1, key);
  if (!step(use.get(), "cannot read")) return std::string();
  return column_bytes(use.get(), 0);
}

bool SqlitePrefStore::has_key(std::string_view key) const {
  return kind_of(key).has_value();
}

std::optional<PrefKind> SqlitePrefStore::kind_of(std::string_view key) const {
  StatementUse use(m_select_kind.get());
  bind_bytes(use.get(), 1, key);
  if (!step(use.get(), "cannot read")) return std::nullopt;
  const int kind = sqlite3_column_int(use.get(), 0);
  if (kind < static_cast<int>(PrefKind::Int) || kind > static_cast<int>(PrefKind::String)) {
    return std::nullopt;
  }
  return static_cast<PrefKind>(kind);
}

void SqlitePrefStore::delete_key(std::string_view key) {
  StatementUse use(m_delete.get());
  bind_bytes(use.get(), 1, key);
  run_to_done(use.get(), "cannot delete");
}

void SqlitePrefStore::delete_all() {
  StatementUse use(m_delete_all.get());
  run_to_done(use.get(), "cannot delete");
}

std::vector<std::string> SqlitePrefStore::keys() const {
  StatementUse use(m_select_keys.get());
  std::vector<std::string> out;
  while (step(use.get(), "cannot list keys")) out.push_back(column_bytes(use.get(), 0));
  return out;
}

void SqlitePrefStore::begin_transaction() {
  StatementUse use(m_savepoint.get());
  run_to_done(use.get(), "cannot begin transaction");
}

void SqlitePrefStore::commit_transaction() {
  StatementUse use(m_release.get());
  run_to_done(use.get(), "cannot commit");
}

void SqlitePrefStore::rollback_transaction() noexcept {
  // ROLLBACK TO undoes the level's writes but keeps the savepoint; RELEASE then
  // pops it (for the outermost level that ends the now-empty transaction).
  {
    StatementUse use(m_rollback_to.get());
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
      log().error("pref store: " + m_path_text +
                  ": rollback failed: " + sqlite3_errmsg(m_db.get()));
    }
  }
  StatementUse use(m_release.get());
  if (sqlite3_step(use.get()) != SQLITE_DONE) {
    log().error("pref store: " + m_path_text +
                ": ending rolled-back transaction failed: " + sqlite3_errmsg(m_db.get()));
  }
}

}  // namespace engine
