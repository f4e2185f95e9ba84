// The table holder: parsing on the first frame of a headless game, the load order
// and where a malformed table stops it, lookups, and tables read from text.

#include "tables/data_table_manager.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "tables/content_check.hpp"
#include "tables/register.hpp"

namespace tables {
namespace {

// Runs the table holder in a headless game and in a bare world, and checks what it loads, where a
// fault stops it and what it reports. The good fixture is only read: BrokenTableTest copies it to
// a temporary folder and damages the copy, while TableHolderTest changes the holder's settings and
// calls Initialize() itself. read_tables_ahead() leaves its result outside any game for a later
// holder to take, so tests that use it depend on the order of their calls. The log is shared too,
// and TableHolderTest clears what it captured.
const std::filesystem::path kFixture =
    std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "tests" / "tables" / "fixtures" / "good";

engine::GameConfig config_for(const std::filesystem::path& data) {
  engine::GameConfig c;
  c.game_data = data;
  return c;
}

// Looks for an exact match of level and whole text among the captured lines. Lines logged while
// capture is off cannot be found, and old ones count until they are cleared.
bool logged(engine::LogLevel level, std::string_view text) {
  for (const auto& l : engine::log().captured()) {
    if (l.level == level && l.text == text) return true;
  }
  return false;
}

TEST(DataTableManagerTest, ParsesEveryTableOnItsFirstFrame) {
  engine::Game game(config_for(kFixture), register_tables_components);
  // boot() creates the "Tables" object from the scene and sets the instance, but parsing waits for
  // the first frame. The checks before run_frames() pin down that gap.
  game.boot();
  auto* tables = game.find<DataTableManager>("Tables");
  ASSERT_TRUE(tables);
  EXPECT_EQ(DataTableManager::Instance.get(), tables) << "the instance is set on creation";
  EXPECT_TRUE(tables->refTurret.empty()) << "nothing is parsed before the first frame";
  EXPECT_FALSE(tables->loaded());

  game.run_frames(1);
  EXPECT_TRUE(tables->loaded());
  EXPECT_FALSE(tables->load_error());
  EXPECT_TRUE(game.errors().empty());
  EXPECT_TRUE(logged(engine::LogLevel::Info, "csv...LOAD done"));
  EXPECT_TRUE(tables->KR) << "settings come from the scene";
  EXPECT_FALSE(tables->JP);

  // The two arrays are matched by position, so a table added to one must be added at the same
  // place in the other. The index printed on a failure tells which table is wrong.
  const std::size_t sizes[] = {
      tables->refLanguage.size(), tables->refInforText.size(),     tables->refDataText.size(),
      tables->refTurret.size(),   tables->refTurretCollect.size(), tables->refZombie.size(),
      tables->refZombie_B.size(), tables->refQuest_Lv.size(),      tables->refBattlecar.size(),
      tables->refStage.size(),    tables->refStage_DEF.size(),     tables->refStage_BR.size()};
  const std::size_t expected[] = {2, 1, 2, 2, 1, 2, 1, 2, 1, 2, 1, 1};
  for (std::size_t i = 0; i < std::size(sizes); ++i) EXPECT_EQ(sizes[i], expected[i]) << i;

  EXPECT_EQ(tables->refLanguage.at(15).KO, "피해");
  // The loader takes a negative number as it stands; the content rules are a separate step.
  EXPECT_EQ(tables->refTurret.at(2).TR_DAMAGE, -25);
  EXPECT_EQ(tables->refTurret.at(2).TR_FIRERATE, 1.25f);
  EXPECT_EQ(tables->refTurretCollect.at(1).S_SCO_ETC, "");
  EXPECT_EQ(tables->refZombie_B.at(1).E_TIME, 30.5f);
  EXPECT_EQ(tables->refStage.at(1).STAGE_M6, 2);
  EXPECT_EQ(tables->refStage_DEF.at(1).STAGE_M3_SP_PERSENT, 10);
  EXPECT_EQ(tables->refStage_DEF.at(1).STAGE_MAP_SPEED, 0.75f);
  EXPECT_EQ(tables->refStage_BR.at(1).STAGE_TRP_PERSENT, 500);
  EXPECT_EQ(tables->refTurret.source(), (kFixture / "tables" / "Turret.csv").string());
}

std::filesystem::path table_in(const std::filesystem::path& data, std::string_view name) {
  return data / "tables" / (std::string(name) + ".csv");
}

// The fixture files end without a line feed, so text that adds a row must begin with one. Binary
// mode keeps that line feed as a single byte on every platform. The stream is a temporary and
// closes at the end of the statement, so the file is complete before a game reads it.
void append(const std::filesystem::path& data, std::string_view name, std::string_view text) {
  std::ofstream(table_in(data, name), std::ios::binary | std::ios::app) << text;
}

// A copy of the good fixture with one table file changed or removed.
class BrokenTableTest : public testing::Test {
 protected:
  // The test's name is part of the folder name, so tests of this class that run at the same time
  // do not touch each other's files.
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            (std::string("brimhold_tables_") +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    fresh_copy();
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  void fresh_copy() {
    // Clears what an earlier case or an aborted run left behind. Without this the copy would fail,
    // as it does not overwrite existing files by default.
    std::filesystem::remove_all(m_dir);
    std::filesystem::copy(kFixture, m_dir, std::filesystem::copy_options::recursive);
  }

  std::filesystem::path table(std::string_view name) const { return table_in(m_dir, name); }

  std::filesystem::path m_dir;
};

TEST_F(BrokenTableTest, TheFirstMalformedLineStopsThatTableAndEveryLaterOne) {
  // Zombie is the fifth table: the four before it load, the rows of Zombie before
  // the bad line stay, and nothing after it is read.
  append(m_dir, "Zombie",
         "\n3,crawler,0,5,1.5,0.8,12x,6,1,0,2,1.2,10\n4,late,0,5,1,1,1,1,1,0,1,1,0");
  engine::Game game(config_for(m_dir), register_tables_components);
  game.boot();
  // The second frame shows that a failed load is neither tried nor reported again, since exactly
  // one error is expected below.
  game.run_frames(2);
  auto* tables = game.find<DataTableManager>("Tables");
  ASSERT_TRUE(tables);

  const std::string message =
      table("Zombie").string() + ":4: column 6 (E_HP): \"12x\" is not a whole number";
  ASSERT_EQ(game.errors(), std::vector<std::string>{message});
  EXPECT_FALSE(tables->loaded());
  ASSERT_TRUE(tables->load_error());
  EXPECT_EQ(tables->load_error()->message(), message);
  EXPECT_FALSE(logged(engine::LogLevel::Info, "csv...LOAD done"));

  EXPECT_EQ(tables->refLanguage.size(), 2u);
  EXPECT_EQ(tables->refInforText.size(), 1u);
  EXPECT_EQ(tables->refTurret.size(), 2u);
  EXPECT_EQ(tables->refTurretCollect.size(), 1u);
  EXPECT_EQ(tables->refZombie.size(), 2u) << "rows 1 and 2 stay, 3 and 4 are not taken";
  EXPECT_TRUE(tables->refZombie_B.empty());
  // The name table is empty as well, so it loads after Zombie, even though loaded_state() below
  // lists it third.
  EXPECT_TRUE(tables->refDataText.empty());
  EXPECT_TRUE(tables->refStage_BR.empty());
}

TEST_F(BrokenTableTest, EachKindOfFaultIsReportedWithItsPlace) {
  const struct {
    const char* table;
    std::function<void(const std::filesystem::path&)> breaks;
    const char* where;  // the message after the file name
  } cases[] = {
      {"Language", [](const auto& data) { std::filesystem::remove(table_in(data, "Language")); },
       ": there is no such table file"},
      {"Stage_BR", [](const auto& data) { append(data, "Stage_BR", "\n"); },
       ":3: blank line: the file ends in a line feed after its last record"},
      {"Battlecar",
       [](const auto& data) { append(data, "Battlecar", "\n1,again,401,10,1000,1,5,0,0,0"); },
       ":3: column 0 (key): key 1 occurs twice (first on line 2)"},
      {"Name", [](const auto& data) { append(data, "Name", "\n3,Gun, big,,,,,,,,,"); },
       ":4: column 11: unexpected field: the line has 12 fields, the table needs 11 (a comma "
       "inside a text?)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // Without a new copy, the damage of an earlier case would remain and could stop the load
    // before the table under test.
    fresh_copy();
    c.breaks(m_dir);
    engine::Game game(config_for(m_dir), register_tables_components);
    game.boot();
    game.run_frames(1);
    // The list must hold exactly this one error, so a fault that also set off messages for later
    // tables would fail here.
    EXPECT_EQ(game.errors(), std::vector<std::string>{table(c.table).string() + c.where});
    EXPECT_FALSE(game.find<DataTableManager>("Tables")->loaded());
  }
}

// What a table holder ended up with: each dictionary's rows, source and one record,
// whether it loaded, its error and the run's error lines.
std::string loaded_state(engine::Game& game) {
  const auto* t = game.find<DataTableManager>("Tables");
  if (!t) return "no tables";
  std::string out = t->loaded() ? "loaded" : "not loaded";
  if (t->load_error()) out += "; " + t->load_error()->message();
  // A generic lambda, because each dictionary has its own record type. It writes every key with
  // its line number, so two loads that differ in a row or in its place give different texts.
  auto add = [&out](const auto& d) {
    out += "\n" + d.name() + " " + std::to_string(d.size()) + " from " + d.source() + " lines";
    for (const auto& [key, r] : d) out += " " + std::to_string(key) + "@" + std::to_string(d.line_of(key));
  };
  add(t->refLanguage);
  add(t->refInforText);
  add(t->refDataText);
  add(t->refTurret);
  add(t->refTurretCollect);
  add(t->refZombie);
  add(t->refZombie_B);
  add(t->refQuest_Lv);
  add(t->refBattlecar);
  add(t->refStage);
  add(t->refStage_DEF);
  add(t->refStage_BR);
  // Adds the contents of one row to the sizes and lines. find() returns null for a missing key
  // without logging, whereas at() would add an error line to the run being described.
  if (const auto* z = t->refZombie.find(2)) out += "\nzombie 2: " + z->E_NAME + " " + std::to_string(z->E_HP);
  for (const auto& e : game.errors()) out += "\nerror: " + e;
  return out;
}

std::string first_frame_state(const std::filesystem::path& data) {
  // The game lives only within this call, so each state comes from a holder that started empty.
  engine::Game game(config_for(data), register_tables_components);
  game.boot();
  game.run_frames(1);
  return loaded_state(game);
}

TEST_F(BrokenTableTest, TablesReadAheadAreWhatTheFirstFrameWouldReadItself) {
  // The bad E_HP gives the copy a load error, so both a good and a broken folder are compared.
  append(m_dir, "Zombie", "\n3,crawler,0,5,1.5,0.8,12x,6,1,0,2,1.2,10");
  for (const auto& data : {kFixture, m_dir}) {
    SCOPED_TRACE(data.string());
    // Must run before read_tables_ahead(), or the state used as the yardstick could itself come
    // from the tables read ahead.
    const std::string own = first_frame_state(data);
    read_tables_ahead(data);
    EXPECT_EQ(first_frame_state(data), own);
  }
  // Tables read ahead from another folder are dropped, not used.
  const std::string broken = first_frame_state(m_dir);
  read_tables_ahead(kFixture);
  EXPECT_EQ(first_frame_state(m_dir), broken);
  // Shows that the two folders give different states; if they were equal, the check before it
  // could not tell which tables had been used.
  EXPECT_NE(broken, first_frame_state(kFixture));
}

TEST_F(BrokenTableTest, TablesReadAheadComeCheckedButForTheTurretTable) {
  // The blank at the end of "Trailing " is no error to the loader, which does not trim texts, but
  // it breaks a content rule. This gives the check made ahead something to find.
  append(m_dir, "Language", "\n20,Trailing ,x,x,x,x,x,x,x,x,x");
  read_tables_ahead(m_dir);
  engine::Game game(config_for(m_dir), register_tables_components);
  game.boot();
  game.run_frames(1);
  auto* tables = game.find<DataTableManager>("Tables");
  ASSERT_TRUE(tables && tables->loaded());
  // Holds the results of the rules already checked when the tables were read ahead. Passing it to
  // check_content() lets that call use them in place of checking again.
  const ContentCheckParts* known = tables->content_checked_ahead();
  ASSERT_TRUE(known);
  std::vector<std::string> with, without;
  // The turret rules depend on this number, which is not known when the tables are read ahead, so
  // they are left for later. The fixture has two turrets: 2 is covered, while 7 asks for rows that
  // are missing.
  for (const int max_index_turret : {0, 2, 7}) {
    for (const auto& p : check_content(*tables, max_index_turret, known)) with.push_back(p.message());
    for (const auto& p : check_content(*tables, max_index_turret)) without.push_back(p.message());
  }
  // Both lists must agree in wording and order, so using the results made ahead cannot be told
  // from a full check.
  EXPECT_EQ(with, without);
  EXPECT_FALSE(known->before_turrets.empty()) << "the trailing blank";

  // A row added since makes the tables' own check needed again.
  RefZombie extra;
  tables->refZombie.add(99, extra);
  EXPECT_EQ(tables->content_checked_ahead(), nullptr);
}

// A table holder in a bare world, reading the good fixture.
class TableHolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // Capture is switched on and emptied before the holder exists, so logged() sees only lines
    // from this test. TearDown() undoes both for the tests that follow.
    engine::log().set_capture(true);
    engine::log().clear_captured();
    m_options.game_data = kFixture;
    m_world.set_service<engine::LaunchOptions>(&m_options);
    m_tables = &m_world.create_object("Tables").add_component<DataTableManager>();
  }
  void TearDown() override {
    engine::log().clear_captured();
    engine::log().set_capture(false);
  }

  // Declared before the world, which keeps a pointer to it, so it is destroyed after the world.
  engine::LaunchOptions m_options;
  engine::World m_world;
  // Not owned here: the component belongs to its object in m_world and is gone once the world is.
  DataTableManager* m_tables = nullptr;
};

TEST_F(TableHolderTest, ALookupOfAMissingKeyIsLoggedAndInventsNoRow) {
  m_tables->Initialize();
  ASSERT_TRUE(m_tables->loaded());
  EXPECT_EQ(m_tables->refTurret.find(3), nullptr);
  // at() returns a reference even for a missing key, to a record with default values, and logs the
  // miss. The find() call before it returns null instead.
  const RefTurret& none = m_tables->refTurret.at(3);
  EXPECT_EQ(none.TR_DAMAGE, 0);
  EXPECT_EQ(none.TR_NAME, "");
  EXPECT_EQ(m_tables->refTurret.size(), 2u) << "the lookup added nothing";
  EXPECT_TRUE(logged(engine::LogLevel::Error, "refTurret has no key 3"));
}

TEST_F(TableHolderTest, AnEmptyTableSettingStopsTheLoad) {
  // The setting must change before Initialize(), which reads it. Zombie loads earlier and keeps
  // its rows, while the name table comes later and stays empty.
  m_tables->csv_Zombie_B = "";
  m_tables->Initialize();
  EXPECT_FALSE(m_tables->loaded());
  ASSERT_TRUE(m_tables->load_error());
  EXPECT_EQ(m_tables->load_error()->message(), "csv_Zombie_B names no table");
  EXPECT_FALSE(m_tables->refZombie.empty());
  EXPECT_TRUE(m_tables->refDataText.empty());
}

TEST_F(TableHolderTest, TablesReadAheadAreLeftAloneByAHolderOfOtherFiles) {
  // These tables were read under the shipped file names. The holder below has one name changed, so
  // it must not take them and has to meet its own error.
  read_tables_ahead(kFixture);
  m_tables->csv_Zombie_B = "";
  m_tables->Initialize();
  ASSERT_TRUE(m_tables->load_error());
  EXPECT_EQ(m_tables->load_error()->message(), "csv_Zombie_B names no table");
  EXPECT_TRUE(m_tables->refDataText.empty());

  // With the name restored, a second Initialize() on the same holder loads everything and clears
  // the earlier error.
  m_tables->csv_Zombie_B = "Zombie_B";
  m_tables->Initialize();
  EXPECT_TRUE(m_tables->loaded()) << "the next holder of the shipped names takes them";
  EXPECT_FALSE(m_tables->load_error());
  EXPECT_EQ(m_tables->refZombie_B.size(), 1u);
}

TEST_F(TableHolderTest, InitializeStartsFromEmptyTables) {
  m_tables->Initialize();
  // Rows left from the first run would make the second one stop at key 1 as a duplicate, so the
  // tables must be emptied first.
  m_tables->Initialize();
  EXPECT_TRUE(m_tables->loaded()) << "a second run finds no duplicate keys";
  EXPECT_EQ(m_tables->refStage.size(), 2u);
}

TEST_F(TableHolderTest, WithDownByServerTheShippedStageTablesStillLoad) {
  // Setting this flag must not keep the three stage tables from being filled from the local files.
  m_tables->Down_By_Server = true;
  m_tables->Initialize();
  EXPECT_TRUE(m_tables->loaded());
  EXPECT_EQ(m_tables->refStage.size(), 2u);
  EXPECT_EQ(m_tables->refStage_DEF.size(), 1u);
  EXPECT_EQ(m_tables->refStage_BR.size(), 1u);
}

TEST_F(TableHolderTest, TablesReadFromTextUseTheSameRecordBuilders) {
  // The builder is passed as a callback, so text goes through the same record code as a file.
  // Initialize() is not called, so refStage starts empty.
  auto into_stages = [this](const CsvLine& line) { return m_tables->AddDictionaryRefStage(line); };
  // The header has three names although the table needs 23 columns; it is skipped without being
  // compared.
  const std::string header = "ID,STAGE_NAME,more";
  EXPECT_TRUE(m_tables->CSVLoad_Text(header, into_stages, "stage sheet"));
  EXPECT_TRUE(m_tables->refStage.empty()) << "a header alone gives no rows and no error";
  EXPECT_FALSE(m_tables->load_error());

  EXPECT_TRUE(m_tables->CSVLoad_Text(header + "\n5,s5,1,2,3,4,4,4,4,4,4,4,4,4,4,0,0,0,0,0,0,0,0",
                                     into_stages, "stage sheet"));
  // The row reads key 5, name "s5", then 1 and 2, so column 3, STAGE_BOSS, is 2.
  EXPECT_EQ(m_tables->refStage.at(5).STAGE_BOSS, 2);

  EXPECT_FALSE(m_tables->CSVLoad_Text(header + "\n6,s6,1", into_stages, "stage sheet"));
  ASSERT_TRUE(m_tables->load_error());
  EXPECT_EQ(
      m_tables->load_error()->message(),
      "stage sheet:2: column 3 (STAGE_BOSS): missing: the line has 3 fields, the table needs 23");
  EXPECT_TRUE(logged(engine::LogLevel::Error, m_tables->load_error()->message()));
}

}  // namespace
}  // namespace tables
