// The record holder in a running game: the first run, loading, unreadable and
// short records, the cloud restore, the player id and language, one holder per
// world and the debug overlay.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/data/data_reader.hpp"
#include "engine/platform/memory_pref_store.hpp"
#include "engine/platform/temp_folder.hpp"
#include "save/data_manager.hpp"
#include "save/data_stream_manager.hpp"
#include "save/pref_keys.hpp"
#include "save/prefs_pro2.hpp"
#include "save_test_support.hpp"

namespace {

using save::DataManager;
using save::GameData;
using savetest::fixture_config;

// The record's key as PrefsPro2 forms it. Tests put text straight under it before boot() to give
// the holder a record it did not write.
const std::string kEntryKey = save::PrefsPro2::store_key(save::keys::gameData);

using savetest::differing_members;
// What differing_members gives for equal records. Comparing with a list rather than a bool makes a
// failure name the members that differ.
const std::vector<std::string> kNone;

engine::OrderedJson json_of(const GameData& d) {
  return engine::OrderedJson(d);
}

// The record a first run makes, for a player id and nothing else.
GameData first_run_record(const std::string& id) {
  // Starts from the defaults, so any further member that the first run changes shows up by name
  // when the two are compared.
  GameData d;
  d.Inven_Equiped_Turret_Index[12] = 1;
  d.Inven_Equiped_Turret_Locked[12] = true;
  d.Turret_Book[1] = true;
  d.Turret_Book_Reward[1] = true;
  d.Car_Have[1] = true;
  d.Selected_Car = 1;
  d.playerName = id;
  return d;
}

// The stored player id, checked for its form: 1 to 999,999 and "Player".
std::string stored_id(engine::PrefStore& store) {
  const std::string id = store.get_string(save::keys::USERID);
  // The first digit may not be 0 and at most five more follow, which gives 1 to 999,999 without
  // leading zeros. A wrong form is reported, but the id is still returned and the test goes on.
  EXPECT_TRUE(std::regex_match(id, std::regex("[1-9][0-9]{0,5}Player"))) << id;
  return id;
}

// Where each captured line containing `fragment` stands, in order.
std::vector<std::size_t> lines_with(std::string_view fragment) {
  // Returns positions rather than a count, so that a test can check both how often a line was
  // logged and which of two lines came first.
  std::vector<std::size_t> at;
  const auto& lines = engine::log().captured();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text.find(fragment) != std::string::npos) at.push_back(i);
  }
  return at;
}

// Holds one game at a time. A test that needs a prepared store, device or service calls make(),
// changes it and then boots the game itself; boot() does both at once. Either call ends the game
// before it, so references taken from the old holder must not be used afterwards.
class DataManagerTest : public ::testing::Test {
 protected:
  // Makes the game; boot() starts it, so that a test can prepare the store first.
  engine::Game& make(engine::GameConfig config = fixture_config()) {
    game.reset();  // a game's end stops the log capture the next one starts
    game = std::make_unique<engine::Game>(std::move(config), savetest::register_test_components);
    return *game;
  }
  engine::Game& boot(engine::GameConfig config = fixture_config()) {
    make(std::move(config)).boot();
    return *game;
  }
  DataManager& holder() { return DataManager::Instance(game->world()); }
  // Counts by walking the persistent and the scene objects instead of asking Instance(), which
  // makes a holder when there is none and would hide that case.
  int holders() const {
    int n = 0;
    for (const auto* roots : {&game->world().persistent_roots(), &game->world().scene_roots()}) {
      for (const auto& r : *roots) n += static_cast<int>(r->get_in_subtree<DataManager>().size());
    }
    return n;
  }

  std::unique_ptr<engine::Game> game;
};

TEST_F(DataManagerTest, AFirstRunInThisSceneSetsUpTheRecordAndStoresIt) {
  make();
  // Set between make() and boot(), as the first run turns the device's language name into the
  // number checked below: Portuguese gives 8.
  game->fixed_device()->set_language_name("Portuguese");
  game->boot();
  game->step();

  const std::string id = stored_id(game->prefs());
  const GameData expected = first_run_record(id);
  const auto stored = savetest::stored_record(game->prefs());
  ASSERT_TRUE(stored);
  EXPECT_EQ(differing_members(*stored, expected), kNone);
  // In memory the clock has since filled both ticket stocks, which it saves later.
  EXPECT_EQ(differing_members(holder().gameData, expected),
            (std::vector<std::string>{"DefTicket", "RaidTicket"}));
  EXPECT_EQ(holder().UserID, id);
  EXPECT_EQ(game->prefs().get_int(save::keys::Language), 8);
  EXPECT_EQ(game->prefs().get_string(save::keys::VERSION), "1.2.3");

  const auto not_found = lines_with(save::kNotFoundLine);
  const auto created = lines_with(save::kDataCreateLine);
  // The sizes are asserted first because the comparison below reads element 0 of both lists.
  ASSERT_EQ(not_found.size(), 1u);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_LT(not_found[0], created[0]);
  EXPECT_TRUE(lines_with(save::kDataLoadLine).empty());
  EXPECT_TRUE(game->errors().empty());
}

TEST_F(DataManagerTest, AFirstStartOutsideThisSceneKeepsTheDefaultsUnsaved) {
  auto config = fixture_config();
  config.first_scene = "GamePlay";
  boot(std::move(config));
  game->run_frames(3);

  EXPECT_EQ(differing_members(holder().gameData, GameData{}), kNone);
  // Nothing at all was written: no record, no player id, no language and no version.
  EXPECT_TRUE(game->prefs().keys().empty());
  // The lobby reached the holder through the accessor, which made one.
  const engine::Object& object = holder().object();
  EXPECT_EQ(object.name(), "_DataManager");
  EXPECT_TRUE(object.persistent());
}

TEST_F(DataManagerTest, TheRecordSurvivesARestartAndIsThereBeforeAnyFirstFrame) {
  engine::testing_support::TempFolder dir;
  boot(fixture_config(dir.path()));
  game->step();
  const std::string id = stored_id(game->prefs());
  // Both values differ from those of a first run, so finding them after the restart proves a load
  // and not a fresh record.
  holder().gameData.gold = 77.5;
  holder().gameData.Now_Wave = 12;
  ASSERT_TRUE(holder().SaveData());
  const std::string stored = game->prefs().get_string(kEntryKey);
  game.reset();

  boot(fixture_config(dir.path()));
  EXPECT_EQ(holder().gameData.gold, 77.5) << "loaded on creation";
  game->step();
  EXPECT_EQ(holder().gameData.playerName, id);
  EXPECT_EQ(holder().gameData.Now_Wave, 12);
  EXPECT_EQ(lines_with(save::kDataLoadLine).size(), 1u);
  EXPECT_TRUE(lines_with(save::kDataCreateLine).empty());
  // Loading and the first frame leave the stored text as it was, byte for byte.
  EXPECT_EQ(game->prefs().get_string(kEntryKey), stored);
}

TEST_F(DataManagerTest, AnUnreadableStoredRecordIsKeptAsideAndAFreshFirstRunStarts) {
  // This store serves only to turn records into text. The two objects differ in their pass phrase
  // alone, so the "another key" text is well formed but cannot be read with the game's phrase.
  engine::MemoryPrefStore scratch;
  save::PrefsPro2 other(scratch), ours(scratch);
  other.Init("OTHERWORDS");
  ours.Init(savetest::pass_phrase());
  const std::string whole = ours.GetStringData("", first_run_record("1Player"));
  // The cases fail at different steps of reading: the Base64 form, the decryption, the JSON syntax
  // and last the type of a member, where numbers stand in a list of booleans.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"not Base64", "gameData, hand edited"},
      {"another key", other.GetStringData("", first_run_record("1Player"))},
      {"cut short", whole.substr(0, 100)},
      {"cut JSON", ours.encrypt_json(R"({"playerName":"1Player","gold":)")},
      {"wrong types", ours.encrypt_json(R"({"Car_Have":[1,2]})")},
  };
  for (const auto& c : cases) {
    make();
    // Must come before boot(), which already loads the record; a later change would not be seen by
    // that load.
    game->prefs().set_string(kEntryKey, c.text);
    game->boot();
    game->step();

    EXPECT_EQ(game->prefs().get_string("gameData.unreadable.1"), c.text) << c.what;
    const auto& problem = holder().record_problem();
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(problem->kind, save::RecordProblem::Kind::Unreadable);
    EXPECT_EQ(problem->kept_as, "gameData.unreadable.1");
    EXPECT_EQ(problem->text_id(), save::kRecordUnreadableText);
    ASSERT_EQ(game->errors().size(), 1u) << c.what;
    EXPECT_NE(game->errors()[0].find("could not be read"), std::string::npos);

    const auto stored = savetest::stored_record(game->prefs());
    ASSERT_TRUE(stored) << c.what;
    // The entry now holds a complete new record under a newly made id, not the "1Player" of the
    // damaged texts.
    EXPECT_EQ(differing_members(*stored, first_run_record(stored_id(game->prefs()))), kNone)
        << c.what;
    EXPECT_EQ(lines_with(save::kDataCreateLine).size(), 1u);
    EXPECT_TRUE(lines_with(save::kNotFoundLine).empty()) << "the entry was there";
    // A report may name the problem but must not carry the player's data or the pass phrase into
    // the log.
    for (const auto& line : engine::log().captured()) {
      EXPECT_EQ(line.text.find(c.text), std::string::npos) << "logged the stored text";
      EXPECT_EQ(line.text.find(savetest::pass_phrase()), std::string::npos);
    }
  }
}

TEST_F(DataManagerTest, AnUnreadableRecordThatCannotBeKeptAsideIsNeverOverwritten) {
  savetest::FailingStore store;
  // Stored before `failing` is set, so the damaged entry gets in and only the later copy is
  // refused.
  store.set_string(kEntryKey, "not a record");
  store.failing = save::keys::gameData_unreadable;  // the copy aside fails
  make().world().set_service<engine::PrefStore>(&store);
  game->boot();
  game->step();  // the first run

  // The first run has to save its new record, yet the only copy of the old one is this entry. As
  // it could not be copied, both that save and the explicit one below are refused.
  EXPECT_EQ(store.get_string(kEntryKey), "not a record");
  EXPECT_FALSE(holder().SaveData());
  EXPECT_EQ(store.get_string(kEntryKey), "not a record");
  ASSERT_TRUE(holder().record_problem());
  EXPECT_EQ(holder().record_problem()->kind, save::RecordProblem::Kind::NotKeptAside);
  EXPECT_EQ(holder().record_problem()->kept_as, "");
  EXPECT_EQ(holder().record_problem()->text_id(), save::kRecordNotKeptAsideText);
}

TEST_F(DataManagerTest, AFailedWriteKeepsThePreviousRecord) {
  savetest::FailingStore store;
  make().world().set_service<engine::PrefStore>(&store);
  game->boot();
  game->step();
  // Taken while writes still work, so it is the record of the first run that both failed saves
  // must leave in place.
  const std::string before = store.get_string(kEntryKey);
  ASSERT_FALSE(before.empty());

  holder().gameData.gold = 1e9;
  store.failing = "";
  EXPECT_FALSE(holder().SaveData());
  store.failing.reset();
  EXPECT_EQ(store.get_string(kEntryKey), before);
  EXPECT_EQ(game->errors().size(), 1u);

  // Writes work again here, so this refusal comes from the value alone: JSON has no way to write
  // NaN.
  holder().gameData.DefTime = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(holder().SaveData()) << "a record with no JSON form is not written";
  EXPECT_EQ(store.get_string(kEntryKey), before);
}

// A stored record damaged where the reader cannot see it: the text still reads, but
// a save of what it gives would drop a part of it; or the entry is of a kind the
// store does not know, which a first run would overwrite. Each is kept whole under
// the backup key before anything is written, what reads is loaded, and a save then
// leaves the copy alone. On the SQLite store, as the game runs.
TEST_F(DataManagerTest, ARecordAStoreSaveWouldCutShortIsKeptAsideFirst) {
  using Kind = save::RecordProblem::Kind;
  // Each changed member has a value unlike its default, so the cases can tell what was lost from
  // what was still read.
  GameData progress = first_run_record("123Player");
  progress.Infor_KillMonster = 777;
  progress.gold = 5000;
  progress.Artipact_Lv_1[3] = 4;
  const std::string json = save::write_json_text(progress);
  // Replaces the first match only. `from` must occur in the JSON: otherwise find gives npos and
  // replace throws std::out_of_range.
  const auto changed = [&](std::string from, std::string to) {
    std::string text = json;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // In the first case the 777 kills stand under an unknown name, so the member stays 0. In the
  // second the value 4 leaves Artipact_Lv_1, which stays 0 too. In the third the byte C3 opens a
  // pair that 28 cannot complete: C3 is read as the replacement character EF BF BD, and 28 remains
  // as "(".
  const struct {
    const char* what;
    std::string json;   // the stored record's JSON; empty: a row of kind 9
    Kind kind;
    int kills;          // Infor_KillMonster after the load
    std::string name;   // playerName after the load
    int rune;           // Artipact_Lv_1[3] after the load
  } cases[] = {
      {"a renamed member", changed("\"Infor_KillMonster\"", "\"Infor_KillMonstar\""),
       Kind::PartlyRead, 0, "123Player", 4},
      {"a member renamed into another", changed("\"Artipact_Lv_1\"", "\"Artipact_Lv_2\""),
       Kind::PartlyRead, 777, "123Player", 0},
      {"bytes that are not UTF-8", changed("123Player", "12\xC3\x28Player"), Kind::PartlyRead,
       777, "12\xEF\xBF\xBD(Player", 4},
      {"an entry of an unknown kind", "", Kind::Unreadable, 0, "", 0},
  };
  for (const auto& c : cases) {
    engine::testing_support::TempFolder dir;
    make(fixture_config(dir.path()));
    // The holder does not exist before boot(), so the test encrypts with an object of its own that
    // has the same pass phrase.
    save::PrefsPro2 prefs(game->prefs());
    prefs.Init(savetest::pass_phrase());
    const std::string stored = prefs.encrypt_json(c.json);
    if (c.json.empty()) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((dir.path() / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
      // The row goes in through SQL because set_string would give it the kind of a string. The
      // table is already there, as the game made its store on construction.
      sqlite3_stmt* put = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO prefs(key, kind, t) VALUES(?1, 9, ?2)", -1,
                                   &put, nullptr),
                SQLITE_OK);
      sqlite3_bind_blob(put, 1, kEntryKey.data(), static_cast<int>(kEntryKey.size()),
                        SQLITE_STATIC);
      sqlite3_bind_blob(put, 2, stored.data(), static_cast<int>(stored.size()), SQLITE_STATIC);
      ASSERT_EQ(sqlite3_step(put), SQLITE_DONE);
      sqlite3_finalize(put);
      sqlite3_close(db);
    } else {
      game->prefs().set_string(kEntryKey, stored);
    }
    game->boot();
    game->step();

    const auto& problem = holder().record_problem();
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(problem->kind, c.kind) << c.what;
    EXPECT_EQ(problem->kept_as, "gameData.unreadable.1") << c.what;
    ASSERT_EQ(game->errors().size(), 1u) << c.what;
    EXPECT_NE(game->errors()[0].find("gameData.unreadable.1"), std::string::npos) << c.what;
    // A record read in part is not written back on load, so entry and copy are still equal here.
    // After an unreadable one the first run has replaced the entry, hence the exception.
    EXPECT_TRUE(game->prefs().same_value("gameData.unreadable.1", kEntryKey) ||
                c.kind == Kind::Unreadable)
        << c.what << ": the entry was written before its copy was safe";

    const GameData& d = holder().gameData;
    if (c.kind == Kind::PartlyRead) {
      EXPECT_EQ(d.gold, 5000) << c.what;
      EXPECT_EQ(d.Infor_KillMonster, c.kills) << c.what;
      EXPECT_EQ(d.playerName, c.name) << c.what;
      EXPECT_EQ(d.Artipact_Lv_1[3], c.rune) << c.what;
    } else {
      EXPECT_EQ(d.Selected_Car, 1) << c.what << ": a first run";
      // The copy keeps the unknown kind 9, for which the store reports no kind, although the key
      // exists.
      EXPECT_FALSE(game->prefs().kind_of("gameData.unreadable.1")) << "copied as it was";
    }
    // With the copy in place saving is allowed again, and this is the write that finally replaces
    // the damaged entry.
    ASSERT_TRUE(holder().SaveData()) << c.what;

    // The next start finds the copy in place and does not make a second one; the
    // copy still holds the damaged entry.
    const std::string id = game->prefs().get_string(save::keys::USERID);
    game.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* get = nullptr;
    // The key column holds blobs, so the literal needs the cast to match.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT kind, t FROM prefs WHERE key = CAST('gameData.unreadable.1' AS BLOB)",
                                 -1, &get, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(get), SQLITE_ROW) << c.what;
    // A string entry has kind 3; the row put in by hand must still have its 9.
    EXPECT_EQ(sqlite3_column_int(get, 0), c.json.empty() ? 9 : 3);
    // A blob has no end mark, so its length comes from sqlite3_column_bytes. The pointer is valid
    // only until the statement is finalized, so the bytes are copied into a string first.
    EXPECT_EQ(std::string(static_cast<const char*>(sqlite3_column_blob(get, 1)),
                          static_cast<std::size_t>(sqlite3_column_bytes(get, 1))),
              stored)
        << c.what;
    sqlite3_finalize(get);
    sqlite3_close(db);
    boot(fixture_config(dir.path()));
    EXPECT_FALSE(holder().record_problem()) << c.what << ": the saved record reads whole";
    EXPECT_FALSE(game->prefs().has_key("gameData.unreadable.2"));
    if (c.kind == Kind::PartlyRead) {
      EXPECT_EQ(holder().gameData.gold, 5000);
    }
    EXPECT_EQ(game->prefs().get_string(save::keys::USERID), id);
  }
}

// A damaged entry that is loaded outside the first scene, where nothing saves, is
// kept once however often the game starts.
TEST_F(DataManagerTest, ADamagedEntryIsKeptOnceOverManyStarts) {
  GameData progress = first_run_record("9Player");
  std::string json = save::write_json_text(progress);
  // Position 1 is just behind the opening brace, so the text begins {"gold_":1, and stays valid
  // JSON with one unknown member.
  json.insert(1, "\"gold_\":1,");
  // Lives outside the loop, so the three games share it as three starts on one machine would.
  engine::MemoryPrefStore store;
  savetest::store_record_json(store, json);
  for (int start = 0; start < 3; ++start) {
    auto config = fixture_config();
    // In this scene nothing replaces the damaged entry, so every start meets it anew and must
    // recognise the copy already made.
    config.first_scene = "GamePlay";
    make(std::move(config)).world().set_service<engine::PrefStore>(&store);
    game->boot();
    game->step();
    ASSERT_TRUE(holder().record_problem());
    EXPECT_EQ(holder().record_problem()->kept_as, "gameData.unreadable.1");
  }
  EXPECT_FALSE(store.has_key("gameData.unreadable.2"));
}

// A record as JSON text whose arrays have other lengths than the record's.
std::string short_and_long_record() {
  // Car_Have has 2 elements where the record has 50, Turret_Book gets 400 for 300, and
  // LastTime_Buff is empty where 20 are due. The other members are left out and take their
  // defaults.
  std::string json = R"({"playerName":"7Player","Car_Have":[false,true],"Turret_Book":[)";
  for (int i = 0; i < 400; ++i) json += i ? ",true" : "true";
  return json + R"(],"LastTime_Buff":[],"Selected_Car":1})";
}

TEST_F(DataManagerTest, ArraysOfOtherLengthsAreMendedOnLoad) {
  savetest::store_record_json(make().prefs(), short_and_long_record());
  game->boot();

  const GameData& d = holder().gameData;
  EXPECT_EQ(d.Car_Have.size(), 50u);
  EXPECT_TRUE(d.Car_Have[1]);
  // The 100 surplus elements are cut off and the first 300 keep their values. An array that is too
  // short is filled up instead, LastTime_Buff with twenty zeros.
  EXPECT_EQ(d.Turret_Book, std::vector<bool>(300, true));
  EXPECT_EQ(d.LastTime_Buff, std::vector<float>(20));
  EXPECT_EQ(d.playerName, "7Player");
  // The mended arrays are named together in a single log line, and mending does not count as an
  // error.
  EXPECT_EQ(lines_with("Car_Have Turret_Book LastTime_Buff").size(), 1u);
  EXPECT_TRUE(game->errors().empty());
}

TEST_F(DataManagerTest, ACloudRestoreReplacesTheRecordOnlyWhenTheTextReads) {
  boot();
  game->step();
  DataManager& h = holder();
  const std::string before = game->prefs().get_string(kEntryKey);
  const engine::OrderedJson record_before = json_of(h.gameData);

  // The backup text is the stored form of the record in memory, and taking it
  // writes nothing.
  const auto backed_up = h.prefs().GetClass_String<GameData>("", h.SaveData_Cloud());
  ASSERT_TRUE(backed_up);
  EXPECT_TRUE(json_of(*backed_up) == record_before);
  EXPECT_EQ(game->prefs().get_string(kEntryKey), before);

  // A backup that does not read, or reads only in part, leaves the record alone.
  std::string renamed = save::write_json_text(first_run_record("99Player"));
  // The name with its quotes is 5 characters long. Unlike a stored record, which is loaded as far
  // as it reads, a backup with an unknown member is refused whole.
  renamed.replace(renamed.find("\"gem\""), 5, "\"gen\"");
  EXPECT_FALSE(h.LoadData_Cloud(""));
  EXPECT_FALSE(h.LoadData_Cloud("not a backup"));
  EXPECT_FALSE(h.LoadData_Cloud(h.prefs().encrypt_json(renamed)));
  EXPECT_TRUE(json_of(h.gameData) == record_before);
  EXPECT_EQ(game->prefs().get_string(kEntryKey), before);
  // Three texts were refused but only two are reported: the empty one is turned down without an
  // error.
  ASSERT_EQ(game->errors().size(), 2u) << "each bad backup is reported";
  EXPECT_NE(game->errors()[1].find("1 unknown member"), std::string::npos) << game->errors()[1];

  GameData backup = first_run_record("99Player");
  backup.gem = 500;
  backup.DefTime = 123.5f;
  backup.LastTime_Buff[2] = 60;
  std::string text = h.prefs().GetStringData("", backup);
  ASSERT_TRUE(h.LoadData_Cloud(text));
  EXPECT_EQ(differing_members(h.gameData, backup), kNone);
  // The restored record turns into the very text it came from, so the stored entry can be compared
  // with the backup directly.
  EXPECT_EQ(game->prefs().get_string(kEntryKey), text) << "saved at once";
  // The clock works on the restored countdowns from now on.
  const auto& clock = *save::DataStreamManager::instance;
  EXPECT_EQ(clock.Time_defense_T, 123.5f);
  // Buff 2 has 60 left on its countdown, so its flag is false; buff 3 has nothing left and its
  // flag is true.
  EXPECT_EQ(clock.TimeBuff[2], 60.0f);
  EXPECT_FALSE(clock.BuffBool[2]);
  EXPECT_TRUE(clock.BuffBool[3]);

  // A backup of an older build, with short arrays, comes back whole.
  ASSERT_TRUE(h.LoadData_Cloud(h.prefs().encrypt_json(short_and_long_record())));
  EXPECT_EQ(h.gameData.Car_Have.size(), 50u);
  EXPECT_EQ(savetest::stored_record(game->prefs())->Turret_Book.size(), 300u);
}

TEST_F(DataManagerTest, APassPhraseSettingThatIsNotTenCapitalLettersStopsTheStart) {
  engine::testing_support::TempFolder dir;
  // Works on a copy of the fixtures, since the test rewrites and then deletes the settings file.
  std::filesystem::copy(savetest::kFixtures, dir.path(), std::filesystem::copy_options::recursive);
  // In turn: a small letter at the end, nine letters, eleven letters, and ten characters of which
  // one is not in A to Z and takes two bytes in UTF-8.
  for (const char* phrase : {"TESTPHRASe", "TESTPHRAS", "TESTPHRASES", "TÉSTPHRASE"}) {
    {
      // The inner block closes the stream, so the text is on disk before the game reads it. The
      // phrase is written on the second line, the one the message must name.
      std::ofstream out(dir.path() / "config" / "save.json", std::ios::trunc);
      out << "{\n  \"pass_phrase\": \"" << phrase << "\"\n}\n";
    }
    auto config = fixture_config();
    config.game_data = dir.path();
    try {
      boot(std::move(config));
      ADD_FAILURE() << "started with " << phrase;
    } catch (const engine::DataError& e) {
      EXPECT_NE(
          std::string(e.what()).find("save.json:2: \"pass_phrase\" must be ten letters A to Z"),
          std::string::npos)
          << e.what();
      EXPECT_EQ(std::string(e.what()).find(phrase), std::string::npos)
          << "the phrase is never shown";
    }
  }
  std::filesystem::remove(dir.path() / "config" / "save.json");
  auto config = fixture_config();
  config.game_data = dir.path();
  // A settings file that is not there stops the start as well; no default phrase steps in.
  EXPECT_THROW(boot(std::move(config)), engine::DataError);
}

TEST_F(DataManagerTest, ThePlayerIdIsMadeOnceAndKept) {
  boot();
  const std::string id = holder().CheckID();
  EXPECT_EQ(stored_id(game->prefs()), id);
  EXPECT_EQ(holder().CheckID(), id);
  // Changing the stored id behind the holder's back shows that CheckID() goes by the store and not
  // by UserID, which it then brings into line.
  game->prefs().set_string(save::keys::USERID, "40213Player");
  EXPECT_EQ(holder().CheckID(), "40213Player");
  EXPECT_EQ(holder().UserID, "40213Player");
}

// Every install runs the gameplay numbers from the same seed; the id must not come
// from them. Three fresh installs with one seed get three ids (the chance that two
// of three draws from 999,999 meet is about 3 in a million), and the gameplay
// numbers a test forced are still there for gameplay after the first run.
TEST_F(DataManagerTest, FreshInstallsWithOneSeedGetTheirOwnIds) {
  std::set<std::string> ids;
  for (int install = 0; install < 3; ++install) {
    // The forced number is the next one that the gameplay generator hands out. If the id were
    // drawn from it, the check below would get another number.
    make().rng().force({40213});
    game->boot();
    game->step();
    ids.insert(stored_id(game->prefs()));
    EXPECT_EQ(game->rng().range_int(1, 999999), 40213) << "the id drew a gameplay number";
  }
  EXPECT_EQ(ids.size(), 3u);
  for (int i = 0; i < 2000; ++i) {
    const std::string id = save::make_player_id();
    const int number = std::stoi(id);
    ASSERT_GE(number, 1);
    ASSERT_LE(number, 999999);
    // stoi stops at the first character that is no digit, so rebuilding the id from the number
    // also rules out leading zeros and anything else in between.
    ASSERT_EQ(id, std::to_string(number) + "Player");
  }
}

TEST_F(DataManagerTest, TheDeviceLanguageNameGivesTheLanguageNumber) {
  // The name must match exactly, capitals included: "German" gives 9 but "german" gives 0, as does
  // any name that is not in the list, the empty one among them.
  const struct {
    const char* name;
    int number;
  } cases[] = {
      {"English", 0},           {"Korean", 1},  {"Japanese", 2},   {"Chinese", 3},    {"Thai", 4},
      {"Indonesian", 5},        {"Russian", 6}, {"Vietnamese", 7}, {"Portuguese", 8}, {"German", 9},
      {"ChineseSimplified", 0}, {"french", 0},  {"german", 0},     {"Unknown", 0},    {"", 0},
  };
  boot();
  for (const auto& c : cases) {
    // No case expects -1, so a call that wrote nothing would fail instead of passing on the number
    // left by the case before.
    game->prefs().set_int(save::keys::Language, -1);
    game->fixed_device()->set_language_name(c.name);
    holder().CheckLanguage();
    EXPECT_EQ(game->prefs().get_int(save::keys::Language), c.number) << c.name;
  }
}

TEST_F(DataManagerTest, TheFirstSceneEnteredAgainKeepsOneHolderAndOneClock) {
  boot();
  game->step();
  DataManager* first = &holder();
  // Enters the first scene again while the holder and the clock of the first visit still live on
  // as persistent objects. The address check below shows that it is the old holder that stays.
  game->world().load_scene(save::kLogoScene);
  game->run_frames(2);
  EXPECT_EQ(holders(), 1);
  EXPECT_EQ(&holder(), first);
  int clocks = 0;
  for (const auto& r : game->world().persistent_roots()) {
    clocks += static_cast<int>(r->get_in_subtree<save::DataStreamManager>().size());
  }
  EXPECT_EQ(clocks, 1);
  EXPECT_TRUE(game->errors().empty());
}

class DebugOverlayTest : public DataManagerTest {
 protected:
  // The first frame completes the first run before the overlay is turned on, so each test starts
  // from a stored record and from one scene load.
  void SetUp() override {
    make();
    game->boot();
    game->step();
    holder().TestMode = true;
    game->step();  // the buttons are up from here on
  }
  // The step lets a frame handle the tap, so its effect can be checked right after the call.
  void tap(engine::Vec2 at) {
    game->tap(at);
    game->step();
  }
};

TEST_F(DebugOverlayTest, DeleteWipesTheStoreAndStartsAFreshFirstRun) {
  // An entry of its own beside the record, to show that the whole store is wiped and not just the
  // record.
  game->prefs().set_int(save::keys::Wave, 4);
  holder().gameData.gem = 900;
  // The clock outlives the scene change, so this reference is still good after the tap. Its values
  // are set unlike those of a fresh record, so that a clock left as it was would be noticed.
  auto& clock = *save::DataStreamManager::instance;
  clock.TimeBuff[3] = 500;
  clock.BuffBool[3] = false;

  const std::string old_id = game->prefs().get_string(save::keys::USERID);
  tap({360, 25});
  EXPECT_EQ(game->world().scene_loads(), 2u) << "the first scene again";
  // The tap only got as far as loading the scene; the new first run takes place in this further
  // frame.
  game->step();

  EXPECT_FALSE(game->prefs().has_key(save::keys::Wave));
  const std::string id = stored_id(game->prefs());
  EXPECT_NE(id, old_id) << "a new player";
  const auto stored = savetest::stored_record(game->prefs());
  ASSERT_TRUE(stored);
  EXPECT_EQ(differing_members(*stored, first_run_record(id)), kNone);
  EXPECT_EQ(differing_members(holder().gameData, first_run_record(id)),
            (std::vector<std::string>{"DefTicket", "RaidTicket"}))
      << "the clock fills the fresh stocks";
  EXPECT_TRUE(clock.BuffBool[3]) << "the clock took the fresh record's countdowns";
  EXPECT_EQ(holders(), 1);
}

TEST_F(DebugOverlayTest, SaveWritesTheRecordAndGoesBackToTheFirstScene) {
  holder().gameData.gem = 900;
  tap({50, 50});
  // The first run stored 0 gems, so 900 in the store can only come from the save that the button
  // made.
  EXPECT_EQ(savetest::stored_record(game->prefs())->gem, 900);
  EXPECT_EQ(game->world().scene_loads(), 2u) << "the first scene again";
}

TEST_F(DebugOverlayTest, WithoutTestModeThereAreNoButtons) {
  holder().TestMode = false;
  // A frame without TestMode has to pass so that the buttons are gone. The taps then go to the
  // same two spots that save and delete in the tests above.
  game->step();
  holder().gameData.gem = 900;
  tap({50, 50});
  tap({360, 25});
  // The 900 gems exist only in memory: a save would have stored them, and either button would have
  // loaded the scene a second time.
  EXPECT_EQ(savetest::stored_record(game->prefs())->gem, 0);
  EXPECT_EQ(game->world().scene_loads(), 1u);
}

}  // namespace
