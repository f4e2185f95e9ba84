#include "engine/platform/sqlite_pref_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/made_ahead.hpp"

namespace engine {

namespace {

constexpr int layout_version = 1;

// Resets and unbinds a statement when a use of it ends, on every path, so no
// statement holds a read transaction open or points at a caller's buffer.
// How long a statement waits for a lock another game holds.
constexpr int kBusyWaitMs = 2000;

// The statements of the store's operations.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, i, r, t) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, i = excluded.i, "
    "r = excluded.r, t = excluded.t";
constexpr const char* kSelectKind = "SELECT kind FROM prefs WHERE key = ?1";
constexpr const char* kSelectInt = "SELECT i FROM prefs WHERE key = ?1 AND kind = 1";
constexpr const char* kSelectFloat = "SELECT i FROM prefs WHERE key = ?1 AND kind = 2";
constexpr const char* kSelectString = "SELECT t FROM prefs WHERE key = ?1 AND kind = 3";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kSelectKeys = "SELECT key FROM prefs ORDER BY key";
constexpr const char* kSavepoint = "SAVEPOINT prefs_tx";
constexpr const char* kRelease = "RELEASE prefs_tx";
constexpr const char* kRollbackTo = "ROLLBACK TO prefs_tx";
constexpr const char* kCopy =
    "INSERT INTO prefs(key, kind, i, r, t) SELECT ?2, kind, i, r, t FROM prefs WHERE key = ?1 "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, i = excluded.i, "
    "r = excluded.r, t = excluded.t";
constexpr const char* kSame =
    "SELECT a.kind = b.kind AND a.i IS b.i AND a.r IS b.r AND a.t IS b.t "
    "FROM prefs AS a, prefs AS b WHERE a.key = ?1 AND b.key = ?2";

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

// The files SQLite keeps beside a database.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

// What an SQLite result code says about the file.
StoreError::Cause cause_of(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return StoreError::Cause::Unusable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StoreError::Cause::Locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return StoreError::Cause::NotWritable;
    default:
      return StoreError::Cause::Failed;
  }
}

const char* cause_note(StoreError::Cause cause) {
  switch (cause) {
    case StoreError::Cause::Locked:
      return " (another program holds the file: is the game already running?)";
    case StoreError::Cause::NotWritable:
      return " (the file or its folder cannot be written)";
    default:
      return "";
  }
}

// The name of the temporary file a start makes the store under, less its unique end.
std::string temporary_prefix(const std::string& path) { return path + ".new-"; }

// A file descriptor closed when the object goes.
class FileHandle final {
 public:
  explicit FileHandle(int fd) : m_fd(fd) {}
  ~FileHandle() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

bool exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// Syncs a folder, so that the names just changed in it last.
void sync_folder(const std::filesystem::path& folder) {
  const FileHandle fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// "20261225-120301", UTC.
std::string utc_stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// Errors of opening that say the file is not a store.
bool unusable(const StoreError& e) { return e.cause() == StoreError::Cause::Unusable; }

}  // namespace

void SqlitePrefStore::DbCloser::operator()(sqlite3* db) const {
  if (sqlite3_close(db) != SQLITE_OK) {
    log().error(std::string("pref store: closing failed: ") + sqlite3_errmsg(db));
  }
}

void SqlitePrefStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

namespace {

// The store being opened ahead (SqlitePrefStore::open_ahead), until a store of the
// same path takes it; null when the file could not be taken so.
MadeAhead<std::string, std::unique_ptr<SqlitePrefStore>> g_ahead;

}  // namespace

void SqlitePrefStore::open_ahead(std::filesystem::path path) {
  std::string text = utf8_path(path);
  g_ahead.start(std::move(text), [path = std::move(path)] {
    std::unique_ptr<SqlitePrefStore> store;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return store;  // made by the start itself
    try {
      store.reset(new SqlitePrefStore(path, CheckingAhead{}));
    } catch (const std::exception&) {
      store.reset();  // the start's own open finds it again and says what it is
    }
    return store;
  });
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path path, CheckingAhead)
    : m_path(std::move(path)), m_path_text(utf8_path(m_path)), m_checking_ahead(true) {
  open_and_check();
}

bool SqlitePrefStore::take_opened_ahead() {
  auto taken = g_ahead.take(m_path_text);  // waits while the worker still checks
  if (!taken || !*taken) return false;
  std::unique_ptr<SqlitePrefStore> ahead = std::move(*taken);
  m_db = std::move(ahead->m_db);
  sqlite3_busy_timeout(m_db.get(), kBusyWaitMs);
  return true;
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path path, OnUnusable on_unusable)
    : m_path(std::move(path)), m_path_text(utf8_path(m_path)) {
  remove_stale_temporaries();
  if (take_opened_ahead()) {
    log().debug("pref store: opened " + m_path_text);
    return;
  }
  try {
    open();
  } catch (const StoreError& e) {
    if (!unusable(e) || on_unusable == OnUnusable::Refuse) throw;
    close();
    const std::string kept_as = move_aside();
    log().warning("pref store: " + m_path_text + " could not be used (" + e.detail() +
                "); it was moved to " + kept_as + " and a new store was made");
    open();
    const int carried = carry_over(kept_as);
    if (carried > 0) {
      log().warning("pref store: " + std::to_string(carried) + " entries read from " + kept_as +
                    " were carried over");
    }
    set_recovered({kept_as, e.detail(), carried});
  }
}

int SqlitePrefStore::carry_over(const std::string& kept_as) {
  m_stamp = next_write_stamp();
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(kept_as.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, DbCloser> old(raw);
  sqlite3_stmt* rows_raw = nullptr;
  if (rc != SQLITE_OK ||
      sqlite3_prepare_v2(old.get(),
                         "SELECT key, kind, i, r, t FROM prefs "
                         "WHERE key IS NOT NULL AND kind IS NOT NULL",
                         -1, &rows_raw, nullptr) != SQLITE_OK) {
    return 0;  // nothing of ours can be read from it
  }
  const Statement rows(rows_raw);
  Statement put = prepare("INSERT OR REPLACE INTO prefs(key, kind, i, r, t) VALUES(?1, ?2, ?3, ?4, ?5)");
  int carried = 0;
  try {
    transaction([&] {
      // Up to the first row that does not read: a damaged page ends the scan.
      while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        StatementUse use(put.get());
        // Keys are compared as blobs; one written as text by hand becomes one.
        const std::string key = column_bytes(rows.get(), 0);
        bind_bytes(use.get(), 1, key);
        for (int column = 1; column < 5; ++column) {
          sqlite3_bind_value(use.get(), column + 1, sqlite3_column_value(rows.get(), column));
        }
        run_to_done(use.get(), "cannot write");
        ++carried;
      }
    });
  } catch (const StoreError& e) {
    log().error("pref store: nothing was carried over from " + kept_as + ": " + e.what());
    return 0;
  }
  return carried;
}

SqlitePrefStore::~SqlitePrefStore() = default;

void SqlitePrefStore::open() {
  try {
    open_and_check();
  } catch (const StoreError& e) {
    if (unusable(e) || e.cause() == StoreError::Cause::Newer) throw;
    throw explain(e);
  }
  log().debug("pref store: opened " + m_path_text);
}

void SqlitePrefStore::close() {
  for (Statement* s : {&m_upsert, &m_select_kind, &m_select_int, &m_select_float,
                       &m_select_string, &m_delete, &m_delete_all, &m_select_keys, &m_savepoint,
                       &m_release, &m_rollback_to, &m_copy, &m_same}) {
    s->reset();
  }
  m_db.reset();
}

void SqlitePrefStore::fail(std::string_view doing) const {
  if (!m_db) throw StoreError(m_path_text, std::string(doing) + ": out of memory");
  const StoreError::Cause cause = cause_of(sqlite3_extended_errcode(m_db.get()));
  throw StoreError(m_path_text,
                   std::string(doing) + ": " + sqlite3_errmsg(m_db.get()) + cause_note(cause),
                   cause);
}

StoreError SqlitePrefStore::explain(const StoreError& error) const {
  const std::filesystem::path folder = m_path.parent_path();
  const std::string folder_text = folder.empty() ? "." : utf8_path(folder);
  if (::access(folder_text.c_str(), F_OK) == 0 && ::access(folder_text.c_str(), W_OK) != 0) {
    const std::error_code why(errno, std::generic_category());
    return StoreError(m_path_text, "the folder " + folder_text + " cannot be written (" +
                                       why.message() + "): " + error.detail(),
                      StoreError::Cause::NotWritable);
  }
  if (exists(m_path_text) && ::access(m_path_text.c_str(), W_OK) != 0) {
    const std::error_code why(errno, std::generic_category());
    return StoreError(m_path_text,
                      "the file cannot be written (" + why.message() + "): " + error.detail(),
                      StoreError::Cause::NotWritable);
  }
  return error;
}

void SqlitePrefStore::remove_stale_temporaries() const {
  const std::filesystem::path folder = m_path.parent_path().empty() ? "." : m_path.parent_path();
  const std::string prefix = temporary_prefix(m_path.filename().string());
  std::error_code error;
  std::vector<std::string> makers, companions;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    bool companion = false;
    for (const char* suffix : kCompanions) companion = companion || name.ends_with(suffix);
    (companion ? companions : makers).push_back(utf8_path(it->path()));
  }
  for (const std::string& temp : makers) {
    // A maker holds its file locked while it works; one nobody holds is left over.
    const FileHandle fd(::open(temp.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    remove_file(temp);
    log().info("pref store: removed " + temp + ", left by a start that was stopped");
  }
  for (const std::string& temp : companions) {
    std::string maker = temp;
    for (const char* suffix : kCompanions) {
      if (maker.ends_with(suffix)) maker.resize(maker.size() - std::string_view(suffix).size());
    }
    if (!exists(maker)) remove_file(temp);
  }
}

std::string SqlitePrefStore::move_aside() {
  const std::string base = m_path_text + ".unusable-" + utc_stamp();
  std::string target = base;
  for (int n = 2; exists(target); ++n) target = base + "-" + std::to_string(n);
  const auto moved = [](const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0 || errno == ENOENT) return;
    const int error = errno;
    const StoreError::Cause cause = error == EACCES || error == EPERM || error == EROFS
                                        ? StoreError::Cause::NotWritable
                                        : StoreError::Cause::Failed;
    throw StoreError(from,
                     "cannot be moved aside to " + to + ": " +
                         std::error_code(error, std::generic_category()).message() +
                         cause_note(cause),
                     cause);
  };
  // Companions first: a journal left beside the fresh store would be played into it.
  for (const char* suffix : kCompanions) moved(m_path_text + suffix, target + suffix);
  moved(m_path_text, target);
  sync_folder(m_path.parent_path());
  return target;
}

void SqlitePrefStore::make_file() {
  // A name of this process and this object: two starts, or two stores of one
  // process, never make the same file.
  char unique[64];
  std::snprintf(unique, sizeof unique, "%ld-%p", static_cast<long>(::getpid()),
                static_cast<const void*>(this));
  const std::string temp = temporary_prefix(m_path_text) + unique;
  remove_file(temp);  // left by a crashed start that had the same name
  // Held locked until the file is in place, so that no other start takes it for
  // one left over (remove_stale_temporaries).
  const FileHandle held(::open(temp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (held.get() < 0) {
    const int error = errno;
    throw explain(StoreError(
        m_path_text,
        "cannot make " + temp + ": " + std::error_code(error, std::generic_category()).message(),
        error == EACCES || error == EPERM || error == EROFS ? StoreError::Cause::NotWritable
                                                            : StoreError::Cause::Failed));
  }
  ::flock(held.get(), LOCK_EX);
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
      throw StoreError(m_path_text, std::string(failed) + ": " + text,
                       cause_of(db ? sqlite3_extended_errcode(db.get()) : SQLITE_NOMEM));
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
  std::error_code not_folder;
  if (std::filesystem::is_directory(m_path, not_folder)) {
    throw StoreError(m_path_text, "is a folder, not a store file");
  }
  if (!exists(m_path_text)) {
    if (m_checking_ahead) throw StoreError(m_path_text, "is not there");
    make_file();
  }
  // A file that does not even start as a database is refused before SQLite opens
  // it, which would drop the journal files beside it as its own.
  {
    std::array<char, 16> head{};
    const FileHandle fd(::open(m_path_text.c_str(), O_RDONLY | O_CLOEXEC));
    const ssize_t got = fd.get() < 0 ? -1 : ::read(fd.get(), head.data(), head.size());
    if (got > 0 && std::string_view(head.data(), static_cast<std::size_t>(got)) !=
                       std::string_view("SQLite format 3\0", 16)) {
      throw StoreError(m_path_text, "file is not a database", StoreError::Cause::Unusable);
    }
  }

  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
  const int rc = sqlite3_open_v2(m_path_text.c_str(), &raw, flags, nullptr);
  m_db.reset(raw);  // SQLite hands back a handle even on failure; it must be closed.
  if (rc != SQLITE_OK) fail("cannot open");
  // Another instance of the game may hold the write lock for a moment. The check
  // ahead does not wait for it: it leaves a held file to the store's own open.
  sqlite3_busy_timeout(m_db.get(), m_checking_ahead ? 0 : kBusyWaitMs);
  // Until the file has passed the checks, closing it must not play its WAL into it
  // (nor delete the WAL): a file refused is moved aside as it was found.
  sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // SQLite opens a file it may not write read-only, without a word.
  if (sqlite3_db_readonly(m_db.get(), "main") == 1) {
    throw StoreError(m_path_text, "the file cannot be written", StoreError::Cause::NotWritable);
  }

  // Nothing is written before the file has shown itself whole and of this layout.
  // The first statement that reads it is where a file that is no database shows.
  {
    Statement check = prepare("PRAGMA quick_check");
    StatementUse use(check.get());
    if (!step(check.get(), "integrity check failed")) fail("integrity check failed");
    std::string verdict = column_text(check.get(), 0);
    if (verdict != "ok") {
      for (char& c : verdict) c = c == '\n' ? ';' : c;
      throw StoreError(m_path_text, "file is damaged: " + verdict, StoreError::Cause::Unusable);
    }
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
    throw StoreError(m_path_text,
                     "written by a newer version (layout " + std::to_string(version) +
                         ", this build reads " + std::to_string(layout_version) + ")",
                     StoreError::Cause::Newer);
  }
  check_layout(version == layout_version);
  sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  {
    Statement mode = prepare("PRAGMA journal_mode=WAL");
    StatementUse use(mode.get());
    if (!step(mode.get(), "cannot set journal mode")) fail("cannot set journal mode");
    const std::string got = column_text(mode.get(), 0);
    if (got != "wal") {
      if (m_checking_ahead) throw StoreError(m_path_text, "runs in journal mode " + got);
      // Still correct with a rollback journal, just slower; worth knowing.
      log().warning("pref store: " + m_path_text + " runs in journal mode '" + got +
                    "' instead of wal");
    }
  }
  exec("PRAGMA synchronous=FULL", "cannot set synchronous mode");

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

void SqlitePrefStore::check_layout(bool table_required) {
  // Column names in order, and the key as the primary key.
  static constexpr std::array<const char*, 5> kColumns = {"key", "kind", "i", "r", "t"};
  Statement info = prepare("PRAGMA table_info(prefs)");
  StatementUse use(info.get());
  std::size_t n = 0;
  bool same = true;
  while (step(info.get(), "cannot read the table's layout")) {
    const std::string name = column_text(info.get(), 1);
    const bool primary = sqlite3_column_int(info.get(), 5) != 0;
    same = same && n < kColumns.size() && name == kColumns[n] && primary == (n == 0);
    ++n;
  }
  if (n == 0 && !table_required) return;  // made next
  if (n == 0) {
    throw StoreError(m_path_text, "its table \"prefs\" is missing", StoreError::Cause::Unusable);
  }
  if (!same || n != kColumns.size()) {
    throw StoreError(m_path_text, "its table \"prefs\" has another layout",
                     StoreError::Cause::Unusable);
  }
}

SqlitePrefStore::Statement SqlitePrefStore::prepare(const char* sql) const {
  sqlite3_stmt* raw = nullptr;
  // The layout is checked before (check_layout): a statement that still fails is
  // not the file's fault, and the file is not taken for unusable over it.
  if (sqlite3_prepare_v3(m_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
      SQLITE_OK) {
    fail("cannot prepare statement");
  }
  return Statement(raw);
}

sqlite3_stmt* SqlitePrefStore::statement(Statement& slot, const char* sql) const {
  if (!slot) slot = prepare(sql);
  return slot.get();
}

void SqlitePrefStore::exec(const char* sql, std::string_view doing) {
  char* message = nullptr;
  if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const StoreError::Cause cause = cause_of(sqlite3_extended_errcode(m_db.get()));
    std::string text = message ? message : sqlite3_errmsg(m_db.get());
    text += cause_note(cause);
    sqlite3_free(message);
    // A failed multi-statement exec can leave its BEGIN open.
    if (!sqlite3_get_autocommit(m_db.get()))
      sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw StoreError(m_path_text, std::string(doing) + ": " + text, cause);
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
  m_stamp = next_write_stamp();
  StatementUse use(statement(m_upsert, kUpsert));
  bind_bytes(use.get(), 1, key);
  sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefKind::Int));
  sqlite3_bind_int64(use.get(), 3, value);
  run_to_done(use.get(), "cannot write");
}

void SqlitePrefStore::set_float(std::string_view key, float value) {
  m_stamp = next_write_stamp();
  StatementUse use(statement(m_upsert, kUpsert));
  bind_bytes(use.get(), 1, key);
  sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefKind::Float));
  // The bits are the value; r is only for people reading the file, and SQLite
  // would lose -0.0 and NaN there. A NaN leaves r NULL.
  sqlite3_bind_int64(use.get(), 3, std::bit_cast<std::uint32_t>(value));
  if (!std::isnan(value)) sqlite3_bind_double(use.get(), 4, static_cast<double>(value));
  run_to_done(use.get(), "cannot write");
}

void SqlitePrefStore::set_string(std::string_view key, std::string_view value) {
  m_stamp = next_write_stamp();
  StatementUse use(statement(m_upsert, kUpsert));
  bind_bytes(use.get(), 1, key);
  sqlite3_bind_int(use.get(), 2, static_cast<int>(PrefKind::String));
  bind_bytes(use.get(), 5, value);
  run_to_done(use.get(), "cannot write");
}

std::int32_t SqlitePrefStore::get_int(std::string_view key) const {
  StatementUse use(statement(m_select_int, kSelectInt));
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
  StatementUse use(statement(m_select_float, kSelectFloat));
  bind_bytes(use.get(), 1, key);
  if (!step(use.get(), "cannot read")) return 0.0f;
  const sqlite3_int64 bits = sqlite3_column_int64(use.get(), 0);
  if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) return 0.0f;
  return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

std::string SqlitePrefStore::get_string(std::string_view key) const {
  StatementUse use(statement(m_select_string, kSelectString));
  bind_bytes(use.get(), 1, key);
  if (!step(use.get(), "cannot read")) return std::string();
  return column_bytes(use.get(), 0);
}

bool SqlitePrefStore::has_key(std::string_view key) const {
  StatementUse use(statement(m_select_kind, kSelectKind));
  bind_bytes(use.get(), 1, key);
  return step(use.get(), "cannot read");
}

std::optional<PrefKind> SqlitePrefStore::kind_of(std::string_view key) const {
  StatementUse use(statement(m_select_kind, kSelectKind));
  bind_bytes(use.get(), 1, key);
  if (!step(use.get(), "cannot read")) return std::nullopt;
  const int kind = sqlite3_column_int(use.get(), 0);
  if (kind < static_cast<int>(PrefKind::Int) || kind > static_cast<int>(PrefKind::String)) {
    return std::nullopt;
  }
  return static_cast<PrefKind>(kind);
}

void SqlitePrefStore::copy_key(std::string_view from, std::string_view to) {
  m_stamp = next_write_stamp();
  StatementUse use(statement(m_copy, kCopy));
  bind_bytes(use.get(), 1, from);
  bind_bytes(use.get(), 2, to);
  run_to_done(use.get(), "cannot write");
  if (sqlite3_changes(m_db.get()) == 0) throw std::logic_error("copy_key: the key to copy is missing");
}

bool SqlitePrefStore::same_value(std::string_view a, std::string_view b) const {
  StatementUse use(statement(m_same, kSame));
  bind_bytes(use.get(), 1, a);
  bind_bytes(use.get(), 2, b);
  return step(use.get(), "cannot read") && sqlite3_column_int(use.get(), 0) == 1;
}

void SqlitePrefStore::delete_key(std::string_view key) {
  m_stamp = next_write_stamp();
  StatementUse use(statement(m_delete, kDelete));
  bind_bytes(use.get(), 1, key);
  run_to_done(use.get(), "cannot delete");
}

void SqlitePrefStore::delete_all() {
  m_stamp = next_write_stamp();
  StatementUse use(statement(m_delete_all, kDeleteAll));
  run_to_done(use.get(), "cannot delete");
}

std::vector<std::string> SqlitePrefStore::keys() const {
  StatementUse use(statement(m_select_keys, kSelectKeys));
  std::vector<std::string> out;
  while (step(use.get(), "cannot list keys")) out.push_back(column_bytes(use.get(), 0));
  return out;
}

void SqlitePrefStore::begin_transaction() {
  if (!m_rollback_to) {
    m_savepoint = prepare(kSavepoint);
    m_release = prepare(kRelease);
    m_rollback_to = prepare(kRollbackTo);
  }
  StatementUse use(m_savepoint.get());
  run_to_done(use.get(), "cannot begin transaction");
}

void SqlitePrefStore::commit_transaction() {
  StatementUse use(m_release.get());
  run_to_done(use.get(), "cannot commit");
}

void SqlitePrefStore::rollback_transaction() noexcept {
  m_stamp = next_write_stamp();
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
