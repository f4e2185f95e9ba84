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
// hard links it is made in place. The maker holds an advisory lock (flock) on its
// temporary file while it works; a temporary file nobody holds was left by a start
// that was killed, and the next start removes it.
//
// Errors: every StoreError carries its cause (StoreError::Cause), named in its text:
//   Unusable     the file is not a database, is damaged (fails the quick check), or
//                its table "prefs" is missing or of another layout
//   Newer        PRAGMA user_version is above this build's layout: a store of a newer
//                build, refused rather than misread
//   Locked       another program holds the file (a second copy of the game)
//   NotWritable  the file or its folder cannot be written (read-only, no permission)
//   Failed       anything else (a missing folder, a folder in the file's place, a full
//                disk, an input/output error)
// An Unusable file is moved aside whole, with its -wal, -shm and -journal files,
// under the dated name "<file>.unusable-YYYYMMDD-HHMMSS" (UTC; "-2", "-3", ... when
// taken), and a fresh store is made in its place; recovered() then says where it went
// and why. It is never deleted or rewritten. The entries that can still be read from
// it (a damaged database often keeps most of its pages) are then copied into the
// fresh store as they were, in one transaction, up to the first damaged page; the
// caller checks what they hold as it checks any entry. Only with OnUnusable::Refuse is it left
// in place and the error thrown. Every other cause is thrown and the file left as it
// is: a lock or a read-only folder does not make a store unusable.

// Statements are prepared at their first use and kept for the object's lifetime.

#include <filesystem>
#include <memory>

#include "engine/platform/pref_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefStore final : public PrefStore {
 public:
  // What becomes of an existing file that is not a usable store.
  enum class OnUnusable { MoveAside, Refuse };

  // Opens the store at path, creating the file (not its folder) if missing.
  explicit SqlitePrefStore(std::filesystem::path path,
                           OnUnusable on_unusable = OnUnusable::MoveAside);
  ~SqlitePrefStore() override;

  const std::filesystem::path& path() const { return m_path; }

  // Starts opening and checking the store file at `path` on a worker thread, when
  // the file is there, so that the store made for that same path a moment later
  // (the game's, at its start) takes the open, checked connection rather than
  // opening the file itself. Only a file that opens and passes every check in WAL
  // mode is handed over this way; anything else is left to that store's own open,
  // which reports it (and moves an unusable file aside) as ever. A call while an
  // earlier one waits to be taken does nothing.
  static void open_ahead(std::filesystem::path path);

  void set_int(std::string_view key, std::int32_t value) override;
  void set_float(std::string_view key, float value) override;
  void set_string(std::string_view key, std::string_view value) override;

  std::int32_t get_int(std::string_view key) const override;
  float get_float(std::string_view key) const override;
  std::string get_string(std::string_view key) const override;

  bool has_key(std::string_view key) const override;
  std::optional<PrefKind> kind_of(std::string_view key) const override;
  void copy_key(std::string_view from, std::string_view to) override;
  bool same_value(std::string_view a, std::string_view b) const override;
  void delete_key(std::string_view key) override;
  void delete_all() override;
  std::vector<std::string> keys() const override;

  void flush() override {}
  std::optional<std::uint64_t> write_stamp() const override { return m_stamp; }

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

  // The store opened ahead, checking only: open_and_check, whose every problem
  // (a rollback journal included) is thrown.
  struct CheckingAhead {};
  SqlitePrefStore(std::filesystem::path path, CheckingAhead);
  // Takes the connection opened ahead for this path, if there is one.
  bool take_opened_ahead();

  [[noreturn]] void fail(std::string_view doing) const;
  // Removes the temporary files of makers that are gone.
  void remove_stale_temporaries() const;
  // Opens the file (making it when missing) and checks it.
  void open();
  void close();
  // Makes a missing store file whole under a temporary name, then links it into
  // place (see the header comment).
  void make_file();
  void open_and_check();
  // The table's layout, before anything is written to a file that has one.
  void check_layout(bool table_required);
  // Moves the unusable file and its companions aside; the name it now has.
  std::string move_aside();
  // Copies the entries that still read from the file moved aside; how many.
  int carry_over(const std::string& kept_as);
  // The error for a failure to open that is not the file's fault, refined by what
  // the folder and the file allow.
  StoreError explain(const StoreError& error) const;
  Statement prepare(const char* sql) const;
  // The statement in `slot`, prepared at its first use (a start uses a few of them).
  sqlite3_stmt* statement(Statement& slot, const char* sql) const;
  void exec(const char* sql, std::string_view doing);
  // Steps a statement the caller has bound; true on a row, false when done.
  bool step(sqlite3_stmt* stmt, std::string_view doing) const;
  void run_to_done(sqlite3_stmt* stmt, std::string_view doing) const;

  std::filesystem::path m_path;
  std::string m_path_text;
  // Declared before the statements so it is closed after they are finalized.
  std::unique_ptr<sqlite3, DbCloser> m_db;
  mutable Statement m_upsert;
  mutable Statement m_select_kind;
  mutable Statement m_select_int;
  mutable Statement m_select_float;
  mutable Statement m_select_string;
  mutable Statement m_delete;
  mutable Statement m_delete_all;
  mutable Statement m_select_keys;
  mutable Statement m_copy;
  mutable Statement m_same;
  // The three of a transaction are prepared together when one begins, so that a
  // rollback (which must not fail) finds its statements there.
  Statement m_savepoint;
  Statement m_release;
  Statement m_rollback_to;
  std::uint64_t m_stamp = next_write_stamp();  // renewed by every write
  bool m_checking_ahead = false;
};

}  // namespace engine
