// The mode battle's player data: the line's hit points, the reward of a cleared
// battle credited once, and the doubling that repeats only the amounts.

#include "modes/game_script_battle.hpp"

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "lobby/main_scene_world.hpp"
#include "rules/data_base_script.hpp"
#include "save/pref_keys.hpp"

namespace {

using lobbytest::MainSceneWorld;
using modes::GameScript_Battle;

// The setup callback fills the prefs and the record that the battle scene starts from, so a test
// can read MODE, STAGE_NUMBER and the skill gauges as soon as this returns.
MainSceneWorld battle(int mode, int stage) {
  return MainSceneWorld("3_Battle", [=](MainSceneWorld& w) {
    w.game().prefs().set_int(save::keys::GAME_MODE, mode);
    w.game().prefs().set_int(save::keys::GAME_STAGE, stage);
    w.data().DefTicket = 3;
    w.data().RaidTicket = 2;
    // The first and the last of the five skills get different charges, 4 and 1, so a mix-up of the
    // order shows in the gauges.
    w.data().Skill_Coldtime = {4, 4, 0, 0, 1};
  });
}

// Writes the reward fields by hand over whatever the scene rolled, so the sums are known
// beforehand: 250 gold, 3 of material 11, 2 pieces of turret 8 and the whole turret 9.
void win_everything(GameScript_Battle& b) {
  b.Get_Gold = 250;
  b.Get_Gem = 4;
  b.Get_RedGem = 2;
  b.Get_MAT_BOOL = true;
  b.Get_Material_index = 11;
  b.Get_Material_numb = 3;
  b.Get_TRP_BOOL = true;
  b.Get_Index_Turret_Piece = 8;
  b.Get_Index_Turret_Piece_Numb = 2;
  b.Get_TR_BOOL = true;
  b.Get_Index_Turret = 9;
}

TEST(BattlePlayerData, TheLineTakesTheCarsHitPointsAndTheSavedSkillCharge) {
  MainSceneWorld w = battle(1, 4);
  GameScript_Battle& b = *GameScript_Battle::instance;
  EXPECT_EQ(b.MODE, 1);
  EXPECT_EQ(b.STAGE_NUMBER, 4);
  EXPECT_EQ(b.Max_Player_Hp, rules::DataBaseScript::instance->Player_Car_Hp());
  EXPECT_GT(b.Player_Hp, 0);
  EXPECT_EQ(b.skills.Skill_Gauge_Stream[0], 4);
  EXPECT_EQ(b.skills.Skill_Gauge_Stream[4], 1);

  b.skills.Skill_Gauge_Stream = {0, 1, 2, 3, 4};
  b.PlayerData_Save();
  EXPECT_EQ(w.stored().Skill_Coldtime, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(BattlePlayerData, AClearedBattlePaysOnceAndTheDoublingRepeatsOnlyTheAmounts) {
  struct Case {
    int mode;
    int best_index;   // Maxstageclear entry of the mode, -1 for none
    // The tickets a win costs: mode 1 takes one DefTicket (3 to 2), mode 2 one RaidTicket (2 to
    // 1), mode 3 neither.
    int def_spent, raid_spent;
  } cases[] = {{1, 1, 1, 0}, {2, 2, 0, 1}, {3, -1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    MainSceneWorld w = battle(c.mode, 6);
    GameScript_Battle& b = *GameScript_Battle::instance;
    save::GameData& d = w.data();
    win_everything(b);

    EXPECT_FALSE(b.GetItems_Save_2x()) << "nothing to double before the reward";
    EXPECT_TRUE(b.GetItems_Save());
    EXPECT_FALSE(b.GetItems_Save()) << "the reward is credited once";
    EXPECT_EQ(d.gold, 250);
    EXPECT_EQ(d.gem, 4);
    EXPECT_EQ(d.redgem, 2);
    EXPECT_EQ(d.material_etc[11], 3);
    EXPECT_EQ(d.Turret_Piece_Numb[8], 2);
    // Slot 1 is the first that may hold a turret, so a fresh bag gets the won one there.
    EXPECT_EQ(d.Inven_Turret_Index[1], 9);
    EXPECT_TRUE(d.Turret_Book[9]);
    EXPECT_EQ(d.DefTicket, 3 - c.def_spent);
    EXPECT_EQ(d.RaidTicket, 2 - c.raid_spent);
    if (c.best_index >= 0) {
      EXPECT_EQ(d.Maxstageclear[static_cast<std::size_t>(c.best_index)], 6);
    }

    // The doubling adds the amounts a second time, 250 to 500 gold and 3 to 6 of material 11, but
    // must not take another ticket or hand out the turret again.
    EXPECT_TRUE(b.GetItems_Save_2x());
    EXPECT_FALSE(b.GetItems_Save_2x()) << "a repeated video result pays nothing";
    EXPECT_EQ(d.gold, 500);
    EXPECT_EQ(d.gem, 8);
    EXPECT_EQ(d.redgem, 4);
    EXPECT_EQ(d.material_etc[11], 6);
    EXPECT_EQ(d.Turret_Piece_Numb[8], 4);
    EXPECT_EQ(d.Inven_Turret_Index[2], 0) << "the whole turret is not doubled";
    EXPECT_EQ(d.DefTicket, 3 - c.def_spent);
    EXPECT_EQ(d.RaidTicket, 2 - c.raid_spent);
  }
}

TEST(BattlePlayerData, AWonTurretWithAFullBagIsRefusedAndTheRestIsPaid) {
  MainSceneWorld w = battle(1, 2);
  GameScript_Battle& b = *GameScript_Battle::instance;
  save::GameData& d = w.data();
  // Fills slots 1 to 199 and leaves slot 0 at 0, so a search that took slot 0 for a free one would
  // put the turret there and fail the test.
  for (int slot = 1; slot < 200; ++slot) d.Inven_Turret_Index[static_cast<std::size_t>(slot)] = 2;
  win_everything(b);
  const auto bag = d.Inven_Turret_Index;
  EXPECT_TRUE(b.GetItems_Save());
  EXPECT_EQ(d.Inven_Turret_Index, bag);
  EXPECT_EQ(d.Inven_Turret_Index[0], 0) << "slot 0 never holds a turret";
  // A refused turret must not be entered in the book either, though the gold is paid and the
  // ticket spent.
  EXPECT_FALSE(d.Turret_Book[9]);
  EXPECT_EQ(d.gold, 250);
  EXPECT_EQ(d.DefTicket, 2);
}

}  // namespace
