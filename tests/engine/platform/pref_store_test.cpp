#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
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

struct MemoryBackend {
  std::unique_ptr<PrefStore> open() { return std::make_unique<MemoryPrefStore>(); }
};

struct SqliteBackend {
  TempFolder folder;
  std::unique_ptr<PrefStore> open() {
    return std::make_unique<SqlitePrefStore>(folder.path() / "prefs.db");
  }
};

template <class Backend>
class PrefStoreTest : public ::testing::Test {
 protected:
  Backend backend;
  std::unique_ptr<PrefStore> store = backend.open();
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
class BackendNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
  }
};
TYPED_TEST_SUITE(PrefStoreTest, Backends, BackendNames);

// Every byte value, repeated past 30 KB.
std::string large_value() {
  std::string out;
  for (int i = 0; i < 30 * 1024 + 17; ++i) out.push_back(static_cast<char>(i * 7 % 256));
  return out;
}

TYPED_TEST(PrefStoreTest, MissingKeysReadAsDefaults) {
  PrefStore& s = *this->store;
  EXPECT_EQ(s.get_int("missing"), 0);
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
  const float floats[] = {0.1f,
                          -0.0f,
                          1e-45f,
                          -3.4028235e38f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float v : floats) {
    s.set_float("f", v);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float("f")), std::bit_cast<std::uint32_t>(v)) << v;
  }
  const float nan_with_payload = std::bit_cast<float>(std::uint32_t{0xffc01234});
  s.set_float("f", nan_with_payload);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float("f")), 0xffc01234u);
  EXPECT_EQ(s.kind_of("f"), PrefKind::Float);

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
    s.delete_all();
    set(c.first);
    set(c.second);
    EXPECT_EQ(s.kind_of("k"), c.second);
    EXPECT_EQ(s.keys(), std::vector<std::string>{"k"});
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
  for (std::size_t i = 0; i < keys.size(); ++i) s.set_int(keys[i], static_cast<int>(i) + 100);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(s.get_int(keys[i]), static_cast<int>(i) + 100) << i;
  }
  // Listed in unsigned byte order; the table above is written in that order.
  EXPECT_EQ(s.keys(), keys);
  s.set_string(large_value(), "long key");
  EXPECT_EQ(s.get_string(large_value()), "long key");
}

TYPED_TEST(PrefStoreTest, DeleteKeyAndDeleteAll) {
  PrefStore& s = *this->store;
  s.set_int("a\0x"s, 1);
  s.set_int("a\0y"s, 2);
  s.set_string("b", "two");
  s.delete_key("a\0x"s);
  s.delete_key("never set");
  EXPECT_FALSE(s.has_key("a\0x"s));
  EXPECT_EQ(s.get_int("a\0x"s), 0);
  EXPECT_EQ(s.get_int("a\0y"s), 2);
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

TYPED_TEST(PrefStoreTest, NestedTransactionUndoesOnlyItsOwnWrites) {
  PrefStore& s = *this->store;
  s.transaction([&] {
    s.set_int("outer", 1);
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

// SQLite only: what lives in the file.

TEST(SqlitePrefStore, ValuesSurviveReopen) {
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  {
    SqlitePrefStore s(path);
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
  for (int attempt = 0; attempt < 10; ++attempt) {
    TempFolder race;
    const auto path = race.path() / "prefs.db";
    std::optional<SqlitePrefStore> first;
    std::optional<SqlitePrefStore> second;
    std::thread other([&] { second.emplace(path); });
    first.emplace(path);
    other.join();
    first->set_int("from first", 1);
    second->set_int("from second", 2);
    EXPECT_EQ(first->get_int("from second"), 2);
    EXPECT_EQ(second->get_int("from first"), 1);
  }
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  {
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
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), expected) << pragma;
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  SqlitePrefStore again(path);
  EXPECT_EQ(again.get_int("kept"), 1);
}

TEST(SqlitePrefStore, CorruptFileIsReportedAndLeftAlone) {
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  const std::string garbage(4096, 'x');
  std::ofstream(path, std::ios::binary) << garbage;
  try {
    SqlitePrefStore store(path);
    FAIL() << "opened a file that is not a database";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.path(), path.string());
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos);
    EXPECT_NE(e.detail().find("not a database"), std::string::npos) << e.detail();
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST(SqlitePrefStore, MissingFolderIsAnOpenError) {
  TempFolder folder;
  const auto path = folder.path() / "no such folder" / "prefs.db";
  try {
    SqlitePrefStore store(path);
    FAIL() << "opened a file in a missing folder";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.path(), path.string());
    EXPECT_NE(e.detail().find("cannot open"), std::string::npos) << e.detail();
  }
}

TEST(SqlitePrefStore, NewerLayoutIsRefused) {
  TempFolder folder;
  const auto path = folder.path() / "prefs.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=2", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_THROW(SqlitePrefStore store(path), StoreError);
}

}  // namespace
}  // namespace engine
