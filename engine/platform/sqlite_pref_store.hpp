#pragma once
// SqlitePrefStore: the on-disk PrefStore, one SQLite file.
//
// File layout: one table
//   prefs(key BLOB NOT NULL PRIMARY KEY, kind INTEGER NOT NULL, i INTEGER, r REAL, t BLOB)
// where kind is PrefKind's value and only the columns for that kind are set: i for
// an int; for a float i holds its IEEE 754 bits (the value read back) and r the
// same value for inspection with SQL tools (SQLite itself would turn -0.0 into 0
// and NaN into NULL there); t for a string. Keys and strings are bound as blobs with their
// byte length, so any bytes survive. PRAGMA user_version holds the layout version
// (1); a file with a newer version is refused rather than misread.
//
// Durability: the file is in WAL mode with synchronous=FULL, so every write is
// on disk when the call returns (each set/delete is one atomic statement, each
// outermost transaction() one commit), surviving both a crash and a power loss.
// Preference writes are few, so the fsync per commit is affordable; flush() has
// nothing left to do and is a no-op.
//
// A missing file is made whole beside its place, under a temporary name, without
// journal or syncs, then synced once and linked into place: a crash while it is
// made leaves no file (made again at the next start), never a half one, and it
// costs one sync instead of the seven of making it in place (SQLite's rollback
// journal for the switch to WAL, then the table's commit). Where the folder has no
// hard links it is made in place.
//
// Errors: opening a missing directory, an unreadable file, a file that is not a
// SQLite database or fails the integrity check throws StoreError with the path
// and SQLite's message. The file is never deleted or rewritten to recover; that
// decision belongs to the caller. Failed reads and writes also throw StoreError.
//
// Statements are prepared once at open and kept for the object's lifetime.

#include <filesystem>
#include <memory>

#include "engine/platform/pref_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefStore final : public PrefStore {
 public:
  // Opens the store at path, creating the file (not its folder) if missing.
  explicit SqlitePrefStore(std::filesystem::path path);
  ~SqlitePrefStore() override;

  const std::filesystem::path& path() const { return m_path; }

  void set_int(std::string_view key, std::int32_t value) override;
  void set_float(std::string_view key, float value) override;
  void set_string(std::string_view key, std::string_view value) override;

  std::int32_t get_int(std::string_view key) const override;
  float get_float(std::string_view key) const override;
  std::string get_string(std::string_view key) const override;

  bool has_key(std::string_view key) const override;
  std::optional<PrefKind> kind_of(std::string_view key) const override;
  void delete_key(std::string_view key) override;
  void delete_all() override;
  std::vector<std::string> keys() const override;

  void flush() override {}

 protected:
  void begin_transaction() override;
  void commit_transaction() override;
  void rollback_transaction() noexcept override;

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

  [[noreturn]] void fail(std::string_view doing) const;
  // Makes a missing store file whole under a temporary name, then links it into
  // place (see the header comment).
  void make_file();
  void open_and_check();
  Statement prepare(const char* sql);
  void exec(const char* sql, std::string_view doing);
  // Steps a statement the caller has bound; true on a row, false when done.
  bool step(sqlite3_stmt* stmt, std::string_view doing) const;
  void run_to_done(sqlite3_stmt* stmt, std::string_view doing) const;

  std::filesystem::path m_path;
  std::string m_path_text;
  // Declared before the statements so it is closed after they are finalized.
  std::unique_ptr<sqlite3, DbCloser> m_db;
  Statement m_upsert;
  Statement m_select_kind;
  Statement m_select_int;
  Statement m_select_float;
  Statement m_select_string;
  Statement m_delete;
  Statement m_delete_all;
  Statement m_select_keys;
  Statement m_savepoint;
  Statement m_release;
  Statement m_rollback_to;
};

}  // namespace engine
