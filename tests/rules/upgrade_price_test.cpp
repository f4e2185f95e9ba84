// Upgrade trees, skills, turret levels and plus steps, crafting, runes, the bag,
// tickets and lobby drops.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "rules_test_support.hpp"

namespace {

using rules::DataBaseScript;
using Texts = std::array<std::string, 2>;

// Price and effect are both read at level lv, while the cap and the two texts depend on the tree
// index alone. The texts are the sign before the effect and the unit after it.
struct TreeRow {
  int index, lv, price;
  float effect;
  int max_lv;
  Texts texts;
};

// Tree 0 costs 25 x lv x lv + 20, so level 10 gives 2520. Tree 1 costs 1000 x lv x lv + 2000 and
// gains 0.5 per level. The last row shows that a level past the cap is still answered: the effect
// goes on to 50000 and the price stops at INT_MAX. Unknown trees, -1 included, give zeros and
// empty texts.
TEST(UpgradeTrees, Gold) {
  const TreeRow rows[] = {
      {0, 0, 20, 0, 200, {"+", ""}},      {0, 10, 2520, 10, 200, {"+", ""}},
      {0, 199, 990045, 199, 200, {"+", ""}},
      {1, 0, 2000, 0, 60, {"+", "%"}},    {1, 1, 3000, 0.5f, 60, {"+", "%"}},
      {1, 59, 3483000, 29.5f, 60, {"+", "%"}},
      {2, 2, 3000, 2, 100, {"+", "%"}},   {3, 3, 1100, 3, 200, {"+", ""}},
      {4, 1, 1500, 1, 100, {"+", ""}},    {5, 3, 0, 0, 0, {"", ""}},
      {-1, 3, 0, 0, 0, {"", ""}},         {1, 100000, INT_MAX, 50000, 60, {"+", "%"}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(DataBaseScript::GetData_Price_Upgrade_Gold(r.index, r.lv), r.price) << r.index << " " << r.lv;
    EXPECT_FLOAT_EQ(DataBaseScript::GetData_Upgrade_Gold(r.index, r.lv), r.effect) << r.index << " " << r.lv;
    EXPECT_EQ(DataBaseScript::GetData_MaxLv_Upgrade_Gold(r.index), r.max_lv) << r.index;
    EXPECT_EQ(DataBaseScript::GetString_Upgrade_Gold_FB(r.index), r.texts) << r.index;
  }
}

// The rows of the six trees share one price, 2 x lv x lv + 1, so level 99 costs 19603. They differ
// in the gain per level: 4 for tree 0, 0.4 for tree 1, 2 for tree 2 and 1 for the rest.
TEST(UpgradeTrees, Redgem) {
  const TreeRow rows[] = {
      {0, 0, 1, 0, 100, {"+", "%"}},    {0, 99, 19603, 396, 100, {"+", "%"}},
      {1, 5, 51, 2, 100, {"+", "%"}},   {2, 1, 3, 2, 100, {"+", "%"}},
      {3, 2, 9, 2, 100, {"+", "%"}},    {4, 3, 19, 3, 100, {"+", "%"}},
      {5, 10, 201, 10, 100, {"+", ""}}, {6, 1, 0, 0, 0, {"", ""}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(DataBaseScript::GetData_Price_Upgrade_Redgem(r.index, r.lv), r.price) << r.index << " " << r.lv;
    EXPECT_FLOAT_EQ(DataBaseScript::GetData_Upgrade_Redgem(r.index, r.lv), r.effect) << r.index << " " << r.lv;
    EXPECT_EQ(DataBaseScript::GetData_MaxLv_Upgrade_Redgem(r.index), r.max_lv) << r.index;
    EXPECT_EQ(DataBaseScript::GetString_Upgrade_Redgem_FB(r.index), r.texts) << r.index;
  }
}

// Tree 2 rises by 30 a level from 100: 19 x 30 + 100 = 670. Trees 3 and 4 stop after two levels;
// their effect of 1 per level is what raises the ticket limits in the Tickets test.
TEST(UpgradeTrees, Gem) {
  const TreeRow rows[] = {
      {0, 0, 20, 0, 100, {"+", "%"}},   {0, 2, 80, 20, 100, {"+", "%"}},
      {1, 2, 80, 10, 100, {"+", "%"}},  {2, 1, 130, 5, 20, {"+", ""}},
      {2, 19, 670, 95, 20, {"+", ""}},  {3, 0, 300, 0, 2, {"+", ""}},
      {3, 1, 1000, 1, 2, {"+", ""}},    {4, 1, 1200, 1, 2, {"+", ""}},
      {5, 1, 0, 0, 0, {"", ""}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(DataBaseScript::GetData_Price_Upgrade_Gem(r.index, r.lv), r.price) << r.index << " " << r.lv;
    EXPECT_FLOAT_EQ(DataBaseScript::GetData_Upgrade_Gem(r.index, r.lv), r.effect) << r.index << " " << r.lv;
    EXPECT_EQ(DataBaseScript::GetData_MaxLv_Upgrade_Gem(r.index), r.max_lv) << r.index;
    EXPECT_EQ(DataBaseScript::GetString_Upgrade_Gem_FB(r.index), r.texts) << r.index;
  }
}

// Tree 1 fits 50 x lv x lv + 100, giving 300 at level 2 and 550 at level 3, with half a percent
// gained per level. Trees 0, 2 and 3 gain 5, 2 and 2 per level.
TEST(UpgradeTrees, Pupple) {
  const TreeRow rows[] = {
      {0, 0, 20, 0, 100, {"+", "%"}},  {0, 1, 30, 5, 100, {"+", "%"}},
      {1, 2, 300, 1, 20, {"+", "%"}},  {1, 3, 550, 1.5f, 20, {"+", "%"}},
      {2, 2, 90, 4, 100, {"+", "%"}},  {3, 0, 30, 0, 50, {"+", ""}},
      {3, 4, 270, 8, 50, {"+", ""}},   {4, 0, 0, 0, 0, {"", ""}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(DataBaseScript::GetData_Price_Upgrade_Pupple(r.index, r.lv), r.price) << r.index << " " << r.lv;
    EXPECT_FLOAT_EQ(DataBaseScript::GetData_Upgrade_Pupple(r.index, r.lv), r.effect) << r.index << " " << r.lv;
    EXPECT_EQ(DataBaseScript::GetData_MaxLv_Upgrade_Pupple(r.index), r.max_lv) << r.index;
    EXPECT_EQ(DataBaseScript::GetString_Upgrade_Pupple_FB(r.index), r.texts) << r.index;
  }
}

// The four numbers are two prices, the gauge and the duration. The first price is fixed per skill,
// the second grows with the square of the level: skill 4 costs 5 x 10 x 10 + 5 = 505 at level 10.
// The duration is 10 plus a tenth of the level. A skill outside 0 to 4 gives four zeros.
TEST(Skills, PricesGaugeAndDuration) {
  rulestest::RulesWorld w;
  using Data = std::array<float, 4>;
  struct Row {
    int skill, lv;
    Data data;
  };
  const Row rows[] = {
      {0, 0, {0, 1, 1000, 10}},     {0, 1, {0, 3, 1000, 10.1f}},   {1, 2, {5, 10, 1000, 10.2f}},
      {2, 3, {10, 30, 1000, 10.3f}}, {3, 5, {25, 104, 1000, 10.5f}}, {4, 10, {50, 505, 1000, 11}},
      {4, 100, {50, 50005, 1000, 20}}, {5, 1, {0, 0, 0, 0}},       {-1, 1, {0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    const Data got = w.book().Get_Skill_Data(r.skill, r.lv);
    // Compared one by one with a float tolerance, since values such as 10.1 have no exact float
    // form.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], r.data[i]) << r.skill << " " << r.lv << " [" << i << "]";
  }
  // Cooldown reduction 5.25 (rune slot 6 at 7 and 7): the gauge shrinks by 52.5.
  w.data().Artipact_Lv_1[6] = 7;
  w.data().Artipact_Lv_2[6] = 7;
  EXPECT_FLOAT_EQ(w.book().Get_Skill_Data(1, 0)[2], 947.5f);
  EXPECT_EQ(DataBaseScript::GetData_MaxLv_Upgrade_Skill(3), 100);
}

// Each pair names the skill needed first and the level it must have. Skill 3, for example, needs
// skill 2 at level 10. The pair of zeros means no requirement, and is also the answer for an
// unknown skill.
TEST(Skills, LearningOrder) {
  using Pair = std::array<int, 2>;
  EXPECT_EQ(DataBaseScript::Get_Unlock_Skill_Data(0), (Pair{0, 0}));
  EXPECT_EQ(DataBaseScript::Get_Unlock_Skill_Data(1), (Pair{0, 0}));
  EXPECT_EQ(DataBaseScript::Get_Unlock_Skill_Data(2), (Pair{1, 5}));
  EXPECT_EQ(DataBaseScript::Get_Unlock_Skill_Data(3), (Pair{2, 10}));
  EXPECT_EQ(DataBaseScript::Get_Unlock_Skill_Data(4), (Pair{3, 20}));
  EXPECT_EQ(DataBaseScript::Get_Unlock_Skill_Data(5), (Pair{0, 0}));

  rulestest::RulesWorld w;
  // A reference into the live record, so each assignment below is seen by the very next question.
  // Each requirement is tried one level short and then exactly met, which shows that the limit
  // itself is enough.
  auto& lv = w.data().Skill_Lv;
  EXPECT_TRUE(w.book().Get_Check_Can_Learn_Skill(0));
  EXPECT_TRUE(w.book().Get_Check_Can_Learn_Skill(1));
  EXPECT_FALSE(w.book().Get_Check_Can_Learn_Skill(2));
  lv[1] = 4;
  EXPECT_FALSE(w.book().Get_Check_Can_Learn_Skill(2));
  lv[1] = 5;
  EXPECT_TRUE(w.book().Get_Check_Can_Learn_Skill(2));
  lv[2] = 9;
  EXPECT_FALSE(w.book().Get_Check_Can_Learn_Skill(3));
  lv[2] = 10;
  EXPECT_TRUE(w.book().Get_Check_Can_Learn_Skill(3));
  lv[3] = 19;
  EXPECT_FALSE(w.book().Get_Check_Can_Learn_Skill(4));
  lv[3] = 20;
  EXPECT_TRUE(w.book().Get_Check_Can_Learn_Skill(4));
}

// Names are texts 1 to 5 and descriptions 6 to 10, so the two blocks touch. Without a range check,
// skill 5 would return the first description and -1 the last name instead of an empty string.
TEST(Skills, NamesAreInformationTexts) {
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().Get_Name_Skill(0), "info 1");
  EXPECT_EQ(w.book().Get_Name_Skill(4), "info 5");
  EXPECT_EQ(w.book().Get_Name_Skill_infor(0), "info 6");
  EXPECT_EQ(w.book().Get_Name_Skill_infor(4), "info 10");
  EXPECT_EQ(w.book().Get_Name_Skill(5), "");
  EXPECT_EQ(w.book().Get_Name_Skill_infor(-1), "");
}

TEST(TurretLevels, CapsAndStonePrices) {
  struct CapRow {
    int star, cap, stone;
  };
  // The cap is 5 x star and the stone 24 + star. Stars outside 1 to 5 get cap 5 and material 1.
  const CapRow caps[] = {{-1, 5, 1}, {0, 5, 1}, {1, 5, 25}, {2, 10, 26}, {3, 15, 27},
                         {4, 20, 28}, {5, 25, 29}, {6, 5, 1}};
  for (const auto& r : caps) {
    EXPECT_EQ(DataBaseScript::MAXLV_TURRET_By_Star(r.star), r.cap) << r.star;
    EXPECT_EQ(DataBaseScript::Get_U_Stone_by_Star(r.star), r.stone) << r.star;
  }
  struct PriceRow {
    int lv, stones;
  };
  // The price is lv + 1 below level 10, then 2 x lv + 1, 3 x lv + 1 from 15 and 5 x lv + 1 from
  // 20, so it jumps from 58 to 101 between levels 19 and 20. The loop over two stars shows that
  // the star has no say in it.
  const PriceRow prices[] = {{0, 1},   {1, 2},   {9, 10},  {10, 21},  {14, 29},
                             {15, 46}, {19, 58}, {20, 101}, {24, 121}, {1000000000, INT_MAX}};
  for (const auto& r : prices) {
    for (int star : {1, 5}) EXPECT_EQ(DataBaseScript::Get_Upgrade_Priece_Turret(star, r.lv), r.stones) << r.lv;
  }
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().MAXLV_TURRET_By_Index(1), 5);
  EXPECT_EQ(w.book().MAXLV_TURRET_By_Index(3), 5) << "star 0 in the table";
  EXPECT_EQ(w.book().MAXLV_TURRET_By_Index(2), 15);
  EXPECT_EQ(w.book().MAXLV_TURRET_By_Index(4), 25);
}

TEST(TurretLevels, PlusStepsPiecesAndBookGems) {
  rulestest::RulesWorld w;
  EXPECT_EQ(DataBaseScript::Get_Max_Plus(), 10);
  // The price is 5 x star x plus x plus + 10 x star. Turret 2 has 3 stars, so plus 9 costs 15 x 81
  // + 30 = 1245.
  EXPECT_EQ(w.book().Get_Price_Plus_Upgrade(2, 0), 30);
  EXPECT_EQ(w.book().Get_Price_Plus_Upgrade(2, 9), 1245);
  EXPECT_EQ(w.book().Get_Price_Plus_Upgrade(1, 1), 15);
  EXPECT_EQ(w.book().Get_Price_Plus_Upgrade(3, 5), 0) << "star 0";
  struct PieceRow {
    int turret, pieces;
  };
  // Listed by star, not by turret: 1 to 5 stars need 2, 5, 10, 25 and 50 pieces. Turrets 3 and 7,
  // with 0 and 6 stars, fall outside and need none.
  const PieceRow pieces[] = {{1, 2}, {5, 5}, {2, 10}, {6, 25}, {4, 50}, {3, 0}, {7, 0}};
  for (const auto& r : pieces) EXPECT_EQ(w.book().Get_Need_Piece_Turret(r.turret), r.pieces) << r.turret;
  EXPECT_EQ(DataBaseScript::Get_Book_Gem_By_Star(1), 5);
  EXPECT_EQ(DataBaseScript::Get_Book_Gem_By_Star(5), 25);
}

TEST(Crafting, BreakingYieldsOneToFiveStones) {
  rulestest::RulesWorld w;
  using Yield = std::array<int, 3>;
  // The result holds the material, the amount and a zero. Turret 2 has 3 stars, hence stone 27,
  // and the amount is the drawn value itself; level 14 and plus 9 add nothing to it.
  w.game().rng().force({4});
  EXPECT_EQ(w.book().Get_Material_With_Break(2, 14, 9), (Yield{27, 4, 0}));
  w.game().rng().force({2});
  EXPECT_EQ(w.book().Get_Material_With_Break(3, 0, 0), (Yield{1, 2, 0})) << "star 0: material 1";
  bool seen_one = false, seen_five = false;
  // 500 draws make it practically impossible for an even draw to miss either end, so the final
  // check does not depend on the seed.
  for (int i = 0; i < 500; ++i) {
    const Yield y = w.book().Get_Material_With_Break(1, 0, 0);
    EXPECT_EQ(y[0], 25);
    EXPECT_GE(y[1], 1);
    EXPECT_LE(y[1], 5);
    seen_one = seen_one || y[1] == 1;
    seen_five = seen_five || y[1] == 5;
  }
  EXPECT_TRUE(seen_one && seen_five) << "both ends are drawn";
}

TEST(Crafting, StonesAndStars) {
  using Need = std::array<int, 2>;
  using Craft = std::array<int, 3>;
  struct Row {
    int star, stone;
  };
  // An unknown star falls back to stone 25 here, whereas Get_U_Stone_by_Star answers 1 for it. The
  // two lookups agree only for 1 to 5 stars and cannot be swapped.
  const Row rows[] = {{0, 25}, {1, 25}, {2, 26}, {3, 27}, {4, 28}, {5, 29}, {6, 25}};
  for (const auto& r : rows) {
    EXPECT_EQ(DataBaseScript::Get_Index_Stone_By_Star(r.star), r.stone) << r.star;
    EXPECT_EQ(DataBaseScript::Get_Need_Material_With_Star(r.star), (Need{r.stone, 10})) << r.star;
  }
  // The same row type read backwards: the stone is the input and the star the expected answer,
  // with 1 for stones outside 25 to 29.
  const Row stars[] = {{1, 24}, {1, 25}, {2, 26}, {3, 27}, {4, 28}, {5, 29}, {1, 30}};
  for (const auto& r : stars) EXPECT_EQ(DataBaseScript::Get_Index_Star_By_Stone(r.stone), r.star) << r.stone;

  // Each recipe holds the material used, its amount and a cost that grows tenfold per step. Stone
  // 27 takes ten of stone 26 and 10000. The chain starts from material 1, and an unknown stone
  // gets the recipe of stone 25.
  EXPECT_EQ(DataBaseScript::NEED_MATERIAL_CRAFT(25), (Craft{1, 10, 100}));
  EXPECT_EQ(DataBaseScript::NEED_MATERIAL_CRAFT(26), (Craft{25, 10, 1000}));
  EXPECT_EQ(DataBaseScript::NEED_MATERIAL_CRAFT(27), (Craft{26, 10, 10000}));
  EXPECT_EQ(DataBaseScript::NEED_MATERIAL_CRAFT(28), (Craft{27, 10, 100000}));
  EXPECT_EQ(DataBaseScript::NEED_MATERIAL_CRAFT(29), (Craft{28, 10, 1000000}));
  EXPECT_EQ(DataBaseScript::NEED_MATERIAL_CRAFT(30), (Craft{1, 10, 100}));
}

TEST(Runes, BuyingWhileASlotIsBelowTheCap) {
  rulestest::RulesWorld w;
  EXPECT_EQ(DataBaseScript::Get_Price_Rune_1(), 200);
  EXPECT_EQ(DataBaseScript::Get_Price_Rune_2(), 10000000);
  EXPECT_TRUE(w.book().Check_Can_Buy_Rune_1());
  EXPECT_TRUE(w.book().Check_Can_Buy_Rune_2());
  for (int slot = 0; slot < 10; ++slot) {
    // 50 is the cap of a slot, and a set can be bought into while one of its ten slots is lower.
    w.data().Artipact_Lv_1[slot] = 50;
    w.data().Artipact_Lv_2[slot] = 50;
  }
  EXPECT_FALSE(w.book().Check_Can_Buy_Rune_1());
  EXPECT_FALSE(w.book().Check_Can_Buy_Rune_2());
  const std::uint64_t draws = w.game().rng().draws();
  // 0 is also the index of a real slot, so the result alone cannot tell a full set from a draw of
  // slot 0; Check_Can_Buy_Rune_1 has to be asked first.
  EXPECT_EQ(w.book().Draw_Rune_1(), 0) << "no slot qualifies";
  EXPECT_EQ(w.book().Draw_Rune_2(), 0);
  // Drawing again until a slot qualifies would not end on a full set, so that case has to be
  // settled before the first draw.
  EXPECT_EQ(w.game().rng().draws(), draws) << "a full set answers without drawing";
  w.data().Artipact_Lv_1[10] = 0;  // slots past 9 are not part of the set
  EXPECT_FALSE(w.book().Check_Can_Buy_Rune_1());

  // A different slot is opened in each set, so a draw that looked at the other set's levels would
  // return the wrong one. With a single slot open, all repeats must land on it.
  w.data().Artipact_Lv_1[7] = 49;
  w.data().Artipact_Lv_2[3] = 49;
  EXPECT_TRUE(w.book().Check_Can_Buy_Rune_1());
  EXPECT_TRUE(w.book().Check_Can_Buy_Rune_2());
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(w.book().Draw_Rune_1(), 7);
    EXPECT_EQ(w.book().Draw_Rune_2(), 3);
  }
  w.game().rng().force({7});
  EXPECT_EQ(w.book().Draw_Rune_1(), 7);
  EXPECT_EQ(w.game().rng().forced_left(), 0u) << "the first qualifying draw is taken";
}

// The four texts are name, effect, sign and unit. Names start at text 445 for set 1 and 455 for
// set 2, so slot 3 of set 1 is 448. The effect texts are shared: slot 0 reads 370 and slot 9 reads
// 441 in both. Slots 6 and 9 carry a minus, as they reduce something. An unknown slot gets the
// fixed placeholders.
TEST(Runes, Texts) {
  rulestest::RulesWorld w;
  using Four = std::array<std::string, 4>;
  EXPECT_EQ(w.book().Get_String_Artipact_1(0), (Four{"lang 445", "lang 370", "+", "%"}));
  EXPECT_EQ(w.book().Get_String_Artipact_1(3), (Four{"lang 448", "lang 437", "+", "%"}));
  EXPECT_EQ(w.book().Get_String_Artipact_1(6), (Four{"lang 451", "lang 439", "-", "%"}));
  EXPECT_EQ(w.book().Get_String_Artipact_1(8), (Four{"lang 453", "lang 440", "+", ""}));
  EXPECT_EQ(w.book().Get_String_Artipact_1(9), (Four{"lang 454", "lang 441", "-", "%"}));
  EXPECT_EQ(w.book().Get_String_Artipact_2(0), (Four{"lang 455", "lang 370", "+", "%"}));
  EXPECT_EQ(w.book().Get_String_Artipact_2(5), (Four{"lang 460", "lang 374", "+", "%"}));
  EXPECT_EQ(w.book().Get_String_Artipact_2(7), (Four{"lang 462", "lang 438", "+", "%"}));
  EXPECT_EQ(w.book().Get_String_Artipact_2(9), (Four{"lang 464", "lang 441", "-", "%"}));
  EXPECT_EQ(w.book().Get_String_Artipact_1(10), (Four{"NAME", "INFOR", "+", "%"}));
  EXPECT_EQ(w.book().Get_String_Artipact_2(-1), (Four{"NAME", "INFOR", "+", "%"}));
}

TEST(Bag, FirstEmptySlotAndRoom) {
  rulestest::RulesWorld w;
  auto& bag = w.data().Inven_Turret_Index;
  EXPECT_EQ(DataBaseScript::Get_Inven_Turret_Max_Default(), 49);
  EXPECT_EQ(w.book().Check_Inven_Inven_Empty(), 1);
  bag[0] = 5;  // slot 0 is never a bag slot
  EXPECT_EQ(w.book().Check_Inven_Inven_Empty(), 1);
  for (int s = 1; s <= 3; ++s) bag[s] = 1;
  EXPECT_EQ(w.book().Check_Inven_Inven_Empty(), 4);
  EXPECT_TRUE(w.book().Bool_Can_Get_Turret());
  EXPECT_TRUE(w.book().Bool_Can_Get_Turret_10x());
  // Leaves exactly ten free slots, the fewest that allow a tenfold draw; filling slot 40 brings it
  // to nine and the answer flips.
  for (int s = 1; s <= 39; ++s) bag[s] = 1;
  EXPECT_TRUE(w.book().Bool_Can_Get_Turret_10x()) << "slots 40 to 49 free";
  bag[40] = 1;
  EXPECT_FALSE(w.book().Bool_Can_Get_Turret_10x());
  EXPECT_TRUE(w.book().Bool_Can_Get_Turret());
  for (int s = 1; s <= 48; ++s) bag[s] = 1;
  EXPECT_TRUE(w.book().Bool_Can_Get_Turret());
  bag[49] = 1;
  EXPECT_FALSE(w.book().Bool_Can_Get_Turret());
  // Slot 50 lies outside the 49 usable ones, so a caller must not store a turret at this result
  // without first asking Bool_Can_Get_Turret.
  EXPECT_EQ(w.book().Check_Inven_Inven_Empty(), 50) << "the search runs past the bag";
  // Once the array is full up to 199 the search has nothing left and returns 0, which is
  // unambiguous because slot 0 is never offered.
  for (int s = 1; s < 200; ++s) bag[s] = 1;
  EXPECT_EQ(w.book().Check_Inven_Inven_Empty(), 0);
}

// The limits start at 2 and 1 and gain one ticket per level of gem trees 3 and 4, read from the
// record on each call. The intervals are static functions with fixed results, so no rune or
// upgrade in the record can alter them.
TEST(Tickets, LimitsAndIntervals) {
  rulestest::RulesWorld w;
  EXPECT_EQ(w.book().Max_Ticket_Def(), 2);
  EXPECT_EQ(w.book().Max_Ticket_BR(), 1);
  w.data().Upgrade_Lv_Gem[3] = 2;
  w.data().Upgrade_Lv_Gem[4] = 2;
  EXPECT_EQ(w.book().Max_Ticket_Def(), 4);
  EXPECT_EQ(w.book().Max_Ticket_BR(), 3);
  EXPECT_EQ(DataBaseScript::Max_Def_Time(), 300);
  EXPECT_EQ(DataBaseScript::Max_Raid_Time(), 600);
  w.data().Artipact_Lv_1[9] = 50;  // the ticket cooldown rune does not shorten them
  EXPECT_EQ(DataBaseScript::Max_Def_Time(), 300);
}

// The stone chances are the same for all three levels tried. The chest chance starts at 1.0, and
// the 10% rune bonus scales it to 1.1 instead of adding ten points. Level 50 in redgem tree 4 then
// leaves it unchanged.
TEST(LobbyDrops, StoneAndChestChances) {
  rulestest::RulesWorld w;
  using Drop = std::array<float, 2>;
  for (int lv : {0, 1, 200}) EXPECT_EQ(DataBaseScript::Get_Drop_Material_By_Level(lv), (Drop{25, 50})) << lv;
  EXPECT_FLOAT_EQ(w.book().Get_Drop_Persent_Chest_By_Level(10), 1.0f);
  w.data().Artipact_Lv_1[5] = 10;  // item drop +10%
  EXPECT_FLOAT_EQ(w.book().Get_Drop_Persent_Chest_By_Level(10), 1.1f);
  w.data().Upgrade_Lv_Redgem[4] = 50;  // the passive stays out
  EXPECT_FLOAT_EQ(w.book().Get_Drop_Persent_Chest_By_Level(10), 1.1f);
}

}  // namespace
