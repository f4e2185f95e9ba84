#pragma once
// PrefStore: the small persistent key/value store behind player preferences and
// saves. It owns nothing itself; backends (SQLite on disk, memory for tests)
// implement it with identical semantics:
//   - Keys are arbitrary byte strings, compared byte by byte (embedded U+0000 and
//     non-UTF-8 bytes are ordinary key bytes; "a\0b" and "a\0c" are different keys).
//   - A key holds exactly one kind of value: int32, float or string (bytes).
//     Setting a key with another kind replaces the old value and kind.
//   - Reading a missing key, or a key stored as another kind, gives the kind's
//     default: 0, 0.0f or "". has_key() and kind_of() tell those cases apart.
//   - A file written by another build may hold a key whose value is of a kind this
//     build does not know: has_key() is true, kind_of() is nullopt, the getters give
//     the defaults, and copy_key() still copies it whole.
//   - Floats come back bit for bit: -0.0f stays negative, infinities and NaN
//     payloads are kept.
//   - keys() lists every key in byte order (unsigned byte comparison, shorter
//     prefix first), the same order std::string uses.
// Not thread-safe; like the rest of the engine it lives on the main thread.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Stored kinds. The numeric values are written to disk by the SQLite backend and
// must never change.
enum class PrefKind : int { Int = 1, Float = 2, String = 3 };

const char* pref_kind_name(PrefKind kind);

// Raised by backends that live in a file when the file cannot be opened, is not a
// valid store, or a read or write fails. It names the file and carries the
// underlying library's message; it never contains keys or values.
class StoreError final : public std::runtime_error {
 public:
  // What stood in the way, so that callers (and the player) are told the real cause.
  enum class Cause {
    Failed,       // a read or write failed (disk full, input/output error, ...)
    Unusable,     // the file is not a store: not a database, damaged, another layout
    Newer,        // the file is a store of a newer layout than this build reads
    Locked,       // another program holds the file
    NotWritable,  // the file or its folder cannot be written
  };

  StoreError(std::string path, std::string detail, Cause cause = Cause::Failed);
  const std::string& path() const { return m_path; }
  const std::string& detail() const { return m_detail; }
  Cause cause() const { return m_cause; }

 private:
  std::string m_path;
  std::string m_detail;
  Cause m_cause;
};

// A store file found unusable when the store was opened, moved aside whole (never
// deleted) before a fresh store took its place, which holds the entries that could
// still be read from it.
struct StoreRecovery {
  std::string kept_as;   // where the unusable file is now
  std::string cause;     // why it could not be used
  int carried_over = 0;  // entries read from it into the fresh store
};

class PrefStore {
 public:
  virtual ~PrefStore() = default;
  PrefStore() = default;
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  virtual void set_int(std::string_view key, std::int32_t value) = 0;
  virtual void set_float(std::string_view key, float value) = 0;
  virtual void set_string(std::string_view key, std::string_view value) = 0;

  virtual std::int32_t get_int(std::string_view key) const = 0;
  virtual float get_float(std::string_view key) const = 0;
  virtual std::string get_string(std::string_view key) const = 0;

  virtual bool has_key(std::string_view key) const = 0;
  // The kind the key currently holds, or nullopt when the key is missing (or holds
  // a kind this build does not know).
  virtual std::optional<PrefKind> kind_of(std::string_view key) const = 0;
  // Copies the value under `from`, whatever its kind, to `to` (replacing what `to`
  // held). Copying a missing key is an error (std::logic_error).
  virtual void copy_key(std::string_view from, std::string_view to);
  // Whether both keys exist and hold the same kind and value.
  virtual bool same_value(std::string_view a, std::string_view b) const;
  // Deleting a missing key is not an error.
  virtual void delete_key(std::string_view key) = 0;
  virtual void delete_all() = 0;
  virtual std::vector<std::string> keys() const = 0;

  // A number that changes with every write through this store and differs between
  // stores, for a reader that keeps a value it read: while the number stays the same,
  // the stored value is still the one it read (but for writes by another process that
  // shares the file). Null from a backend that does not keep one.
  virtual std::optional<std::uint64_t> write_stamp() const { return std::nullopt; }

  // Set when the store file this store opened was unusable and was moved aside.
  const std::optional<StoreRecovery>& recovered() const { return m_recovered; }

  // Makes every completed write durable. Backends whose writes are durable when
  // they return implement this as a no-op; callers still call it at save points
  // so a buffering backend can be swapped in.
  virtual void flush() = 0;

  // Runs fn so that all its writes land together or not at all. If fn throws,
  // every write made inside it is undone and the exception propagates; if fn
  // returns, the writes are committed as one unit. Transactions nest: an inner
  // one that throws undoes only its own writes (if the outer fn catches).
  // Reads inside fn see fn's own writes.
  template <class Fn>
  void transaction(Fn&& fn) {
    begin_transaction();
    try {
      std::forward<Fn>(fn)();
      commit_transaction();
    } catch (...) {
      rollback_transaction();
      throw;
    }
  }

 protected:
  // Contract for backends: begin/commit/rollback pair up like a stack. commit
  // may throw (then rollback follows for the same level); rollback must not
  // throw, it reports failures to the log.
  virtual void begin_transaction() = 0;
  virtual void commit_transaction() = 0;
  virtual void rollback_transaction() noexcept = 0;

  void set_recovered(StoreRecovery recovery) { m_recovered = std::move(recovery); }
  // A stamp no store of the process has had before.
  static std::uint64_t next_write_stamp();

 private:
  std::optional<StoreRecovery> m_recovered;
};

// The preference store of a world (its PrefStore service); a world without one is
// a wiring mistake and throws std::logic_error.
class World;
PrefStore& prefs_of(World& world);

}  // namespace engine
