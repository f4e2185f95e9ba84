// The content check: the shipped tables meet every rule, and each kind of fault is
// found and named by table, line, row and column.

#include "tables/content_check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "tables/data_table_manager.hpp"

namespace tables {
namespace {

// Runs the content rules over the shipped tables and over a small hand-built set that meets them
// all. valid_tables() builds that set, edit() changes or drops one row, check_content() returns
// the problems, and messages() turns them into text, so one comparison covers file, line, row,
// column, wording and order together. The last test gives check_selected_names() a list of asset
// names and looks at which entries the table columns and keys pick. Tests share no state: a set is
// built anew wherever one is needed, because edit() changes its dictionary in place.
std::vector<std::string> messages(const std::vector<ContentProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems) out.push_back(p.message());
  return out;
}

TEST(ShippedContentTest, EveryShippedTableLoadsAndMeetsTheContentRules) {
  const auto data = std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "data";
  engine::LaunchOptions options;
  options.game_data = data;
  engine::World world;
  // The world is handed the address of options, so options is declared before world and is
  // destroyed after it.
  world.set_service<engine::LaunchOptions>(&options);
  auto& tables = world.create_object("Tables").add_component<DataTableManager>();
  // No game loop runs in this bare world, so the load is started by hand.
  tables.Initialize();
  // Stops here on a failed load, because half-filled tables would bury the real error under
  // missing rows. The error is read only when the load failed, as a loaded holder has none.
  ASSERT_TRUE(tables.loaded()) << tables.load_error()->message();
  // One failure is added per problem, so a single run lists all the rows to mend.
  for (const auto& m : messages(check_content(tables))) ADD_FAILURE() << m;
}

// Each dictionary as if read from data/tables/NAME.csv, row k on line k + 1.
template <class R>
void add(Dictionary<R>& d, const char* file, int key, R r) {
  // Setting the source again with each row does no harm, since the text is the same for one table.
  // It is what the expected messages start with, as in "data/tables/Turret.csv:3" for row 2.
  d.set_source(std::string("data/tables/") + file + ".csv");
  d.add(key, std::move(r), key + 1);
}

// Fills the English column and leaves the other languages empty. The set still passes, so an empty
// translation is no problem to the check.
RefLanguage text(std::string en) {
  RefLanguage r;
  r.EN = std::move(en);
  return r;
}

// The smallest table set that meets every rule: five turrets (one per star), every
// fixed key range complete, one boss and two enemies.
ContentTables valid_tables() {
  ContentTables t;
  // The text ids come from the lookups used by the tables' own code, not from numbers written
  // here, so the Language rows follow if an id changes.
  std::vector<int> ids;
  // Effect kinds count from 0, while the turret types and bonus kinds below count from 1. The
  // results are dereferenced untested, so each kind in these loops must have a text id.
  for (int kind = 0; kind < kSpecialEffectKinds; ++kind)
    ids.push_back(*special_effect_name_text(kind));
  for (int type = 1; type <= 5; ++type) ids.push_back(*turret_type_text(type));
  for (int kind = 1; kind <= kBonusKinds; ++kind) ids.push_back(bonus_kind(kind)->label_text);
  for (int id : ids) add(t.refLanguage, "Language", id, text("word"));
  // This table gets a single row, so dropping row 196 empties it, which the "an empty table" case
  // relies on.
  add(t.refInforText, "Language_2", 196, RefInforText{"The bag is full"});
  // The three name ranges serve the rows below: turret k uses name k, collection k uses 300 + k
  // and car k uses 400 + k. Their ends are plain numbers, so raising kTurretCollections or
  // kBattlecars needs more names here, or the new rows would name no text.
  for (int id = 1; id <= 5; ++id) add(t.refDataText, "Name", id, RefDataText{"Gun"});
  for (int id = 301; id <= 320; ++id) add(t.refDataText, "Name", id, RefDataText{"Set"});
  for (int id = 401; id <= 417; ++id) add(t.refDataText, "Name", id, RefDataText{"Car"});

  // Row k also gets star k, so each star has exactly one turret. Changing the star of any one
  // turret therefore leaves its old star without turrets, which is why the star case expects two
  // problems.
  for (int k = 1; k <= 5; ++k) {
    RefTurret r;
    r.TR_NAME = "gun";
    r.TR_NAME_INT = k;
    r.TR_STAR = k;
    // Must not exceed the BC_TP of car 1, which is 10 below, at least for turret 1, the one a new
    // player starts with.
    r.TR_TP = 1;
    r.TR_TYPE = 1;
    r.TR_DAMAGE = 10;
    r.TR_FIRERATE = 1;
    r.TR_RANGE = 3;
    r.TR_CRI_PER = 5;
    r.TR_CRI_DAM = 50;
    // Materials must lie in 0 to 39. TR_SP_INDEX and TR_SP_TIME are left at their defaults: a time
    // of 0 passes here but becomes a problem once the case for kind 15 gives the turret an effect.
    r.TR_M1_INDEX = 25;
    r.TR_M2_INDEX = 26;
    r.TR_M3_INDEX = 27;
    add(t.refTurret, "Turret", k, r);
  }
  for (int k = 1; k <= kTurretCollections; ++k) {
    RefTurretCollect r;
    r.S_SCO_NAME_INT = 300 + k;
    // Cycles through the five turrets: collection 7 gets turret 2 and collection 20 gets turret 5.
    // The other five members stay 0, which means an empty place, so clearing S_SCO_S1 leaves a set
    // without members.
    r.S_SCO_S1 = (k - 1) % 5 + 1;
    r.S_SCO_SP_INDEX = 1;
    r.S_SCO_SP_VALUE = 5;
    add(t.refTurretCollect, "Turret_Collect", k, r);
  }
  // With enemies 1 and 2 present, 3 is the first index that names no enemy, and the defense stages
  // can use 2 as their special enemy.
  for (int k = 1; k <= 2; ++k) {
    RefZombie r;
    r.E_ATSPEED = 1;
    r.E_MOVESPEED = 1;
    r.E_HP = 100;
    r.E_OUT_NUMB = 5;
    r.E_SCALE = 1;
    r.E_RANGE = 1;
    add(t.refZombie, "Zombie", k, r);
  }
  RefZombie_B boss;
  boss.E_ATSPEED = 1;
  boss.E_MOVESPEED = 1;
  boss.E_HP = 1000;
  boss.E_TIME = 30;
  // A single boss makes index 2 the first one that names no boss.
  add(t.refZombie_B, "Zombie_B", 1, boss);
  for (int k = 1; k <= kQuestLevels; ++k) {
    // The values follow the column order STRING_NAME, ITEM_TYPE, ITEM_INDEX, ITEM_NUMB. Type 2
    // with index 25 passes although there is no turret 25; only the case that sets type 3 has the
    // index looked up among the turrets.
    add(t.refQuest_Lv, "Quest_Lv", k, RefQuest_Lv{"q", 2, 25, 1});
  }
  for (int k = 1; k <= kBattlecars; ++k) {
    RefBattlecar r;
    r.NAME_INT = 400 + k;
    r.BC_TP = 10;
    r.BC_HP = 1000;
    // Each car waits for the one before it, and car 1 gets 0 and waits for none. Car 5 waits for
    // car 4, so setting its value to 5 makes it wait for itself.
    r.BC_LOCKED = k - 1;
    add(t.refBattlecar, "Battlecar", k, r);
  }
  for (int k = 1; k <= kLobbyStageRows; ++k) {
    RefStage r;
    r.STAGE_BOSS = 1;
    // kStageWaveEnemies holds pointers to members, so this fills each enemy column it lists
    // without naming them. A column added to that list is filled here too.
    for (auto wave : kStageWaveEnemies) r.*wave = 1;
    add(t.refStage, "Stage", k, r);
  }
  for (int k = 1; k <= kDefenseStages; ++k) {
    RefStage_DEF r;
    // Each entry groups the member pointers of one sub-wave. The boss indexes and counts are not
    // set, so no sub-wave has a boss until a case adds one.
    for (const auto& w : kDefenseSubWaves) {
      r.*w.enemy = 1;
      r.*w.special_enemy = 2;
      r.*w.enemy_count = 5;
      r.*w.special_percent = 10;
    }
    r.STAGE_TERM = 1;
    r.STAGE_MAT_INDEX = 25;
    r.STAGE_MAT_NUMB = 1;
    add(t.refStage_DEF, "Stage_DEF", k, r);
  }
  for (int k = 1; k <= kBossRaidStages; ++k) {
    RefStage_BR r;
    r.STAGE_MAT_INDEX = 26;
    r.STAGE_MAT_NUM = 1;
    // The raid card needs a turret to show, so this index cannot stay 0.
    r.STAGE_TRP_INDEX = 1;
    r.STAGE_TRP_PERSENT = 100;
    add(t.refStage_BR, "Stage_BR", k, r);
  }
  return t;
}

// Rebuilds a dictionary with row `key` changed, or dropped when `change` is empty.
template <class R>
void edit(Dictionary<R>& d, int key, const std::function<void(R&)>& change) {
  // Rows are copied into a new dictionary that replaces the old one at the end. A key that is not
  // in the table changes nothing and raises no error, so a wrong key in a case shows up as an
  // expected problem that never came.
  Dictionary<R> out(d.name());
  // Without the source, messages would start with the dictionary's name instead of its file, as
  // the test for rows built in code shows.
  out.set_source(d.source());
  for (const auto& [k, r] : d) {
    R copy = r;
    if (k == key) {
      // An empty function drops the row: callers pass nullptr, which converts to an empty
      // std::function.
      if (!change) continue;
      change(copy);
    }
    // Keeps the row's old line number, so the rows after a dropped one are still reported at their
    // own places.
    out.add(k, copy, d.line_of(k));
  }
  d = std::move(out);
}

TEST(ContentCheckTest, TheSmallestValidSetPasses) {
  // Comparing with an empty list prints the unexpected messages on a failure. The cases below rest
  // on this test, because any problem in the plain set would turn up in each of their results.
  EXPECT_EQ(messages(check_content(valid_tables())), std::vector<std::string>{});
}

TEST(ContentCheckTest, FindsEachKindOfFaultAndNamesItsPlace) {
  using Edit = std::function<void(ContentTables&)>;
  // The lists are exact and ordered. When one change breaks two rules, both messages must be
  // listed, in the order in which the check reports them.
  const struct {
    const char* what;
    Edit change;
    std::vector<std::string> problems;
    // Cases that leave this out pass 0, with which five turrets are enough. The gap case passes 6,
    // so turrets 1 to 6 are wanted and row 6 is missing.
    int max_index_turret = 0;
  } cases[] = {
      {"a turret key range with a gap",
       [](ContentTables&) {},
       {"data/tables/Turret.csv: row 6 is missing (turrets 1 to 6)"},
       6},
      {"a star outside 1 to 5, leaving star 2 without turrets",
       [](ContentTables& t) {
         // The record type is named because it cannot be deduced from a lambda. With R given, the
         // lambda converts to std::function<void(R&)>.
         edit<RefTurret>(t.refTurret, 2, [](RefTurret& r) { r.TR_STAR = 6; });
       },
       {"data/tables/Turret.csv:3: row 2, column 3 (TR_STAR): 6 is outside 1 to 5",
        "data/tables/Turret.csv: no turret has TR_STAR 2 (the draws of that star would find "
        "none)"}},
      {"a fire rate of 0",
       [](ContentTables& t) {
         edit<RefTurret>(t.refTurret, 4, [](RefTurret& r) { r.TR_FIRERATE = 0; });
       },
       {"data/tables/Turret.csv:5: row 4, column 7 (TR_FIRERATE): 0 is not above 0"}},
      {"special-effect kind 15, which has no condition slot, and no duration",
       [](ContentTables& t) {
         edit<RefTurret>(t.refTurret, 1, [](RefTurret& r) { r.TR_SP_INDEX = 15; });
       },
       {"data/tables/Turret.csv:2: row 1, column 11 (TR_SP_INDEX): 15 is outside 0 to 14",
        "data/tables/Turret.csv:2: row 1, column 13 (TR_SP_TIME): 0 is not above 0"}},
      {"a turret named by another id",
       [](ContentTables& t) {
         // 99 breaks two separate rules: the name must exist in refDataText, and it must equal the
         // turret's own key.
         edit<RefTurret>(t.refTurret, 3, [](RefTurret& r) { r.TR_NAME_INT = 99; });
       },
       {"data/tables/Turret.csv:4: row 3, column 2 (TR_NAME_INT): 99 names no row of refDataText",
        "data/tables/Turret.csv:4: row 3, column 2 (TR_NAME_INT): 99 is not the turret index "
        "(popups name a turret by its index)"}},
      {"a material outside the plan",
       [](ContentTables& t) {
         edit<RefTurret>(t.refTurret, 2, [](RefTurret& r) { r.TR_M1_INDEX = 40; });
       },
       {"data/tables/Turret.csv:3: row 2, column 16 (TR_M1_INDEX): 40 is not a material (0 to "
        "39)"}},
      {"a collection naming a turret that is not there",
       [](ContentTables& t) {
         // Turrets end at 5, so the second member names none. The first member, turret 2, stays
         // valid and adds no message.
         edit<RefTurretCollect>(t.refTurretCollect, 7, [](RefTurretCollect& r) { r.S_SCO_S2 = 9; });
       },
       {"data/tables/Turret_Collect.csv:8: row 7, column 4 (S_SCO_S2): 9 names no row of "
        "refTurret"}},
      {"a collection with no members",
       [](ContentTables& t) {
         edit<RefTurretCollect>(t.refTurretCollect, 20,
                                [](RefTurretCollect& r) { r.S_SCO_S1 = 0; });
       },
       {"data/tables/Turret_Collect.csv:21: row 20: all six members are 0: the set counts as "
        "complete and pays its bonus for free"}},
      {"a collection bonus kind outside the sums",
       [](ContentTables& t) {
         edit<RefTurretCollect>(t.refTurretCollect, 3,
                                [](RefTurretCollect& r) { r.S_SCO_SP_INDEX = 25; });
       },
       {"data/tables/Turret_Collect.csv:4: row 3, column 9 (S_SCO_SP_INDEX): 25 is outside 1 to "
        "8"}},
      {"an enemy no wave could ever finish",
       [](ContentTables& t) {
         edit<RefZombie>(t.refZombie, 2, [](RefZombie& r) { r.E_OUT_NUMB = 0; });
       },
       {"data/tables/Zombie.csv:3: row 2, column 7 (E_OUT_NUMB): 0 is below 1"}},
      {"a boss without a time limit",
       [](ContentTables& t) {
         edit<RefZombie_B>(t.refZombie_B, 1, [](RefZombie_B& r) { r.E_TIME = 0; });
       },
       {"data/tables/Zombie_B.csv:2: row 1, column 7 (E_TIME): 0 is not above 0"}},
      {"a lobby wave naming an enemy that is not there",
       [](ContentTables& t) {
         edit<RefStage>(t.refStage, 42, [](RefStage& r) { r.STAGE_M7 = 3; });
       },
       {"data/tables/Stage.csv:43: row 42, column 11 (STAGE_M7): 3 names no row of refZombie"}},
      {"a lobby boss that is not there",
       [](ContentTables& t) {
         edit<RefStage>(t.refStage, 9, [](RefStage& r) { r.STAGE_BOSS = 2; });
       },
       {"data/tables/Stage.csv:10: row 9, column 3 (STAGE_BOSS): 2 names no row of refZombie_B"}},
      {"a missing lobby stage row",
       [](ContentTables& t) { edit<RefStage>(t.refStage, 100, nullptr); },
       {"data/tables/Stage.csv: row 100 is missing (lobby stages 1 to 100)"}},
      {"a defense boss that is not there, in a sub-wave with bosses",
       [](ContentTables& t) {
         // A boss index counts only when its sub-wave has bosses. B2 has one boss and is reported,
         // while B3 keeps a count of 0, so its bad index 8 gives no second message.
         edit<RefStage_DEF>(t.refStage_DEF, 5, [](RefStage_DEF& r) {
           r.STAGE_B2_INDEX = 7;
           r.STAGE_B2_NUM = 1;
           r.STAGE_B3_INDEX = 8;  // no boss in sub-wave 3: its index is never read
         });
       },
       {"data/tables/Stage_DEF.csv:6: row 5, column 5 (STAGE_B2_INDEX): 7 names no row of "
        "refZombie_B"}},
      {"a defense special enemy that is not there",
       [](ContentTables& t) {
         edit<RefStage_DEF>(t.refStage_DEF, 6, [](RefStage_DEF& r) { r.STAGE_M3_SP_INDEX = 9; });
       },
       {"data/tables/Stage_DEF.csv:7: row 6, column 15 (STAGE_M3_SP_INDEX): 9 names no row of "
        "refZombie"}},
      {"a defense stage without enemies",
       [](ContentTables& t) {
         // The enemy indexes stay valid and only the counts go to 0. As no bosses are set either,
         // nothing is left to fight, and the row is reported as a whole, without a column.
         edit<RefStage_DEF>(t.refStage_DEF, 7, [](RefStage_DEF& r) {
           for (const auto& w : kDefenseSubWaves) r.*w.enemy_count = 0;
         });
       },
       {"data/tables/Stage_DEF.csv:8: row 7: no sub-wave has an enemy: the stage can never be "
        "won"}},
      {"a raid card without a turret to show",
       [](ContentTables& t) {
         edit<RefStage_BR>(t.refStage_BR, 3, [](RefStage_BR& r) { r.STAGE_TRP_INDEX = 0; });
       },
       {"data/tables/Stage_BR.csv:4: row 3, column 9 (STAGE_TRP_INDEX): 0 names no row of "
        "refTurret"}},
      {"a raid chance above 10,000",
       [](ContentTables& t) {
         // The index is set to an existing turret so that the chance is the only fault. 10001 is
         // the first value above the range.
         edit<RefStage_BR>(t.refStage_BR, 4, [](RefStage_BR& r) {
           r.STAGE_TR_INDEX = 2;
           r.STAGE_TR_PERSENT = 10001;
         });
       },
       {"data/tables/Stage_BR.csv:5: row 4, column 13 (STAGE_TR_PERSENT): 10001 is outside 0 to "
        "10000"}},
      {"a quest paying pieces of a turret that is not there",
       [](ContentTables& t) {
         edit<RefQuest_Lv>(t.refQuest_Lv, 50, [](RefQuest_Lv& r) {
           r.ITEM_TYPE = 3;
           r.ITEM_INDEX = 8;
         });
       },
       {"data/tables/Quest_Lv.csv:51: row 50, column 3 (ITEM_INDEX): 8 names no row of refTurret"}},
      {"a missing battle car",
       [](ContentTables& t) { edit<RefBattlecar>(t.refBattlecar, 17, nullptr); },
       {"data/tables/Battlecar.csv: row 17 is missing (battle cars 1 to 17)"}},
      {"a car that waits for itself",
       [](ContentTables& t) {
         edit<RefBattlecar>(t.refBattlecar, 5, [](RefBattlecar& r) { r.BC_LOCKED = 5; });
       },
       {"data/tables/Battlecar.csv:6: row 5, column 9 (BC_LOCKED): the car waits for itself and "
        "can never be bought"}},
      {"a first car too small for the first turret",
       [](ContentTables& t) {
         edit<RefBattlecar>(t.refBattlecar, 1, [](RefBattlecar& r) { r.BC_TP = 0; });
       },
       {"data/tables/Battlecar.csv:2: row 1, column 3 (BC_TP): 0 is below TR_TP 1 of turret 1, "
        "which a new player starts with"}},
      {"a car bonus kind without a car part",
       [](ContentTables& t) {
         // 8 is a legal bonus kind for a collection, whose range is 1 to 8, but the range for cars
         // ends at 7.
         edit<RefBattlecar>(t.refBattlecar, 3, [](RefBattlecar& r) { r.BC_SP_INDEX = 8; });
       },
       {"data/tables/Battlecar.csv:4: row 3, column 5 (BC_SP_INDEX): 8 is outside 0 to 7"}},
      {"a missing special-effect name",
       [](ContentTables& t) { edit<RefLanguage>(t.refLanguage, 425, nullptr); },
       {"data/tables/Language.csv: row 425 is missing (the name of a special-effect kind)"}},
      {"a text with a carriage return",
       [](ContentTables& t) {
         // The table reader keeps carriage returns in text columns, so a file saved with CRLF line
         // ends would bring this text into its last column.
         edit<RefDataText>(t.refDataText, 1, [](RefDataText& r) { r.GE = "Kanone\r"; });
       },
       {"data/tables/Name.csv:2: row 1, column 10 (GE): the text holds a carriage return (the file "
        "must use LF line ends)"}},
      {"a text that is not UTF-8",
       [](ContentTables& t) {
         // The byte C3 opens a two-byte character and must be followed by a byte from 80 to BF. 28
         // is a plain opening bracket, so the sequence is broken.
         edit<RefDataText>(t.refDataText, 1, [](RefDataText& r) { r.JP = "\xc3\x28"; });
       },
       {"data/tables/Name.csv:2: row 1, column 3 (JP): the text is not valid UTF-8"}},
      {"a text with a trailing blank",
       [](ContentTables& t) {
         edit<RefLanguage>(t.refLanguage, 15, [](RefLanguage& r) { r.KO = "x "; });
       },
       {"data/tables/Language.csv:16: row 15, column 2 (KO): the text starts or ends with a "
        "blank"}},
      {"an empty table",
       [](ContentTables& t) { edit<RefInforText>(t.refInforText, 196, nullptr); },
       {"data/tables/Language_2.csv: the table has no rows"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new set for each case, because the change is made in place and would otherwise spill into
    // the next one.
    ContentTables t = valid_tables();
    c.change(t);
    EXPECT_EQ(messages(check_content(t, c.max_index_turret)), c.problems);
  }
}

TEST(ContentCheckTest, RowsBuiltInCodeAreNamedByTheirDictionary) {
  ContentTables t = valid_tables();
  // Neither a source nor a line number is given, so the message falls back to the dictionary's
  // name and has no line part.
  Dictionary<RefZombie_B> bosses("refZombie_B");
  bosses.add(1, RefZombie_B{});
  t.refZombie_B = bosses;
  const auto problems = check_content(t);
  ASSERT_FALSE(problems.empty());
  // A default boss breaks several rules, so only the first message is compared: E_ATSPEED is the
  // first of its columns found at fault.
  EXPECT_EQ(problems.front().message(),
            "refZombie_B: row 1, column 4 (E_ATSPEED): 0 is not above 0");
  EXPECT_EQ(problems.front().row, 1);
  EXPECT_EQ(problems.front().column, 4);
}

// Describes one list setting of a scene component. selected_by says what picks the entries:
// "Table.COLUMN" for the values of a column, "Table" for the row keys, and a trailing "@scene"
// limits the selector to that scene. The file and line give the place that messages quote.
engine::AssetUse clip_list(std::vector<std::string> names, std::vector<std::string> selected_by) {
  engine::AssetUse u;
  u.kind = engine::AssetKind::Clip;
  u.component = "EffectManager_Gunfire";
  u.setting = "AudioSound";
  u.object = "Gunfire";
  u.list = true;
  u.names = std::move(names);
  u.selected_by = std::move(selected_by);
  u.file = "data/scenes/0_Logo.json";
  u.line = 42;
  return u;
}

TEST(ContentCheckTest, EveryValueATableColumnSelectsNamesAnEntryOfItsList) {
  ContentTables t = valid_tables();
  // Slot 0 is filler, since turret keys start at 1. Turrets 1 to 5 get the values 0, 1, 2, 3 and
  // 1.
  const int gunfire_of[] = {0, 0, 1, 2, 3, 1};  // by turret key
  for (int key = 1; key <= 5; ++key) {
    edit<RefTurret>(t.refTurret, key, [&](RefTurret& r) { r.TR_GUNFIRE_INDEX = gunfire_of[key]; });
  }
  // Entries 0 and 2 are filled and entry 1 is empty. Turrets 2 and 5 pick the empty one and turret
  // 4 picks 3, past the end, which makes three problems; turrets 1 and 3 pass.
  const std::vector<std::string> gunfire = {"sfx_gun_1", "", "sfx_gun_3"};
  EXPECT_EQ(messages(check_selected_names(t, {clip_list(gunfire, {"Turret.TR_GUNFIRE_INDEX"})})),
            (std::vector<std::string>{
                "data/tables/Turret.csv:3: row 2, column 15 (TR_GUNFIRE_INDEX): 1 selects an empty entry of "
                "EffectManager_Gunfire.AudioSound on \"Gunfire\" (data/scenes/0_Logo.json:42), which has 3 entries",
                "data/tables/Turret.csv:5: row 4, column 15 (TR_GUNFIRE_INDEX): 3 selects no entry of "
                "EffectManager_Gunfire.AudioSound on \"Gunfire\" (data/scenes/0_Logo.json:42), which has 3 entries",
                "data/tables/Turret.csv:6: row 5, column 15 (TR_GUNFIRE_INDEX): 1 selects an empty entry of "
                "EffectManager_Gunfire.AudioSound on \"Gunfire\" (data/scenes/0_Logo.json:42), which has 3 entries",
            }));
  // A list the table's keys index: one entry per turret 1..5, 0 unused.
  EXPECT_EQ(messages(check_selected_names(t, {clip_list({"", "a", "b", "c", "d", "e"}, {"Turret"})})),
            std::vector<std::string>{});
  // Five entries have the indexes 0 to 4, so key 5 has none while keys 1 to 4 still find theirs.
  const auto short_list = messages(check_selected_names(t, {clip_list({"", "a", "b", "c", "d"}, {"Turret"})}));
  // Must stop on a wrong size, because the next line reads element 0.
  ASSERT_EQ(short_list.size(), 1u);
  EXPECT_NE(short_list[0].find("row 5: the key 5 selects no entry"), std::string::npos) << short_list[0];
  // A selector for another scene leaves this one alone; one for its own scene applies.
  EXPECT_EQ(messages(check_selected_names(t, {clip_list(gunfire, {"Turret.TR_GUNFIRE_INDEX@3_Battle"})})),
            std::vector<std::string>{});
  // The list comes from 0_Logo.json, so this selector applies and gives the same three problems as
  // the one without a scene.
  EXPECT_EQ(messages(check_selected_names(t, {clip_list(gunfire, {"Turret.TR_GUNFIRE_INDEX@0_Logo"})})).size(),
            3u);
  // A selector that names nothing is a fault of the list, never a silent pass.
  EXPECT_EQ(messages(check_selected_names(t, {clip_list(gunfire, {"Turrets.TR_GUNFIRE_INDEX", "Turret.TR_NAME",
                                                                   "Turret.TR_FIRE"})})),
            (std::vector<std::string>{
                "data/scenes/0_Logo.json:42: setting \"AudioSound\" of EffectManager_Gunfire: "
                "\"Turrets.TR_GUNFIRE_INDEX\" names no table",
                "data/scenes/0_Logo.json:42: setting \"AudioSound\" of EffectManager_Gunfire: "
                "\"Turret.TR_NAME\" names no whole-number column of Turret",
                "data/scenes/0_Logo.json:42: setting \"AudioSound\" of EffectManager_Gunfire: "
                "\"Turret.TR_FIRE\" names no whole-number column of Turret",
            }));
}

}  // namespace
}  // namespace tables
