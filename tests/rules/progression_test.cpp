// Turret damage, enemy hit points, experience, gold, return rewards and damage over
// time.

#include <gtest/gtest.h>

#include <climits>

#include "rules_test_support.hpp"

namespace {

using rules::DataBaseScript;

// The row with damage 4 tells the two roundings apart: 4 / 5 is 0 twice, so nothing is added,
// while dividing the sum 8 by 5 would add 1. In the last row the level part alone is
// 25,000,000,000 / 5, so the result is held at INT_MAX instead of wrapping.
TEST(Progression, DamageByLevelAndPlusDividesEachFifthOnItsOwn) {
  struct Row {
    int damage, lv, plus, expected;
  };
  const Row rows[] = {
      {12, 3, 1, 21},  // 12 + 36 / 5 + 12 / 5 = 12 + 7 + 2
      {12, 0, 0, 12},     {4, 1, 1, 4},        {5, 1, 1, 7},
      {100, 25, 10, 800}, {0, 25, 10, 0},      {1000000000, 25, 10, INT_MAX},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(DataBaseScript::Get_Damage_With_Lv_Plus(r.damage, r.lv, r.plus), r.expected)
        << r.damage << " " << r.lv << " " << r.plus;
  }
}

// For 101 at level 3 the sum is 101 + 3 x 50.5 = 252.5, so the half must not be cut to an integer.
// The 3e9 row is beyond int from the start.
TEST(Progression, EnemyHitPointsAddHalfTheBasePerLevel) {
  EXPECT_DOUBLE_EQ(DataBaseScript::Enemy_Hp_By_Lv(100, 0), 100);
  EXPECT_DOUBLE_EQ(DataBaseScript::Enemy_Hp_By_Lv(100, 1), 150);
  EXPECT_DOUBLE_EQ(DataBaseScript::Enemy_Hp_By_Lv(101, 3), 252.5);
  EXPECT_DOUBLE_EQ(DataBaseScript::Enemy_Hp_By_Lv(3e9, 2), 6e9);
}

// The need is 200 x lv x lv + 200, so level 10 asks for 20200. An enemy gives 10 + 2 x lv and a
// boss ten times that. Level 3276 is the last whose need fits an int; the next one is clamped.
TEST(Progression, ExperienceNeededAndGained) {
  struct Row {
    int lv, need, enemy, boss;
  };
  const Row rows[] = {
      {0, 200, 10, 100},
      {1, 400, 12, 120},
      {10, 20200, 30, 300},
      {3276, 2146435400, 6562, 65620},
      {3277, INT_MAX, 6564, 65640},  // 200 x 3277 x 3277 passes the int range
  };
  for (const auto& r : rows) {
    EXPECT_EQ(DataBaseScript::Need_Exp(r.lv), r.need) << r.lv;
    EXPECT_EQ(DataBaseScript::Get_Exp_by_enemy(r.lv), r.enemy) << r.lv;
    EXPECT_EQ(DataBaseScript::Get_Exp_by_enemy_boss(r.lv), r.boss) << r.lv;
  }
}

// The gain is tripled up to player level 10, doubled up to 20 and unchanged up to 30. Higher bands
// divide it: by 50 from 41, 200 from 51, 1000 from 61 and 5000 from 71, shown by pairs such as 99
// and 100. The result is kept between 1 and INT_MAX, so even a gain of 0 or -40 yields 1.
TEST(Progression, ExperienceScalesWithThePlayerLevel) {
  struct Row {
    int player_lv, gain, expected;
  };
  const Row rows[] = {
      {5, 6, 18},      {0, 6, 18},      {10, 6, 18},      {11, 6, 12},     {20, 6, 12},
      {21, 6, 6},      {30, 6, 6},      {31, 6, 1},       {35, 6, 1},      {40, 14, 2},
      {41, 100, 2},    {50, 99, 1},     {51, 400, 2},     {60, 399, 1},    {61, 2000, 2},
      {70, 1999, 1},   {71, 10000, 2},  {500, 9999, 1},   {5, 0, 1},       {21, 1, 1},
      {21, 2, 2},      {21, -40, 1},    {5, 1000000000, INT_MAX},
  };
  rulestest::RulesWorld w;
  for (const auto& r : rows) {
    w.data().playerLevel = r.player_lv;
    EXPECT_EQ(w.book().Get_Exp_by_PlayerLv(r.gain), r.expected) << r.player_lv << " " << r.gain;
  }
}

// Up to level 199 the gold is 4 x lv + 1, so 199 gives 797. From 200 on the level no longer counts
// and the base is drawn from 600 to 799. Percentage and flat bonuses are added to either base, the
// percentage rounded down.
TEST(Progression, EnemyGoldUpToLevel199ThenADraw) {
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().Get_Gold_by_enemy(0), 1);
  EXPECT_EQ(w.book().Get_Gold_by_enemy(1), 5);
  EXPECT_EQ(w.book().Get_Gold_by_enemy(199), 797);
  // A forced value is what the next draw returns, which lets the test name one exact result.
  w.game().rng().force({650});
  EXPECT_EQ(w.book().Get_Gold_by_enemy(200), 650);
  for (int i = 0; i < 200; ++i) {
    const int gold = w.book().Get_Gold_by_enemy(200 + i);
    EXPECT_GE(gold, 600);
    EXPECT_LE(gold, 799);
  }
  // Gold bonus 20% (rune set 1, slot 4 at level 10) and 5 gold per kill.
  w.data().Artipact_Lv_1[4] = 10;
  w.data().Upgrade_Lv_Gold[3] = 5;
  EXPECT_EQ(w.book().Get_Gold_by_enemy(10), 54);  // 41 + 41 x 20 / 100 + 5
  w.game().rng().force({799});
  EXPECT_EQ(w.book().Get_Gold_by_enemy(200), 963);  // 799 + 159 + 5
}

// Boss gold is 5 x lv + 1 plus bonuses. The limit is tested on the total: 996 + 5 = 1001 triggers
// the draw, and the drawn 912 is returned without the 5 added again.
TEST(Progression, BossGoldAbove1000IsReplacedByADraw) {
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().Get_Gold_by_enemy_boss(0), 1);
  EXPECT_EQ(w.book().Get_Gold_by_enemy_boss(199), 996);
  w.data().Upgrade_Lv_Gold[3] = 4;
  EXPECT_EQ(w.book().Get_Gold_by_enemy_boss(199), 1000) << "exactly 1000 stands";
  w.data().Upgrade_Lv_Gold[3] = 5;
  w.game().rng().force({912});
  EXPECT_EQ(w.book().Get_Gold_by_enemy_boss(199), 912) << "1001 is replaced";
  // Cleared so that the bonus case at the end starts from the bare base of 101.
  w.data().Upgrade_Lv_Gold[3] = 0;
  for (int lv : {200, 1000, 400000000}) {
    const int gold = w.book().Get_Gold_by_enemy_boss(lv);
    EXPECT_GE(gold, 900);
    EXPECT_LE(gold, 999);
  }
  // Bonus 20%: base 101 gives 20 + 101.
  w.data().Artipact_Lv_1[4] = 10;
  EXPECT_EQ(w.book().Get_Gold_by_enemy_boss(20), 121);
}

TEST(Progression, GoldPassiveOnAnAmount) {
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().Get_Gold_Passive_With_Gold(1000), 0);
  w.data().Upgrade_Lv_Redgem[3] = 3;
  w.data().Upgrade_Lv_Gem[1] = 2;  // 3 + 10 = 13%
  EXPECT_EQ(w.book().Get_Gold_Up_Passive(), 13);
  EXPECT_EQ(w.book().Get_Gold_Passive_With_Gold(1000), 130);
  // 7 x 13 / 100 is 0.91, cut to 0. The next row's product is 26,000,000,000, so it must be formed
  // in a type wider than int.
  EXPECT_EQ(w.book().Get_Gold_Passive_With_Gold(7), 0);
  EXPECT_EQ(w.book().Get_Gold_Passive_With_Gold(2000000000), 260000000);
}

// Gold is (stage - 25) x 2000, capped at 2,000,000, which stage 1025 reaches exactly. The second
// reward is 3 x stage - 100 with no cap. It is negative up to stage 33 and is not clamped to zero,
// though the minimum return stage of 50 lies above that range.
TEST(Progression, ReturnRewardAmounts) {
  struct Row {
    int stage;
    double gold;
    int pupple;
  };
  const Row rows[] = {
      {25, 0, -25},     {33, 16000, -1},      {34, 18000, 2},          {50, 50000, 50},
      {1024, 1998000, 2972}, {1025, 2000000, 2975}, {2000000, 2000000, 5999900},
  };
  for (const auto& r : rows) {
    EXPECT_DOUBLE_EQ(DataBaseScript::Get_Gold_With_Stage(r.stage), r.gold) << r.stage;
    EXPECT_EQ(DataBaseScript::Get_Pupple_With_Stage(r.stage), r.pupple) << r.stage;
    EXPECT_EQ(DataBaseScript::Get_Pupple_2x_Price(r.stage), r.stage);
  }
  EXPECT_EQ(DataBaseScript::Get_Minium_Return_Stage(), 50);
}

// Fire and purple take hp / 33, blood hp / 40 and green hp / 50, each rounded down: 3300 gives
// 100, 82 and 66. The cap has to act before the conversion to int, since 1e15 / 33 would not fit.
TEST(Progression, DamageOverTimeIsCappedAt50000) {
  struct Row {
    double hp;
    int fire, blood, green, purple;
  };
  const Row rows[] = {
      {0, 0, 0, 0, 0},
      {32, 0, 0, 0, 0},
      {3300, 100, 82, 66, 100},
      {1649967, 49999, 41249, 32999, 49999},
      {1650000, 50000, 41250, 33000, 50000},
      {2500000, 50000, 50000, 50000, 50000},
      {1e15, 50000, 50000, 50000, 50000},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(DataBaseScript::Condition_Dam_Fire(r.hp), r.fire) << r.hp;
    EXPECT_EQ(DataBaseScript::Condition_Dam_Blood(r.hp), r.blood) << r.hp;
    EXPECT_EQ(DataBaseScript::Condition_Dam_Poison_Green(r.hp), r.green) << r.hp;
    EXPECT_EQ(DataBaseScript::Condition_Dam_Poison_Pupple(r.hp), r.purple) << r.hp;
  }
  EXPECT_DOUBLE_EQ(DataBaseScript::Max_Damage_Dot(123.5), 123.5);
  EXPECT_DOUBLE_EQ(DataBaseScript::Max_Damage_Dot(50000), 50000);
  EXPECT_DOUBLE_EQ(DataBaseScript::Max_Damage_Dot(60000), 50000);
}

}  // namespace
