/*
 * Checks one PrefStore contract against two implementations, one in memory and one in a SQLite
 * file, then checks what only the file can show. The typed tests run once per backend, each with a
 * fresh store, and work through the PrefStore interface. The SQLite tests prepare good, damaged,
 * locked or read-only files in a TempFolder, open a SqlitePrefStore on them and compare contents,
 * names and raw bytes. Block scopes matter: the last connection to a WAL database to close folds
 * the journal into the main file and removes it, so raw bytes are complete only after that or
 * after an explicit checkpoint.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/memory_pref_store.hpp"
#include "engine/platform/sqlite_pref_store.hpp"
#include "tests/engine/platform/temp_folder.hpp"

namespace engine {
namespace {

using testing_support::TempFolder;
using namespace std::string_literals;

// Each open() gives a separate, empty store, so two stores from this backend share nothing.
struct MemoryBackend {
  std::unique_ptr<PrefStore> open() { return std::make_unique<MemoryPrefStore>(); }
};

// Each open() uses the same path, so a second store from one backend is a second connection to the
// same file.
struct SqliteBackend {
  TempFolder folder;
  std::unique_ptr<PrefStore> open() {
    return std::make_unique<SqlitePrefStore>(folder.path() / "prefs.db");
  }
};

template <class Backend>
class PrefStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before `store`: members are initialised in order, and `store` calls
  // backend.open(). Destruction runs the other way, so the store closes its file before the
  // backend's folder object goes.
  Backend backend;
  std::unique_ptr<PrefStore> store = backend.open();
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
class BackendNames {
 public:
  template <class T>
  static std::string GetName(int) {
    // Anything that is not MemoryBackend is labelled Sqlite, so a third backend needs a branch of
    // its own here.
    return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
  }
};
TYPED_TEST_SUITE(PrefStoreTest, Backends, BackendNames);

// Every byte value, repeated past 30 KB.
std::string large_value() {
  std::string out;
  // 7 and 256 share no factor, so any 256 steps in a row give each byte value once: 0, 7, 14, and
  // 3 at i = 37 (259 - 256). The size is 30,737 bytes, which is 120 full cycles and 17 more, so
  // the length is not a round number either. The first byte is a NUL, which catches code that
  // treats the value as a C string.
  for (int i = 0; i < 30 * 1024 + 17; ++i) out.push_back(static_cast<char>(i * 7 % 256));
  return out;
}

TYPED_TEST(PrefStoreTest, MissingKeysReadAsDefaults) {
  PrefStore& s = *this->store;
  EXPECT_EQ(s.get_int("missing"), 0);
  // Compared as bits because -0.0f == 0.0f holds as a float comparison and would let a negative
  // zero through.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float("missing")), 0u);  // +0.0f exactly
  EXPECT_EQ(s.get_string("missing"), "");
  EXPECT_FALSE(s.has_key("missing"));
  EXPECT_EQ(s.kind_of("missing"), std::nullopt);
  EXPECT_TRUE(s.keys().empty());
}

TYPED_TEST(PrefStoreTest, ValuesRoundTripExactly) {
  PrefStore& s = *this->store;
  const std::int32_t ints[] = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()};
  for (std::int32_t v : ints) {
    s.set_int("i", v);
    EXPECT_EQ(s.get_int("i"), v);
  }
  // Edge values: one with no exact binary form, negative zero, the smallest subnormal, the lowest
  // finite float and both infinities.
  const float floats[] = {0.1f,
                          -0.0f,
                          1e-45f,
                          -3.4028235e38f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float v : floats) {
    s.set_float("f", v);
    // Bits again, so that losing the sign of -0.0f counts as a failure.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float("f")), std::bit_cast<std::uint32_t>(v)) << v;
  }
  // A NaN with its sign bit set and extra low bits. It never equals itself, so only the bit
  // pattern can be compared. SQLite turns a NaN bound as a double into NULL, so a plain REAL
  // column could not bring this value back.
  const float nan_with_payload = std::bit_cast<float>(std::uint32_t{0xffc01234});
  s.set_float("f", nan_with_payload);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float("f")), 0xffc01234u);
  EXPECT_EQ(s.kind_of("f"), PrefKind::Float);

  // The s suffix keeps the bytes after the embedded NUL; a plain literal converted to std::string
  // would end at "nul".
  const std::string strings[] = {"", "plain", "nul\0inside"s, "\xff\xfe not utf-8", large_value()};
  for (const std::string& v : strings) {
    s.set_string("s", v);
    EXPECT_EQ(s.get_string("s"), v);
  }
  // An empty string is a stored value, not a missing key.
  s.set_string("empty", "");
  EXPECT_TRUE(s.has_key("empty"));
  EXPECT_EQ(s.kind_of("empty"), PrefKind::String);
}

TYPED_TEST(PrefStoreTest, SettingAnotherKindReplacesAndOtherKindsReadAsDefaults) {
  PrefStore& s = *this->store;
  struct Case {
    PrefKind first;
    PrefKind second;
  };
  // The six ordered pairs of two different kinds, so each kind is both the one replaced and the
  // one replacing.
  const Case cases[] = {{PrefKind::Int, PrefKind::Float},  {PrefKind::Int, PrefKind::String},
                        {PrefKind::Float, PrefKind::Int},  {PrefKind::Float, PrefKind::String},
                        {PrefKind::String, PrefKind::Int}, {PrefKind::String, PrefKind::Float}};
  auto set = [&](PrefKind kind) {
    switch (kind) {
      case PrefKind::Int:
        s.set_int("k", 42);
        break;
      case PrefKind::Float:
        s.set_float("k", 2.5f);
        break;
      case PrefKind::String:
        s.set_string("k", "text");
        break;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(pref_kind_name(c.first)) + " then " + pref_kind_name(c.second));
    // Empties the store so that the key list below can only hold what this case wrote.
    s.delete_all();
    set(c.first);
    set(c.second);
    EXPECT_EQ(s.kind_of("k"), c.second);
    EXPECT_EQ(s.keys(), std::vector<std::string>{"k"});
    // Only the getter of the second kind may see a value. For Int then Float, get_int gives 0 and
    // not the old 42, get_float gives 2.5 and get_string gives the empty string.
    EXPECT_EQ(s.get_int("k"), c.second == PrefKind::Int ? 42 : 0);
    EXPECT_EQ(s.get_float("k"), c.second == PrefKind::Float ? 2.5f : 0.0f);
    EXPECT_EQ(s.get_string("k"), c.second == PrefKind::String ? "text" : "");
  }
}

TYPED_TEST(PrefStoreTest, KeysAreWholeByteStrings) {
  PrefStore& s = *this->store;
  // Keys equal up to an embedded NUL, a prefix of them, the empty key, high bytes.
  const std::vector<std::string> keys = {""s,  "a"s,    "a\0"s,  "a\0b"s,    "a\0c"s,
                                         "b"s, "\x7f"s, "\x80"s, "\xff\x00"s};
  // Values run from 100 to 108, so none equals the 0 that a missing key reads as.
  for (std::size_t i = 0; i < keys.size(); ++i) s.set_int(keys[i], static_cast<int>(i) + 100);
  // Read in a second pass, after all the writes, so that keys that collide show up. If keys ended
  // at the first NUL, "a", "a\0", "a\0b" and "a\0c" would be one entry and all four would read
  // 104, the last value written.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(s.get_int(keys[i]), static_cast<int>(i) + 100) << i;
  }
  // Listed in unsigned byte order; the table above is written in that order.
  EXPECT_EQ(s.keys(), keys);
  // The 30,737 bytes serve as the key here, so long keys must be kept whole as well as long
  // values.
  s.set_string(large_value(), "long key");
  EXPECT_EQ(s.get_string(large_value()), "long key");
}

TYPED_TEST(PrefStoreTest, DeleteKeyAndDeleteAll) {
  PrefStore& s = *this->store;
  s.set_int("a\0x"s, 1);
  s.set_int("a\0y"s, 2);
  s.set_string("b", "two");
  s.delete_key("a\0x"s);
  // Deleting a key that does not exist is a quiet no-op; an exception here would fail the test.
  s.delete_key("never set");
  EXPECT_FALSE(s.has_key("a\0x"s));
  EXPECT_EQ(s.get_int("a\0x"s), 0);
  EXPECT_EQ(s.get_int("a\0y"s), 2);
  // The neighbour that differs only after the NUL must survive the delete.
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"a\0y"s, "b"}));
  s.delete_all();
  EXPECT_TRUE(s.keys().empty());
  EXPECT_EQ(s.get_string("b"), "");
  s.set_int("after", 5);  // Still usable.
  EXPECT_EQ(s.get_int("after"), 5);
}

TYPED_TEST(PrefStoreTest, TransactionCommitsAllWrites) {
  PrefStore& s = *this->store;
  s.set_int("old", 1);
  s.transaction([&] {
    s.set_int("gold", 1200);
    s.set_string("name", "Brim");
    s.delete_key("old");
    EXPECT_EQ(s.get_int("gold"), 1200);  // Own writes are visible inside.
  });
  EXPECT_EQ(s.get_int("gold"), 1200);
  EXPECT_EQ(s.get_string("name"), "Brim");
  EXPECT_FALSE(s.has_key("old"));
}

TYPED_TEST(PrefStoreTest, TransactionRollsBackWhenItThrows) {
  PrefStore& s = *this->store;
  s.set_int("gold", 10);
  s.set_string("keep", "me");
  // The callback changes a value, adds a key and deletes a key, so the rollback has each sort of
  // write to undo. The exception must also come out of transaction() to the caller, since
  // EXPECT_THROW looks for it there.
  EXPECT_THROW(s.transaction([&] {
    s.set_int("gold", 9999);
    s.set_float("new", 1.5f);
    s.delete_key("keep");
    throw std::runtime_error("save aborted");
  }),
               std::runtime_error);
  EXPECT_EQ(s.get_int("gold"), 10);
  EXPECT_FALSE(s.has_key("new"));
  EXPECT_EQ(s.get_string("keep"), "me");
}

// Traced: outer becomes 1, the inner transaction sets inner to 2 and outer to 3, then throws.
// Undoing the inner one must bring outer back to 1, the value at its start, and not to the missing
// state from before the outer transaction.
TYPED_TEST(PrefStoreTest, NestedTransactionUndoesOnlyItsOwnWrites) {
  PrefStore& s = *this->store;
  s.transaction([&] {
    s.set_int("outer", 1);
    // Caught inside the outer callback, because an exception that left it would roll back the
    // outer writes too.
    try {
      s.transaction([&] {
        s.set_int("inner", 2);
        s.set_int("outer", 3);
        throw std::runtime_error("inner fails");
      });
    } catch (const std::runtime_error&) {
    }
    s.set_int("after", 4);
  });
  EXPECT_EQ(s.get_int("outer"), 1);
  EXPECT_FALSE(s.has_key("inner"));
  EXPECT_EQ(s.get_int("after"), 4);
}

TYPED_TEST(PrefStoreTest, CopyKeyCopiesAnyKindWholeAndSameValueComparesBits) {
  PrefStore& s = *this->store;
  const float nan_with_payload = std::bit_cast<float>(std::uint32_t{0xffc01234});
  s.set_int("i", -7);
  s.set_float("f", -0.0f);
  s.set_float("nan", nan_with_payload);
  s.set_string("s", "nul\0inside"s);
  // The target starts as an Int, and each pass of the loop below copies over what the last pass
  // left, so a copy has to replace the kind together with the value.
  s.set_int("to", 1);
  for (const char* from : {"i", "f", "nan", "s"}) {
    SCOPED_TRACE(from);
    s.copy_key(from, "to");
    EXPECT_EQ(s.kind_of("to"), s.kind_of(from));
    EXPECT_TRUE(s.same_value(from, "to"));
  }
  // The loop ended on the string "s", so the NaN is copied once more to check its exact bits.
  s.copy_key("nan", "to");
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float("to")), 0xffc01234u);
  s.set_float("zero", 0.0f);
  EXPECT_FALSE(s.same_value("f", "zero")) << "-0.0 and 0.0 are different values";
  // Holds the same characters that the Int -7 prints as, so a comparison that went through text
  // would wrongly call them the same.
  s.set_string("text 7", "-7");
  EXPECT_FALSE(s.same_value("i", "text 7")) << "another kind";
  EXPECT_FALSE(s.same_value("i", "missing"));
  // A missing key is the same as nothing, not even itself, so a true result also means that both
  // keys exist.
  EXPECT_FALSE(s.same_value("missing", "missing"));
  EXPECT_THROW(s.copy_key("missing", "to"), std::logic_error);
  EXPECT_EQ(s.get_string("s"), "nul\0inside"s) << "the source stays";
}

// SQLite only: what lives in the file.

std::string file_bytes(const std::filesystem::path& path) {
  // A file that cannot be opened yields an empty string, not an error, so comparing two results
  // cannot tell a missing file from an empty one.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> file_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order; sorting lets callers compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs SQL on a file through a connection of its own; false when it failed.
bool run_sql(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a file that does not exist, which the tests use to make databases from
  // SQL alone. After a failed open the handle must still be closed, so sqlite3_close runs on both
  // outcomes.
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

TYPED_TEST(PrefStoreTest, EveryWriteAndEveryUndoneTransactionRenewsTheWriteStamp) {
  PrefStore& s = *this->store;
  s.set_int("n", 1);
  s.set_string("t", "x");
  // One write of each sort. The transaction that throws is among them because its undo puts old
  // values back: a reader that saw the values inside it must be told to look again.
  const std::function<void(PrefStore&)> writes[] = {
      [](PrefStore& p) { p.set_int("n", 2); },
      [](PrefStore& p) { p.set_float("f", 0.5f); },
      [](PrefStore& p) { p.set_string("t", "y"); },
      [](PrefStore& p) { p.copy_key("n", "m"); },
      [](PrefStore& p) { p.delete_key("m"); },
      [](PrefStore& p) {
        try {
          p.transaction([&p] {
            p.set_int("n", 3);
            throw std::runtime_error("undone");
          });
        } catch (const std::runtime_error&) {
        }
      },
      [](PrefStore& p) { p.delete_all(); },
  };
  std::vector<std::uint64_t> seen;
  // The stamp is optional, so its presence is checked once before it is dereferenced below.
  ASSERT_TRUE(s.write_stamp());
  seen.push_back(*s.write_stamp());
  for (const auto& write : writes) {
    write(s);
    seen.push_back(*s.write_stamp());
  }
  // Reads leave it alone.
  s.get_int("n");
  s.keys();
  EXPECT_EQ(*s.write_stamp(), seen.back());
  // Sorting puts equal stamps side by side, so adjacent_find finds any repeat among the eight: the
  // first one and one after each of the seven writes. It also leaves the largest at the back for
  // the check on the other store.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "each write a new one";
  // Another store never shows one this store had.
  const auto other = this->backend.open();
  // For SQLite this is a second connection to the same file while the first is still open, so
  // stamps must not start over for each connection.
  EXPECT_GT(*other->write_stamp(), seen.back());
}

TEST(SqlitePrefStore, AValueOfAKindThisBuildDoesNotKnowIsKeptAndCopiedWhole) {
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  SqlitePrefStore s(path);
  s.set_int("known", 1);
  // Written through another connection while `s` is open, so `s` has to see a row it did not
  // write. The key is cast to a BLOB because SQLite never treats a TEXT value as equal to a BLOB.
  // All three value columns are filled, so a copy that took only one of them would differ from its
  // source.
  ASSERT_TRUE(run_sql(path,
                      "INSERT INTO prefs(key, kind, i, r, t) VALUES(CAST('odd' AS BLOB), 9, 5, "
                      "2.5, X'00ff')"));
  EXPECT_TRUE(s.has_key("odd"));
  // An unknown kind gives nullopt just as a missing key does; has_key tells the two apart.
  EXPECT_EQ(s.kind_of("odd"), std::nullopt);
  // The row has 5 in its `i` column, but the kind decides what is read, so the default comes back.
  EXPECT_EQ(s.get_int("odd"), 0);
  EXPECT_EQ(s.get_string("odd"), "");
  s.copy_key("odd", "kept");
  EXPECT_TRUE(s.same_value("odd", "kept"));
  EXPECT_FALSE(s.same_value("odd", "known"));
  s.set_int("odd", 3);  // replaces it, as a set does
  EXPECT_EQ(s.kind_of("odd"), PrefKind::Int);
  EXPECT_TRUE(s.has_key("kept"));
  EXPECT_EQ(s.kind_of("kept"), std::nullopt);
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"kept", "known", "odd"}));
}

// A store opened ahead is the store its own open would give; a file the worker
// cannot take (missing, not a store) is left to that open, which makes or moves it
// aside as ever; a store of another path leaves it waiting for its own.
TEST(SqlitePrefStore, AStoreOpenedAheadIsTheStoreItsOwnOpenWouldGive) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> prepare;
  } cases[] = {
      {"a good store", [](const auto& path) { SqlitePrefStore(path).set_int("n", 7); }},
      {"no file", [](const auto&) {}},
      {"no store", [](const auto& path) { std::ofstream(path) << "not a database at all"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Index 0 collects what a plain open shows and index 1 what the run with open_ahead shows.
    // Each run gets its own folder, so equal lists also require a recovery cause that does not
    // mention the folder.
    std::vector<std::string> seen[2];
    for (const bool ahead : {false, true}) {
      TempFolder folder;
      const auto path = folder.path() / "prefs.db";
      c.prepare(path);
      if (ahead) {
        SqlitePrefStore::open_ahead(folder.path() / "elsewhere.db");  // waits, untaken
        SqlitePrefStore other(folder.path() / "other.db");
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "elsewhere.db"));
        SqlitePrefStore::open_ahead(path);  // the earlier one still waits: no effect
      }
      SqlitePrefStore s(path);
      auto& out = seen[ahead ? 1 : 0];
      // For the good store both runs should give n=7 and m=1; the other two files hold no entry,
      // so n reads as 0 there.
      out.push_back("n=" + std::to_string(s.get_int("n")));
      out.push_back(s.recovered() ? "recovered: " + s.recovered()->cause : "not recovered");
      s.set_int("m", 1);
      out.push_back("m=" + std::to_string(s.get_int("m")));
      if (ahead) {
        // The waiting one is taken by a store of its path, which still works.
        SqlitePrefStore elsewhere(folder.path() / "elsewhere.db");
        elsewhere.set_int("e", 2);
        EXPECT_EQ(elsewhere.get_int("e"), 2);
        // Asked for again once `elsewhere` has been opened. The store made next is another
        // connection to the file `s` still has open, so it must read the m=1 that `s` wrote.
        SqlitePrefStore::open_ahead(path);
        SqlitePrefStore again(path);
        EXPECT_EQ(again.get_int("m"), 1) << "the next store of the path takes the next one";
      }
    }
    EXPECT_EQ(seen[1], seen[0]);
  }
}

// Files that are no store at all, or not this one: each is moved aside whole (with
// the journal beside it) under a dated name, a fresh store takes its place and says
// what happened, and nothing of the old file is changed.
TEST(SqlitePrefStore, AnUnusableFileIsMovedAsideAndAFreshStoreStarts) {
  // A store with enough in it to span many pages, for the damaged cases.
  TempFolder made;
  const auto good = made.path() / "good.db";
  {
    SqlitePrefStore s(good);
    s.transaction([&] {
      // 400 values of 900 bytes come to 360,000 bytes, far more than the 40,000 asked for below. A
      // single transaction saves 400 separate commits.
      for (int i = 0; i < 400; ++i) s.set_string("key " + std::to_string(i), large_value().substr(0, 900));
    });
  }
  // Moves what is still in the journal into the main file, so that the bytes read next are the
  // whole database.
  ASSERT_TRUE(run_sql(good, "PRAGMA wal_checkpoint(TRUNCATE)"));
  std::string pages = file_bytes(good);
  ASSERT_GT(pages.size(), 40'000u);
  std::string scribbled = pages;
  // 12,288 to 20,480 covers the fourth and fifth pages of 4096 bytes. The header and schema on the
  // first page stay intact, so the damage shows only when the rest of the file is examined.
  for (std::size_t i = 12'288; i < 20'480; ++i) scribbled[i] = static_cast<char>(i * 31);

  // A case comes either from raw bytes or from SQL, never both. The cut at 9000 bytes leaves two
  // pages of 4096 and 808 bytes of a third, while the header still promises the full count. The
  // last case has the right columns and layout number and differs only in lacking the primary key.
  const struct {
    const char* what;
    std::string bytes;      // the file's bytes; empty: made by `sql`
    const char* sql;
    const char* cause;      // in the recovery's cause
  } cases[] = {
      {"text, not a database", std::string(4096, 'x'), nullptr, "not a database"},
      {"a database cut short", pages.substr(0, 9000), nullptr, "malformed"},
      {"pages scribbled over", scribbled, nullptr, "damaged"},
      {"its table gone", "", "PRAGMA user_version=1", "table \"prefs\" is missing"},
      {"a table of another layout", "",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES('a', 'b')",
       "another layout"},
      {"a key that is not the primary key", "",
       "CREATE TABLE prefs(key BLOB, kind INTEGER, i INTEGER, r REAL, t BLOB); PRAGMA user_version=1",
       "another layout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const auto path = folder.path() / "prefs.db";
    if (c.sql) {
      ASSERT_TRUE(run_sql(path, c.sql));
    } else {
      std::ofstream(path, std::ios::binary) << c.bytes;
    }
    // A companion of the file, which must go with it as it was.
    const bool companion = !c.sql;
    // Three bytes that are no valid journal, so it is easy to tell later whether they were moved
    // unchanged.
    if (companion) std::ofstream(folder.path() / "prefs.db-wal", std::ios::binary) << "wal";
    const std::string before = file_bytes(path);

    try {
      // Refuse comes first because it must leave the file alone; the default open below then meets
      // exactly the same bytes.
      SqlitePrefStore refused(path, SqlitePrefStore::OnUnusable::Refuse);
      ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.cause(), StoreError::Cause::Unusable) << e.what();
      EXPECT_NE(e.detail().find(c.cause), std::string::npos) << e.detail();
    }
    // A boolean check keeps a mismatch from printing the whole binary file.
    EXPECT_TRUE(file_bytes(path) == before) << "refused and left alone";

    SqlitePrefStore s(path);
    ASSERT_TRUE(s.recovered());
    // Whatever was carried over is an entry of the old store, as it was.
    for (const std::string& key : s.keys()) {
      EXPECT_TRUE(key.starts_with("key ")) << key;
      EXPECT_EQ(s.get_string(key), large_value().substr(0, 900)) << key;
    }
    // Compared before "fresh" is set, which would add a key that was not carried over.
    EXPECT_EQ(static_cast<int>(s.keys().size()), s.recovered()->carried_over);
    s.set_int("fresh", 1);
    EXPECT_EQ(s.get_int("fresh"), 1);
    const std::string& kept = s.recovered()->kept_as;
    // The whole path has to match, so nothing may follow the date and time digits. Each case has a
    // new folder, where no earlier kept file can claim the name.
    EXPECT_TRUE(std::regex_match(kept, std::regex(".*/prefs\\.db\\.unusable-[0-9]{8}-[0-9]{6}")))
        << kept;
    EXPECT_NE(s.recovered()->cause.find(c.cause), std::string::npos) << s.recovered()->cause;
    EXPECT_TRUE(file_bytes(kept) == before);
    if (companion) {
      // SQLite finds a journal by adding -wal to the database name, so the pair belongs together
      // only if both get the same new stem.
      EXPECT_EQ(file_bytes(kept + "-wal"), "wal");
    }
  }
}

// A damaged page elsewhere in the file makes it fail the check, but every entry
// still reads: all of them come over into the fresh store, and the damaged file is
// kept as it was.
TEST(SqlitePrefStore, WhatStillReadsOfADamagedFileIsCarriedOver) {
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  {
    SqlitePrefStore s(path);
    s.set_string("record\0\x13"s, large_value());
    s.set_int("Language", 4);
    s.set_float("volume", -0.0f);
  }
  // Gives "Language" a kind the store does not know, then adds a second table with 60 rows of 900
  // random bytes. Those 54,000 bytes fill more than 13 pages, allocated after the ones prefs uses,
  // and leave room for damage that touches no entry.
  ASSERT_TRUE(run_sql(path,
                      "UPDATE prefs SET kind = 7 WHERE key = CAST('Language' AS BLOB);"
                      "CREATE TABLE other(x BLOB);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                      "INSERT INTO other SELECT randomblob(900) FROM n;"
                      "PRAGMA wal_checkpoint(TRUNCATE);"));
  std::string bytes = file_bytes(path);
  ASSERT_GT(bytes.size(), 12 * 4096u);
  // Overwrites the last three pages, 12,288 bytes, which belong to the other table.
  for (std::size_t i = bytes.size() - 3 * 4096; i < bytes.size(); ++i) bytes[i] = '\xA5';
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // the store opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  SqlitePrefStore s(path);
  ASSERT_TRUE(s.recovered());
  // The three are the long string, the entry with the unknown kind and the negative zero.
  EXPECT_EQ(s.recovered()->carried_over, 3);
  EXPECT_EQ(s.get_string("record\0\x13"s), large_value());
  EXPECT_TRUE(s.has_key("Language")) << "a kind this build does not know comes along";
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float("volume")), 0x80000000u);
  EXPECT_TRUE(file_bytes(s.recovered()->kept_as) == bytes);
}

TEST(SqlitePrefStore, TwoUnusableFilesInOneSecondKeepBothNames) {
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  std::vector<std::string> kept;
  for (const char* text : {"first", "second", "third"}) {
    // Overwrites the store left by the previous pass, which closed at the end of that pass. Each
    // file repeats its own letter (f, s, t), so a kept file can be matched to its pass.
    std::ofstream(path, std::ios::binary) << std::string(2048, text[0]);
    SqlitePrefStore s(path);
    ASSERT_TRUE(s.recovered());
    kept.push_back(s.recovered()->kept_as);
  }
  // Run within a second or across one: the names differ either way.
  EXPECT_NE(kept[0], kept[1]);
  EXPECT_NE(kept[1], kept[2]);
  EXPECT_NE(kept[0], kept[2]);
  EXPECT_EQ(file_bytes(kept[2]), std::string(2048, 't'));
}

// A store that is whole but not ours to use: each is refused with its real cause,
// and the file stays where and as it is.
TEST(SqlitePrefStore, ALockANewerLayoutOrAMissingFolderIsNamedAndTheFileLeftAlone) {
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  {
    SqlitePrefStore s(path);
    s.set_string("progress", "kept");
  }
  // The file names but SQLite's own -wal and -shm, which a refused open may leave.
  const auto names_of = [&] {
    std::vector<std::string> names = file_names(folder.path());
    std::erase_if(names, [](const std::string& n) { return n.ends_with("-wal") || n.ends_with("-shm"); });
    return names;
  };
  // Takes names and bytes before the attempt and again after it, so a refusal that renamed, added
  // or changed something fails even when the cause is right.
  const auto expect_refused = [&](StoreError::Cause cause, const char* named) {
    const std::vector<std::string> names = names_of();
    const std::string before = file_bytes(path);
    try {
      SqlitePrefStore s(path);
      ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.cause(), cause) << e.what();
      EXPECT_NE(e.detail().find(named), std::string::npos) << e.detail();
      EXPECT_EQ(e.detail().find("layout?"), std::string::npos) << e.detail();
    }
    EXPECT_EQ(names_of(), names) << "nothing moved aside";
    EXPECT_TRUE(file_bytes(path) == before);
  };

  {
    // Another program holds the file locked for itself.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode is what
    // shuts out other connections.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    expect_refused(StoreError::Cause::Locked, "another program");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  ASSERT_TRUE(run_sql(path, "PRAGMA user_version=2"));
  expect_refused(StoreError::Cause::Newer, "newer version");
  // Puts the layout number back, after which the same file must open and still hold its entry.
  ASSERT_TRUE(run_sql(path, "PRAGMA user_version=1"));
  EXPECT_EQ(SqlitePrefStore(path).get_string("progress"), "kept");

  const auto folder_in_place = folder.path() / "a folder.db";
  // The folder has something in it, so the check below can tell that it was left in place with its
  // content.
  std::filesystem::create_directories(folder_in_place / "inside");
  try {
    SqlitePrefStore s(folder_in_place);
    ADD_FAILURE() << "opened a folder";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.cause(), StoreError::Cause::Failed);
    EXPECT_NE(e.detail().find("is a folder"), std::string::npos) << e.detail();
  }
  EXPECT_TRUE(std::filesystem::exists(folder_in_place / "inside"));

  const auto lost = folder.path() / "no such folder" / "prefs.db";
  try {
    SqlitePrefStore s(lost);
    ADD_FAILURE() << "opened a file in a missing folder";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.path(), lost.string());
    EXPECT_EQ(e.cause(), StoreError::Cause::Failed);
    EXPECT_NE(e.detail().find("No such file or directory"), std::string::npos) << e.detail();
  }
}

// The store's folder read-only for the game: as another user when the tests run as
// root, whom no permission stops.
TEST(SqlitePrefStore, AReadOnlyFolderIsNamedAndNothingIsMovedOrMade) {
  TempFolder folder;
  const auto dir = folder.path() / "store";
  const auto fresh_dir = folder.path() / "fresh";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(fresh_dir);
  {
    SqlitePrefStore s(dir / "prefs.db");
    s.set_string("progress", "kept");
  }
  // Damaged too, so that a wrong reading of the failure would move it aside.
  std::ofstream(dir / "damaged.db", std::ios::binary) << std::string(4096, 'x');
  const std::string before = file_bytes(dir / "prefs.db");
  // Lets another user pass through the parent folder. Without it the child could fail to reach the
  // stores at all, which is a different failure from the one tested.
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  // Read and enter but not write: existing files can be opened, while no file can be created,
  // renamed or removed in the folder.
  for (const auto& d : {dir, fresh_dir}) std::filesystem::permissions(d, std::filesystem::perms(0555));

  // Each open's cause and text, one line each, from a child process.
  std::string outcome;
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  // Giving up root cannot be taken back, so it happens in a child process, which reports through
  // the pipe.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_ends[0]);
    // The group goes first, because a process that is no longer root may not change it. _exit
    // leaves without running the test framework's own cleanup in the child, and the codes 3 and 4
    // tell the parent which step failed.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    std::string out;
    // A whole store, a damaged one and a path with no file: all three must give the same cause,
    // whatever the file itself is like.
    for (const auto& path : {dir / "prefs.db", dir / "damaged.db", fresh_dir / "prefs.db"}) {
      try {
        SqlitePrefStore s(path);
        out += "opened\n";
      } catch (const StoreError& e) {
        out += std::to_string(static_cast<int>(e.cause())) + " " + e.detail() + "\n";
      }
    }
    if (::write(pipe_ends[1], out.data(), out.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  char buffer[4096];
  // Reading stops only when every write end is closed, which is why the parent closed its own
  // first. Draining the pipe before waitpid also means the child cannot get stuck on a full pipe.
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, n);
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Restored before the assertion below, which may leave the test early; a folder still read-only
  // could not be emptied.
  for (const auto& d : {dir, fresh_dir}) std::filesystem::permissions(d, std::filesystem::perms(0755));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::vector<std::string> lines;
  // Takes the text before each newline: "a\nb\n" gives "a" with end 1, then "b" starting at 2,
  // then stops. A detail containing a newline would add a line and fail the count below.
  for (std::size_t at = 0, end; (end = outcome.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(outcome.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 3u) << outcome;
  const std::string not_writable = std::to_string(static_cast<int>(StoreError::Cause::NotWritable));
  for (const std::string& line : lines) {
    EXPECT_TRUE(line.starts_with(not_writable + " ")) << line;
    EXPECT_NE(line.find("cannot be written"), std::string::npos) << line;
  }
  EXPECT_EQ(file_names(dir), (std::vector<std::string>{"damaged.db", "prefs.db"}));
  EXPECT_TRUE(file_bytes(dir / "prefs.db") == before);
  EXPECT_EQ(file_bytes(dir / "damaged.db"), std::string(4096, 'x'));
  EXPECT_TRUE(file_names(fresh_dir).empty());
}

// A first start killed while it made the file leaves its temporary file; the next
// start removes it, and its journal, but not the file of a start making one now.
TEST(SqlitePrefStore, TemporaryFilesOfAStoppedStartAreRemoved) {
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  const auto left = folder.path() / "prefs.db.new-4242-0x55d0c0ffee00";
  std::ofstream(left, std::ios::binary) << "SQLite format 3" << std::string(100, '\0');
  std::ofstream(folder.path() / "prefs.db.new-4242-0x55d0c0ffee00-journal") << "j";
  std::ofstream(folder.path() / "prefs.db.new-77-0x1-wal") << "w";  // its maker is gone too
  const auto working = folder.path() / "prefs.db.new-99-0x2";
  const int held = ::open(working.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(held, 0);
  // An flock belongs to the open file, not to the process, so the store's own attempt conflicts
  // with it even though both are in this process. Holding it makes the file look like one still
  // being made.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Begins with another database's name, so it must be left alone even though nobody holds it.
  std::ofstream(folder.path() / "other.db.new-1-0x1") << "not ours";

  {
    SqlitePrefStore s(path);
    s.set_int("made", 1);
  }
  EXPECT_EQ(file_names(folder.path()),
            (std::vector<std::string>{"other.db.new-1-0x1", "prefs.db", "prefs.db.new-99-0x2"}));
  ::close(held);
  SqlitePrefStore again(path);
  EXPECT_EQ(again.get_int("made"), 1);
  // The first two are prefs.db and the other database's temporary file. With the lock released,
  // prefs.db.new-99-0x2 must be gone by now, or the count would be five.
  EXPECT_EQ(file_names(folder.path()).size(), 2u + 2u) << "the store's own -wal and -shm";
}

TEST(SqlitePrefStore, ValuesSurviveReopen) {
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  {
    SqlitePrefStore s(path);
    // Two keys equal up to the NUL, so the whole key has to be in the file and not just in the
    // open store.
    s.set_int("level\0a"s, 7);
    s.set_int("level\0b"s, 8);
    s.set_float("volume", 0.35f);
    s.set_string("blob", large_value());
    s.transaction([&] {
      s.set_int("committed", 1);
      s.set_int("also", 2);
    });
    try {
      s.transaction([&] {
        s.set_int("rolled back", 1);
        throw std::runtime_error("no");
      });
    } catch (const std::runtime_error&) {
    }
  }
  SqlitePrefStore s(path);
  EXPECT_EQ(s.get_int("level\0a"s), 7);
  EXPECT_EQ(s.get_int("level\0b"s), 8);
  EXPECT_EQ(s.get_float("volume"), 0.35f);
  EXPECT_EQ(s.get_string("blob"), large_value());
  EXPECT_EQ(s.get_int("committed"), 1);
  EXPECT_EQ(s.get_int("also"), 2);
  EXPECT_FALSE(s.has_key("rolled back"));
}

TEST(SqlitePrefStore, FileIsInWalMode) {
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  SqlitePrefStore store(path);
  sqlite3* db = nullptr;
  // WAL mode is recorded in the database file, so a separate read-only connection reports what the
  // store set.
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// A new file is made beside its place and linked in: afterwards the folder holds the
// store alone, in WAL mode at layout 1. Two stores made at the same moment in one
// folder (two starts) end with one file that both use.
TEST(SqlitePrefStore, ANewFileIsMadeWholeAndNothingIsLeftBeside) {
  // Repeated because a single attempt may not bring the two opens close enough together to meet.
  for (int attempt = 0; attempt < 10; ++attempt) {
    TempFolder race;
    const auto path = race.path() / "prefs.db";
    // Optional lets each store be built in place on its own thread and still be used here after
    // the join.
    std::optional<SqlitePrefStore> first;
    std::optional<SqlitePrefStore> second;
    std::thread other([&] { second.emplace(path); });
    first.emplace(path);
    other.join();
    first->set_int("from first", 1);
    second->set_int("from second", 2);
    // Each store reads what the other wrote. Had one start replaced the other's file, one of them
    // would be writing to a file no longer in the folder.
    EXPECT_EQ(first->get_int("from second"), 2);
    EXPECT_EQ(second->get_int("from first"), 1);
  }
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  {
    // Closed before the folder is listed, so the store's journal files are gone and only the
    // database remains.
    SqlitePrefStore store(path);
    store.set_int("kept", 1);
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"prefs.db"});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  for (const auto& [pragma, expected] :
       {std::pair{"PRAGMA journal_mode", "wal"}, std::pair{"PRAGMA user_version", "1"}}) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // Compared before the statement is finalized, which ends the life of the text pointer.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), expected) << pragma;
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  SqlitePrefStore again(path);
  EXPECT_EQ(again.get_int("kept"), 1);
}

}  // namespace
}  // namespace engine
