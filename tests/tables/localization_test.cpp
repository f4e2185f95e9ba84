// Text lookups in the current language, the switches, and the label components.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/sqlite_pref_store.hpp"
#include "engine/runtime/game.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/ui_world.hpp"
#include "tables/data_table_manager.hpp"
#include "tables/localization.hpp"
#include "tables/register.hpp"
#include "tests/engine/platform/temp_folder.hpp"

namespace {

// Boots a real game on the "good" fixture tables and checks which text column a language number
// selects. The number comes from the stored preference unless the run's LaunchOptions carries its
// own, and a switch on the manager decides between that language's column and English. Direct
// lookups answer at once, while label components need a frame to run before their text is checked.
void register_all(engine::ComponentFactory& f) {
  engine::register_ui_components(f);
  tables::register_tables_components(f);
}

class LocalizationTest : public ::testing::Test {
 protected:
  // The manager is fetched after boot and one frame. A failed ASSERT here also skips the test
  // body, so no test dereferences a null manager or reads an empty table.
  void SetUp() override {
    engine::GameConfig c;
    c.game_data = std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "tests/tables/fixtures/good";
    game = std::make_unique<engine::Game>(c, register_all);
    game->boot();
    game->run_frames(1);
    manager = tables::DataTableManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->loaded());
    first_id = manager->refLanguage.begin()->first;
    row = manager->refLanguage.begin()->second;
  }
  void set_language(int n) { game->prefs().set_int(tables::kLanguageKey, n); }

  std::unique_ptr<engine::Game> game;
  tables::DataTableManager* manager = nullptr;
  int first_id = 0;
  // Copy of the first refLanguage row, so expected texts come from the fixture and not from
  // literals.
  tables::RefLanguage row;
};

TEST_F(LocalizationTest, EachLanguageReadsItsColumnWhileItsSwitchIsOn) {
  manager->PO = true;
  manager->TI = false;
  set_language(8);
  EXPECT_EQ(manager->GetLanguageData(first_id), row.PO);
  manager->PO = false;
  EXPECT_EQ(manager->GetLanguageData(first_id), row.EN) << "switched off: English";
  // TI was switched off above, so language 4 gives the EN column here too.
  set_language(4);
  EXPECT_EQ(manager->GetLanguageData_2(manager->refInforText.begin()->first),
            manager->refInforText.begin()->second.EN);
  set_language(0);
  EXPECT_EQ(manager->GetCsv_Name(manager->refDataText.begin()->first), manager->refDataText.begin()->second.EN);
  // A number without a language yields an empty text, unlike a switched-off language, which yields
  // English. 10 is the nearest case, one past the 9 that reads GE.
  for (int bad : {12, -1, 10}) {
    set_language(bad);
    EXPECT_EQ(manager->GetLanguageData(first_id), "") << bad;
  }
}

TEST_F(LocalizationTest, TheRunsOwnLanguageWinsOverTheStoredOne) {
  manager->GE = true;
  set_language(0);
  // GE is switched on first, since a switched-off language would read as English and hide which
  // number won: the stored 0 or this 9.
  game->world().service<engine::LaunchOptions>()->language = 9;
  EXPECT_EQ(manager->GetLanguageData(first_id), row.GE);
}

TEST(LocalizationStoreTest, ALanguageStoredByAnotherGameIsReadFromTheNextFrameOn) {
  // Declared before the game so that it is destroyed after it, once the game and the second store
  // are done with the folder.
  engine::testing_support::TempFolder folder;
  engine::GameConfig c;
  c.game_data = std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "tests/tables/fixtures/good";
  c.store_dir = folder.path();
  engine::Game game(c, register_all);
  game.boot();
  game.run_frames(1);
  auto* manager = tables::DataTableManager::Instance.get();
  ASSERT_TRUE(manager && manager->loaded());
  manager->PO = true;
  manager->GE = true;
  const int id = manager->refLanguage.begin()->first;
  const tables::RefLanguage row = manager->refLanguage.begin()->second;
  game.prefs().set_int(tables::kLanguageKey, 8);
  EXPECT_EQ(manager->GetLanguageData(id), row.PO);
  engine::SqlitePrefStore other(folder.path() / "prefs.sqlite3");
  other.set_int(tables::kLanguageKey, 9);
  // The write went through a second store on the same file, so the game needs this frame to pick
  // up 9 in place of its own 8.
  game.run_frames(1);
  EXPECT_EQ(manager->GetLanguageData(id), row.GE);
}

TEST_F(LocalizationTest, LanguageSetFallsBackToEnglishAndABadLanguageLeavesItAsDesigned) {
  auto& o = game->world().create_object("Label");
  auto& label = o.add_component<engine::Label>();
  label.set_text("designed");
  auto& set = o.add_component<tables::Language_Set>();
  set.ENG = "Start";
  // Filled in to show that an empty POR falls back to ENG, not to another text that happens to be
  // set.
  set.GER = "Los";
  set_language(8);  // POR is empty
  game->run_frames(1);
  EXPECT_EQ(label.text(), "Start");

  auto& o2 = game->world().create_object("Label2");
  auto& label2 = o2.add_component<engine::Label>();
  label2.set_text("designed");
  label2.set_font(3);
  o2.add_component<tables::Language_Set>().ENG = "Start";
  auto& csv = game->world().create_object("Label3");
  auto& label3 = csv.add_component<engine::Label>();
  label3.set_font(3);
  csv.add_component<tables::Language_Set_Csv>().CSVNUM = first_id;
  // Set before the new components get their first frame, so neither label is filled from a valid
  // language beforehand.
  set_language(12);
  game->run_frames(1);
  EXPECT_EQ(label2.text(), "designed");
  EXPECT_EQ(label2.font(), 3);
  EXPECT_EQ(label3.text(), "") << "table texts are empty for a bad language";
  EXPECT_EQ(label3.font(), 3) << "and the font is left as designed";
}

}  // namespace
