// Bonus sums (upgrade trees, runes, collections, cars), the controlled turret, TP
// and DPS, on the catalogue of rules_test_support.hpp.

#include <gtest/gtest.h>

#include <climits>

#include "rules_test_support.hpp"

namespace {

using rules::DataBaseScript;

// The record every sum below is worked out from:
// - trees: red gem 0..5 = 2, 1, 0, 0, 0, 3; gem 0..2 = 1, 0, 1; purple 0..3 = 3, 3, 0, 2;
//   gold 4 = 2;
// - runes: set 1 slot 0 = 1, slot 1 = 1, slot 3 = 3, slot 8 = 1;
//          set 2 slot 0 = 1, slot 1 = 1, slot 3 = 1, slot 8 = 1;
// - book: turrets 1, 2, 3 (collections 1, 2, 3 and 4 complete);
// - cars owned: 1 to 5, car 2 selected; player level 7.
void fill_record(save::GameData& d) {
  // These are levels, not finished bonuses. The damage slots show how levels turn into points: red
  // gem 0 gives 4 a level, gem 0 gives 10 and purple 0 gives 5, so levels 2, 1 and 3 come to 8 +
  // 10 + 15 = 33.
  d.Upgrade_Lv_Redgem[0] = 2;
  d.Upgrade_Lv_Redgem[1] = 1;
  d.Upgrade_Lv_Redgem[5] = 3;
  d.Upgrade_Lv_Gem[0] = 1;
  d.Upgrade_Lv_Gem[2] = 1;
  d.Upgrade_Lv_PuppleCoin[0] = 3;
  d.Upgrade_Lv_PuppleCoin[1] = 3;
  d.Upgrade_Lv_PuppleCoin[3] = 2;
  d.Upgrade_Lv_Gold[4] = 2;
  d.Artipact_Lv_1[0] = 1;
  d.Artipact_Lv_1[1] = 1;
  d.Artipact_Lv_1[3] = 3;
  d.Artipact_Lv_1[8] = 1;
  d.Artipact_Lv_2[0] = 1;
  d.Artipact_Lv_2[1] = 1;
  d.Artipact_Lv_2[3] = 1;
  d.Artipact_Lv_2[8] = 1;
  for (int t : {1, 2, 3}) d.Turret_Book[t] = true;
  for (int c = 1; c <= 5; ++c) d.Car_Have[c] = true;
  d.Selected_Car = 2;
  d.playerLevel = 7;
}

TEST(BonusSums, PassiveParts) {
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().Get_Damage_Passive(), 0);
  EXPECT_FLOAT_EQ(w.book().Get_Cri_Per_Passive(), 0.0f);
  fill_record(w.data());
  EXPECT_EQ(w.book().Get_Damage_Passive(), 33);  // 8 + 10 + 15
  // Only the purple part is truncated. Red gem 1 at level 1 gives 0.4 and keeps its fraction,
  // while purple 1 at level 3 gives 3 x 0.5 = 1.5 and counts 1.
  EXPECT_FLOAT_EQ(w.book().Get_Cri_Per_Passive(), 1.4f) << "0.4 + trunc(1.5)";
  EXPECT_EQ(w.book().Get_Tp_Up_Passive(), 11);  // 2 + 5 + 4
  w.data().Upgrade_Lv_Redgem[2] = 3;
  w.data().Upgrade_Lv_PuppleCoin[2] = 4;
  EXPECT_EQ(w.book().Get_Cri_Dam_Passive(), 14);
  // This slot shows in the passive figure, while AllSources checks that the item-drop total leaves
  // it out.
  w.data().Upgrade_Lv_Redgem[4] = 6;
  EXPECT_EQ(w.book().Get_ItemDrop_Up_Passive(), 6);
  w.data().Upgrade_Lv_PuppleCoin[1] = 1;
  EXPECT_FLOAT_EQ(w.book().Get_Cri_Per_Passive(), 0.4f) << "half a point of purple counts 0";
}

TEST(BonusSums, RuneSlots) {
  rulestest::RulesWorld w;
  struct Row {
    int slot, lv;
    float first, second;
  };
  // A value is the level times a fixed rate for the slot, and set 2 is worth half of set 1: slot 8
  // at level 9 gives 9 x 2 = 18 in the first set and 9 in the second.
  const Row rows[] = {
      {0, 1, 5, 2.5f},   {1, 2, 1, 0.5f},  {2, 3, 6, 3},      {3, 4, 2, 1},       {4, 5, 10, 5},
      {5, 6, 6, 3},      {6, 7, 3.5f, 1.75f}, {7, 8, 8, 4},   {8, 9, 18, 9},      {9, 50, 25, 12.5f},
  };
  for (const auto& r : rows) {
    // The levels stay in the record after each pass, so the rune sums below the loop work on all
    // ten rows. Resetting them here would bring those sums to 0.
    w.data().Artipact_Lv_1[r.slot] = r.lv;
    w.data().Artipact_Lv_2[r.slot] = r.lv;
    EXPECT_FLOAT_EQ(w.book().Get_Artipact_1_Value(r.slot), r.first) << r.slot;
    EXPECT_FLOAT_EQ(w.book().Get_Artipact_2_Value(r.slot), r.second) << r.slot;
  }
  // Slot 10 has no rate, so even level 40 is worth 0. Slot numbers far outside the table, on
  // either side, must answer 0 as well.
  w.data().Artipact_Lv_1[10] = 40;
  EXPECT_FLOAT_EQ(w.book().Get_Artipact_1_Value(10), 0.0f);
  EXPECT_FLOAT_EQ(w.book().Get_Artipact_2_Value(-1), 0.0f);
  EXPECT_FLOAT_EQ(w.book().Get_Artipact_1_Value(1000), 0.0f);

  // Each sum adds both sets of one slot. Damage is 5 + 2.5 cut to a whole number, while crit
  // chance (1 + 0.5) and the cooldowns (3.5 + 1.75 and 25 + 12.5) keep their fractions.
  EXPECT_EQ(w.book().Get_Damage_Rune(), 7);  // trunc(7.5)
  EXPECT_FLOAT_EQ(w.book().Get_Cri_Per_Rune(), 1.5f);
  EXPECT_EQ(w.book().Get_Cri_Dam_Rune(), 9);
  EXPECT_EQ(w.book().Get_Fire_Rate_Rune(), 3);
  EXPECT_EQ(w.book().Get_Gold_Up_Rune(), 15);
  EXPECT_EQ(w.book().Get_ItemDrop_Up_Rune(), 9);
  EXPECT_FLOAT_EQ(w.book().Get_Skill_Coldtime_Rune(), 5.25f);
  EXPECT_EQ(w.book().Get_Sp_Up_Rune(), 12);
  EXPECT_EQ(w.book().Get_Tp_Up_Rune(), 27);
  EXPECT_FLOAT_EQ(w.book().Get_Ticket_Coldtime_Rune(), 37.5f);
  EXPECT_FLOAT_EQ(w.book().Get_Cooldown_All(), 5.25f);
}

TEST(BonusSums, CollectionsCountOnlyWhenComplete) {
  rulestest::RulesWorld w;
  EXPECT_FALSE(w.book().Check_Turret_Collection_Have(1));
  EXPECT_TRUE(w.book().Check_Turret_Collection_Have(2)) << "no members: complete";
  EXPECT_FALSE(w.book().Check_Turret_Collection_Have(99)) << "not in the table";
  w.data().Turret_Book[1] = true;
  EXPECT_FALSE(w.book().Check_Turret_Collection_Have(1)) << "turret 2 is missing";
  w.data().Turret_Book[2] = true;
  EXPECT_TRUE(w.book().Check_Turret_Collection_Have(1));

  // The sums are indexed by bonus kind, and the array ends at kind 24. Kind 1 is damage and kind 8
  // is TP, as the named getters further down return the same 6 and 4.
  const auto sums = w.book().Get_Data_Turret_Collection_Data_All();
  std::array<int, 25> expected{};
  expected[1] = 6;
  expected[8] = 4;  // collection 4's kind 30 is left out
  EXPECT_EQ(sums, expected);
  // Turret 3 completes collection 3, which brings the 2 points of crit chance. Damage and TP stay
  // where they were.
  w.data().Turret_Book[3] = true;
  EXPECT_EQ(w.book().GetData_TRCL_Damage_Per_Now(), 6);
  EXPECT_EQ(w.book().GetData_TRCL_Cri_Per_Now(), 2);
  EXPECT_EQ(w.book().GetData_TRCL_TP_Up_Now(), 4);
  EXPECT_EQ(w.book().GetData_TRCL_Firerate_Now(), 0);
  EXPECT_EQ(w.book().GetData_TRCL_Gold_Up_Now(), 0);
  // The sixteen collections completed by this add 16000 on top of the 6 from collection 1.
  w.data().Turret_Book[299] = true;
  EXPECT_EQ(w.book().GetData_TRCL_Damage_Per_Now(), 16006) << "collections 5 to 20 now complete";
}

TEST(BonusSums, OwnedCarsCountWhetherSelectedOrNot) {
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().GetData_BCar_Damage_Per_Now(), 0);
  // No car is selected in this test, so ownership alone brings car 3's 7 points. Cars 2 and 4 then
  // add another 5.
  w.data().Car_Have[3] = true;
  EXPECT_EQ(w.book().GetData_BCar_Damage_Per_Now(), 7);
  w.data().Car_Have[2] = true;
  w.data().Car_Have[4] = true;
  EXPECT_EQ(w.book().GetData_BCar_Damage_Per_Now(), 12);
  EXPECT_EQ(w.book().GetData_BCar_AttackSpeed_Per_Now(), 3);
  w.data().Car_Have[17] = true;
  EXPECT_EQ(w.book().GetData_BCar_Cri_Per_Now(), 100) << "car 17 is the last one walked";
  w.data().Car_Have[18] = true;
  EXPECT_EQ(w.book().GetData_BCar_Cri_Per_Now(), 100);
  EXPECT_EQ(w.book().GetData_BCar_Cri_Damage_Per_Now(), 0);
  EXPECT_EQ(w.book().GetData_BCar_Spup_Per_Now(), 0);
  EXPECT_EQ(w.book().GetData_BCar_Gold_Per_Now(), 0);
  EXPECT_EQ(w.book().GetData_BCar_Item_Per_Now(), 0);
}

TEST(BonusSums, AllSources) {
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().Get_Damage_Up_Persent_All(), 0);
  // With no bonus the factor is 1, not 0. The float form is 1 + points / 100, so the 4 points
  // below become 1.04.
  EXPECT_FLOAT_EQ(w.book().Get_Fire_Rate_Up_All_float(), 1.0f);
  fill_record(w.data());
  // From left to right the terms are the trees, the runes (5 + 2.5 cut to 7), the collections and
  // the owned cars.
  EXPECT_EQ(w.book().Get_Damage_Up_Persent_All(), 58);  // 33 + 7 + 6 + 12
  EXPECT_FLOAT_EQ(w.book().Get_Cri_Per_Up_Persent_All(), 4.15f);  // 1.4 + 0.75 + 2
  // Rune slot 3 gives 3 x 0.5 + 1 x 0.25 = 1.75 and is cut to 1 before the collections' 0 and the
  // cars' 3 are added. The crit sum above keeps its 0.75 whole.
  EXPECT_FLOAT_EQ(w.book().Get_Fire_Rate_Up_All(), 4.0f);  // trunc(1.75) + 0 + 3
  EXPECT_FLOAT_EQ(w.book().Get_Fire_Rate_Up_All_float(), 1.04f);
  EXPECT_EQ(w.book().Get_Cri_Dam_Up_Persent_All(), 0);
  EXPECT_EQ(w.book().Get_Gold_Up_All(), 0);
  EXPECT_EQ(w.book().Get_ItemDrop_Up_All(), 0);
  EXPECT_EQ(w.book().Get_Sp_Up_All(), 0);
  // The gold and item-drop tree slots stay out of the sums.
  w.data().Upgrade_Lv_Redgem[3] = 10;
  w.data().Upgrade_Lv_Redgem[4] = 10;
  w.data().Upgrade_Lv_Gem[1] = 10;
  EXPECT_EQ(w.book().Get_Gold_Up_All(), 0);
  EXPECT_EQ(w.book().Get_ItemDrop_Up_All(), 0);
  // Runes do reach these totals. Slot 4 of set 1 gives 2 x 2 = 4 gold, and slot 5 of set 2, at the
  // halved rate, gives 3 x 0.5 = 1.5 item drop.
  w.data().Artipact_Lv_1[4] = 2;
  w.data().Artipact_Lv_2[5] = 3;
  w.data().Artipact_Lv_1[7] = 1;
  w.data().Artipact_Lv_1[2] = 1;
  EXPECT_EQ(w.book().Get_Gold_Up_All(), 4);
  EXPECT_EQ(w.book().Get_ItemDrop_Up_All(), 1);  // trunc(1.5)
  EXPECT_EQ(w.book().Get_Sp_Up_All(), 1);
  EXPECT_EQ(w.book().Get_Cri_Dam_Up_Persent_All(), 2);
}

TEST(Tp, MaximumAndEquipped) {
  rulestest::RulesWorld w;
  w.data().Selected_Car = 1;
  EXPECT_EQ(w.book().Default_Tp(), 10);
  EXPECT_EQ(w.book().Get_Max_Tp(), 14) << "car 1 and the empty collection 2";
  fill_record(w.data());
  EXPECT_EQ(w.book().Default_Tp(), 12);
  // In the total below, the 2, the 5 and one 4 are the 11 points from PassiveParts, one 3 is rune
  // slot 8 with 2 + 1, and the other 4 is collection 2.
  EXPECT_EQ(w.book().Tp_By_Level(), 7);
  // 12 + 7 + 2 + 5 + 3 + 3 + 4 + 4; car 5's kind 8 adds nothing.
  EXPECT_EQ(w.book().Get_Max_Tp(), 40);

  EXPECT_EQ(w.book().Get_Now_Tp(), 0);
  auto& tiles = w.data().Inven_Equiped_Turret_Index;
  // The tiles hold turret numbers, which may repeat, as turret 5 does on 1 and 2. Tile 12 is the
  // controlled turret's, and 0 and 24 are the two ends of the 25.
  tiles[12] = 1;
  tiles[0] = 2;
  tiles[1] = 5;
  tiles[2] = 5;
  tiles[24] = 3;
  EXPECT_EQ(w.book().Get_Now_Tp(), 13);
}

TEST(Dps, EachTileIsTruncatedOnItsOwn) {
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().Get_Now_Dps(), 0);
  save::GameData& d = w.data();
  d.Inven_Equiped_Turret_Index[12] = 1;
  d.Inven_Equiped_Turret_Lv[12] = 3;
  d.Inven_Equiped_Turret_Plus[12] = 1;  // 21 / 0.5 = 42
  d.Inven_Equiped_Turret_Index[0] = 2;
  d.Inven_Equiped_Turret_Lv[0] = 1;
  d.Inven_Equiped_Turret_Plus[0] = 1;  // 140 / 0.25 = 560
  // The two tiles of turret 5 lose half a point each, so the board gives 42 + 560 + 2 + 2 = 606.
  // Cutting only the finished sum would give 607.
  d.Inven_Equiped_Turret_Index[1] = 5;  // 10 / 4 = 2.5 gives 2
  d.Inven_Equiped_Turret_Index[2] = 5;
  d.Inven_Equiped_Turret_Index[24] = 3;  // fire rate 0 adds nothing
  EXPECT_EQ(w.book().Get_Now_Dps(), 606);
  EXPECT_EQ(w.book().Get_Total_Dps(), 606);
  // The record leaves the tiles alone, so the base stays 606. Its 58 percent damage bonus is 606 x
  // 58 = 35148, which becomes 351 after the division by 100.
  fill_record(d);
  EXPECT_EQ(w.book().Get_Total_Dps(), 957);  // 606 + 35148 / 100
}

TEST(Dps, LateGameTotalsDoNotWrap) {
  rulestest::RulesWorld w;
  save::GameData& d = w.data();
  for (int tile = 0; tile < 25; ++tile) {
    d.Inven_Equiped_Turret_Index[tile] = 4;
    d.Inven_Equiped_Turret_Lv[tile] = 25;
    d.Inven_Equiped_Turret_Plus[tile] = 10;
  }
  EXPECT_EQ(w.book().Get_Now_Dps(), 400000000);  // 25 x 8,000,000 / 0.5
  // Levels of 100 give 400 + 1000 + 500 = 1900 percent, which makes the total twenty times the
  // base. That is far above INT_MAX (2,147,483,647), so the value has to be limited before it
  // becomes an int.
  d.Upgrade_Lv_Redgem[0] = 100;
  d.Upgrade_Lv_Gem[0] = 100;
  d.Upgrade_Lv_PuppleCoin[0] = 100;
  EXPECT_EQ(w.book().Get_Damage_Up_Persent_All(), 1900);
  EXPECT_EQ(w.book().Get_Total_Dps(), INT_MAX) << "8.0e9 is clamped";
  d.Upgrade_Lv_Redgem[0] = 0;
  d.Upgrade_Lv_Gem[0] = 0;
  // The result fits an int here, but the step before it does not: 400,000,000 x 50 is
  // 20,000,000,000 before the division by 100. An int product would overflow, so this case depends
  // on wider arithmetic and not on the clamp.
  d.Upgrade_Lv_PuppleCoin[0] = 10;  // 50%
  EXPECT_EQ(w.book().Get_Total_Dps(), 600000000);
}

TEST(ControlTurret, TreeSlotsAndDefaultDamage) {
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().Get_Damage_Control_Turret_Default(), 0) << "tile 12 empty";
  save::GameData& d = w.data();
  d.Inven_Equiped_Turret_Index[12] = 1;
  EXPECT_EQ(w.book().Get_Damage_Control_Turret_Default(), 12);
  // Level 3 and plus 1 raise turret 1 from 12 to 21, the same 21 that the DPS test divides by 0.5
  // for this tile.
  d.Inven_Equiped_Turret_Lv[12] = 3;
  d.Inven_Equiped_Turret_Plus[12] = 1;
  EXPECT_EQ(w.book().Get_Damage_Control_Turret_Default(), 21);
  // The four levels differ, so a getter that reads its neighbour's slot fails. Crit chance gets
  // half a point a level, 3 x 0.5 = 1.5, and unlike the purple tree's half points it is not
  // truncated.
  d.Upgrade_Lv_Gold[0] = 7;
  d.Upgrade_Lv_Gold[1] = 3;
  d.Upgrade_Lv_Gold[2] = 4;
  d.Upgrade_Lv_Gold[3] = 5;
  EXPECT_EQ(w.book().Get_Damage_Control_Turret(), 7);
  EXPECT_FLOAT_EQ(w.book().Get_Cri_Per_Control_Turret(), 1.5f);
  EXPECT_EQ(w.book().Get_Cri_Dam_Control_Turret(), 4);
  EXPECT_EQ(w.book().Get_Plus_Gold_Control_Turret(), 5);
}

TEST(Car, HitPointsColourAndAutoAttack) {
  rulestest::RulesWorld w;
  w.data().Selected_Car = 2;
  EXPECT_EQ(w.book().Player_Car_Hp(), 1150);
  EXPECT_FLOAT_EQ(DataBaseScript::Get_Auto_Attack_Speed(), 0.1f);
  // The argument is a turret number, and the colour follows that turret's star: turret 2 has 3
  // stars and turret 4 has 5.
  EXPECT_EQ(w.book().Get_Color_by_tr(2), (engine::Color{0, 1, 1, 1}));
  EXPECT_EQ(w.book().Get_Color_by_tr(3), engine::Color::white()) << "star 0";
  EXPECT_EQ(w.book().Get_Color_by_tr(4), (engine::Color{1, 0, 1, 1}));
}

}  // namespace
