// The record's fixed lengths and its play-time rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/game_data.hpp"

namespace {

using save::GameData;

TEST(GameDataTest, ArraysOfOtherLengthsAreBroughtBackKeepingWhatFits) {
  GameData d;
  d.Inven_Equiped_Turret_Index.assign(10, 4);  // short: an older or cut record
  d.Turret_Book.assign(400, true);             // long
  d.Car_Have.clear();                          // empty
  d.LastTime_Buff.assign(21, 5.0f);
  d.material_etc[99] = 8;  // right length: untouched

  // The names come back in the record's member order, not the order in which they were damaged
  // above, and an array that already has its length is left out.
  EXPECT_EQ(d.fit_lengths(), (std::vector<std::string>{"Car_Have", "Inven_Equiped_Turret_Index",
                                                       "Turret_Book", "LastTime_Buff"}));
  const GameData fresh;
  EXPECT_EQ(d.Inven_Equiped_Turret_Index.size(), 25u);
  EXPECT_EQ(d.Inven_Equiped_Turret_Index[9], 4);
  EXPECT_EQ(d.Inven_Equiped_Turret_Index[10], 0);
  EXPECT_EQ(d.Turret_Book, std::vector<bool>(300, true));
  EXPECT_EQ(d.Car_Have, fresh.Car_Have);
  EXPECT_EQ(d.LastTime_Buff, std::vector<float>(20, 5.0f));
  EXPECT_EQ(d.material_etc[99], 8);
  // A second call finds nothing to mend, so one call is enough to bring the lengths right.
  EXPECT_TRUE(d.fit_lengths().empty());
}

}  // namespace
