// The whole game on damaged stores, as a player's machine may hold them: the file
// is no store, its table is gone or of another layout, a first start was stopped
// while it made the file, the record inside was damaged where its reader cannot
// see it, the file is locked. Each time nothing is overwritten, the original is
// kept, and the game starts and says so on the first screen in the player's
// language; or, for a lock, the start stops and names it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "engine/platform/temp_folder.hpp"
#include "engine/runtime/game.hpp"
#include "engine/ui/label.hpp"
#include "save/data_manager.hpp"
#include "save/pref_keys.hpp"
#include "save/prefs_pro2.hpp"
#include "save/save_config.hpp"
#include "shell/register.hpp"

namespace {

namespace fs = std::filesystem;
using engine::testing_support::TempFolder;
using Kind = save::RecordProblem::Kind;

const fs::path kData = fs::path(BRIMHOLD_SOURCE_DIR) / "data";
// A language's number is its place after the id in a table row: the id is field 0 and language 0
// is field 1, so 1 stands in field 2.
constexpr int kKorean = 1;

// Binary mode gives the bytes as they are on disk, so that two readings can be compared exactly. A
// file that cannot be opened gives an empty string.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped information text `id` in the language's column.
std::string shipped_text(int id, int language) {
  std::istringstream table(file_bytes(kData / "tables" / "Language_2.csv"));
  for (std::string line; std::getline(table, line);) {
    // The comma is part of the match: without it, asking for id 12 would also stop at row 120.
    if (!line.starts_with(std::to_string(id) + ",")) continue;
    std::istringstream fields(line);
    std::string field;
    // Each pass overwrites `field`, so the last one read is the result: for language 1, columns 0,
    // 1 and 2 are read and the third is returned.
    for (int column = 0; column <= language + 1; ++column) std::getline(fields, field, ',');
    return field;
  }
  // An id without a row gives "" in every language, so the check below that the Korean and the
  // English text differ then fails instead of passing on two empty strings.
  return "";
}

engine::GameConfig config_for(const fs::path& store) {
  engine::GameConfig c;
  c.game_data = kData;
  c.store_dir = store;
  c.language = kKorean;
  return c;
}

// sqlite3_open creates a file that is not there yet, which is how a case without a played record
// gets its database.
bool run_sql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// A store holding a played record (777 kills, 5000 gold) as the given JSON text.
struct PlayedStore {
  std::string entry_key = save::PrefsPro2::store_key(save::keys::gameData);
  std::string stored;  // the entry's text

  // Plays a first run into `folder`, then replaces the record's JSON by what
  // `damage` makes of it.
  PlayedStore(const fs::path& folder, const std::function<void(std::string&)>& damage) {
    // The game is a local and has ended when the constructor returns, so a case then works on the
    // file of a stopped game.
    engine::Game game(config_for(folder), shell::register_game_components);
    game.boot();
    game.step();
    save::DataManager& holder = save::DataManager::Instance(game.world());
    holder.gameData.Infor_KillMonster = 777;
    holder.gameData.gold = 5000;
    std::string json = save::write_json_text(holder.gameData);
    damage(json);
    // The damaged JSON is encrypted like a good record and put into the store past SaveData. Only
    // the JSON inside is at fault, not the text around it.
    stored = holder.prefs().encrypt_json(json);
    game.prefs().set_string(entry_key, stored);
  }
};

TEST(DamagedStoreTest, EveryDamageKeepsTheOriginalAndTheGameStartsAndSaysSo) {
  const struct {
    const char* what;
    std::function<void(const fs::path& folder)> make;
    Kind kind;
  } cases[] = {
      {"a file that is not a database",
       [](const fs::path& f) { std::ofstream(f / "prefs.sqlite3", std::ios::binary) << std::string(5000, '\x9c'); },
       Kind::StoreMovedAside},
      {"a store whose table is gone",
       [](const fs::path& f) {
         // The file claims a version through user_version but holds no prefs table, so the start
         // has to look at the table itself.
         run_sql(f / "prefs.sqlite3", "CREATE TABLE t(x); PRAGMA user_version=1");
       },
       Kind::StoreMovedAside},
      {"a table of another layout",
       [](const fs::path& f) {
         // The table has the right name but lacks the kind and t columns that the entries use.
         run_sql(f / "prefs.sqlite3",
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version=1");
       },
       Kind::StoreMovedAside},
      {"a damaged page beside the entries",
       [](const fs::path& f) {
         { const PlayedStore played(f, [](std::string&) {}); }
         const fs::path file = f / "prefs.sqlite3";
         // Sixty blobs of 900 bytes, about four to a page of 4096, fill some fifteen pages at the
         // end of the file. The checkpoint then moves the write-ahead log into the main file, so
         // that the bytes read next are complete and no log can bring the old pages back.
         run_sql(file,
                 "CREATE TABLE other(x BLOB);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                 "INSERT INTO other SELECT randomblob(900) FROM n;"
                 "PRAGMA wal_checkpoint(TRUNCATE);");
         std::string bytes = file_bytes(file);
         // Overwrites the last three pages, 12,288 bytes. They belong to the blobs just added, so
         // the prefs entries themselves stay readable and can be carried over.
         for (std::size_t i = bytes.size() - 3 * 4096; i < bytes.size(); ++i) bytes[i] = '\x5a';
         std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
       },
       Kind::StoreCarriedOver},
      {"a renamed member",
       [](const fs::path& f) {
         PlayedStore(f, [](std::string& json) {
           // The name with its quotes is 19 characters long. A change of case in one letter is
           // enough to make it an unknown member, and the 777 kills then have no place to go.
           json.replace(json.find("\"Infor_KillMonster\""), 19, "\"Infor_KillMonsteR\"");
         });
       },
       Kind::PartlyRead},
      {"bytes that are not UTF-8",
       [](const fs::path& f) {
         PlayedStore(f, [](std::string& json) {
           // The closing quote makes the search hit the end of the player's name. F0 opens a
           // sequence of four bytes, but 28 cannot continue it, so the text is broken there while
           // the JSON around it keeps its form.
           const std::size_t at = json.find("Player\"");
           json.insert(at, "\xF0\x28\x8C");
         });
       },
       Kind::PartlyRead},
      {"an entry of an unknown kind",
       [](const fs::path& f) {
         const PlayedStore played(f, [](std::string&) {});
         sqlite3* db = nullptr;
         sqlite3_open((f / "prefs.sqlite3").c_str(), &db);
         sqlite3_stmt* odd = nullptr;
         sqlite3_prepare_v2(db, "UPDATE prefs SET kind = 5 WHERE key = ?1", -1, &odd, nullptr);
         // Keys are stored as blobs, and SQLite never finds a text equal to a blob, so the key
         // must be bound as one.
         sqlite3_bind_blob(odd, 1, played.entry_key.data(),
                           static_cast<int>(played.entry_key.size()), SQLITE_STATIC);
         EXPECT_EQ(sqlite3_step(odd), SQLITE_DONE);
         // An UPDATE that matches no row also ends with SQLITE_DONE; the count proves that the
         // entry was hit.
         EXPECT_EQ(sqlite3_changes(db), 1);
         sqlite3_finalize(odd);
         sqlite3_close(db);
       },
       Kind::Unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    c.make(folder.path());
    const std::string file_before = file_bytes(folder.path() / "prefs.sqlite3");

    auto game = std::make_unique<engine::Game>(config_for(folder.path()),
                                               shell::register_game_components);
    game->boot();
    game->run_seconds(1);

    // The first screen tells the player, and holds until it could be read.
    const auto& problem = save::DataManager::Instance(game->world()).record_problem();
    // A failed ASSERT leaves the whole test, so the cases after it do not run either.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, c.kind);
    auto* notice = game->find<engine::Label>("UI/RecordNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), shipped_text(problem->text_id(), kKorean));
    EXPECT_NE(notice->text(), shipped_text(problem->text_id(), 0)) << "not in English";
    EXPECT_EQ(game->world().scene_name(), "0_Logo");
    ASSERT_FALSE(game->errors().empty());

    // The original is kept.
    const bool moved = c.kind == Kind::StoreMovedAside || c.kind == Kind::StoreCarriedOver;
    if (moved) {
      // Compared inside EXPECT_TRUE, so that a failure does not print two binary files.
      EXPECT_TRUE(file_bytes(problem->kept_as) == file_before);
      EXPECT_EQ(fs::path(problem->kept_as).parent_path(), folder.path());
    } else {
      EXPECT_EQ(problem->kept_as, "gameData.unreadable.1");
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open_v2((folder.path() / "prefs.sqlite3").c_str(), &db,
                                SQLITE_OPEN_READONLY, nullptr),
                SQLITE_OK);
      // Joins the table with itself to set the copy beside the live entry. IS, unlike =, also
      // holds when both values are NULL.
      sqlite3_stmt* both = nullptr;
      // The copy and the entry: the same row, except for the key.
      ASSERT_EQ(sqlite3_prepare_v2(
                    db,
                    "SELECT count(*) FROM prefs AS copy, prefs AS entry "
                    "WHERE copy.key = CAST('gameData.unreadable.1' AS BLOB) AND entry.key = ?1 "
                    "AND copy.kind = entry.kind AND copy.t IS entry.t",
                    -1, &both, nullptr),
                SQLITE_OK);
      const std::string entry = save::PrefsPro2::store_key(save::keys::gameData);
      sqlite3_bind_blob(both, 1, entry.data(), static_cast<int>(entry.size()), SQLITE_STATIC);
      ASSERT_EQ(sqlite3_step(both), SQLITE_ROW);
      // For the unreadable entry the first run has already written a new record under the live
      // key, so the two rows differ and the count is 0.
      EXPECT_EQ(sqlite3_column_int(both, 0), c.kind == Kind::PartlyRead ? 1 : 0)
          << "a record read in part is not saved over before the first save point";
      sqlite3_finalize(both);
      sqlite3_close(db);
    }

    // The game goes on into the main scene, where it saves.
    ASSERT_TRUE(game->run_until([&] { return game->world().scene_name() == "GamePlay"; }, 40));
    EXPECT_GE(game->scenes_visited().at(1).at, 6.0) << "the logo held the notice";
    const save::GameData& d = save::DataManager::Instance(game->world()).gameData;
    // These two kinds keep the played record, whose gold was 5000; the others begin a new game.
    if (c.kind == Kind::PartlyRead || c.kind == Kind::StoreCarriedOver) {
      EXPECT_EQ(d.gold, 5000);
    }
    EXPECT_EQ(d.Selected_Car, 1);
    // The first game must end before the second opens the same store.
    game.reset();

    // A second start finds the new game that the first run saved, or, before any
    // save point, the record read in part once more, with its one copy.
    game = std::make_unique<engine::Game>(config_for(folder.path()),
                                          shell::register_game_components);
    game->boot();
    const auto& again = save::DataManager::Instance(game->world()).record_problem();
    game->run_frames(4);
    ASSERT_NE(game->find<engine::Label>("UI/RecordNotice"), nullptr);
    if (c.kind == Kind::PartlyRead) {
      ASSERT_TRUE(again);
      EXPECT_EQ(again->kept_as, "gameData.unreadable.1");
      EXPECT_EQ(save::DataManager::Instance(game->world()).gameData.gold, 5000);
    } else {
      EXPECT_FALSE(again);
      EXPECT_EQ(game->find<engine::Label>("UI/RecordNotice")->text(), "");
    }
    // A store that was moved keeps its original as a whole file, so it needs no backup entry; the
    // other kinds have exactly one.
    EXPECT_EQ(game->prefs().has_key("gameData.unreadable.1"), !moved);
    EXPECT_FALSE(game->prefs().has_key("gameData.unreadable.2"));
  }
}

TEST(DamagedStoreTest, AStartStoppedWhileItMadeTheFileLeavesNothingBehind) {
  TempFolder folder;
  // Only the leftover lies in the folder, with no prefs.sqlite3 beside it, so this is a plain
  // first start: it reports no problem, removes the leftover and stores a player id.
  std::ofstream(folder.path() / "prefs.sqlite3.new-31337-0x5601d00d0000", std::ios::binary)
      << "SQLite format 3" << std::string(1000, '\0');
  engine::Game game(config_for(folder.path()), shell::register_game_components);
  game.boot();
  game.run_seconds(1);
  EXPECT_FALSE(save::DataManager::Instance(game.world()).record_problem());
  EXPECT_FALSE(fs::exists(folder.path() / "prefs.sqlite3.new-31337-0x5601d00d0000"));
  EXPECT_TRUE(game.prefs().has_key(save::keys::USERID));
}

TEST(DamagedStoreTest, ALockedStoreStopsTheStartNamingTheLockAndTouchesNothing) {
  TempFolder folder;
  PlayedStore(folder.path(), [](std::string&) {});
  const fs::path file = folder.path() / "prefs.sqlite3";
  const std::string before = file_bytes(file);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read; the exclusive locking
  // mode, set before the first access, shuts them out too.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  try {
    // The error comes from the constructor, which opens the store, so boot() is never reached.
    engine::Game game(config_for(folder.path()), shell::register_game_components);
    ADD_FAILURE() << "started on a locked store";
  } catch (const engine::StoreError& e) {
    EXPECT_EQ(e.cause(), engine::StoreError::Cause::Locked);
    EXPECT_NE(std::string(e.what()).find("another program"), std::string::npos) << e.what();
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(file_bytes(file) == before);
  // The database may have side files whose names begin with its own, but nothing else may appear,
  // and no file may carry the "unusable" mark of one moved aside.
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_TRUE(entry.path().filename().string().starts_with("prefs.sqlite3"));
    EXPECT_EQ(entry.path().string().find("unusable"), std::string::npos) << "moved aside";
  }
}

}  // namespace
