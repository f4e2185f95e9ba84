// The rule book as a persistent service, and its answers on the shipped tables.

#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "rules_test_support.hpp"
#include "save/stream_hooks.hpp"

namespace {

using rules::DataBaseScript;

// The world's constructor adds the rule book, and that first copy must be both the static instance
// and the object the ticket hook finds, since game code reaches it by either route.
TEST(Lifecycle, FirstCopyBecomesThePersistentInstance) {
  rulestest::RulesWorld w;
  ASSERT_TRUE(DataBaseScript::instance);
  EXPECT_EQ(DataBaseScript::instance.get(), &w.book());
  EXPECT_TRUE(w.book().object().persistent());
  EXPECT_EQ(save::Hook<save::TicketRules>::find(w.game().world()), &w.book())
      << "the ticket clock asks the rule book for its limits";

  engine::Object& second = w.game().world().create_object("Again");
  engine::Ref<engine::Object> handle = &second;
  second.add_component<DataBaseScript>();
  // Checked before the next step: the duplicate's object is already gone when add_component
  // returns, so the reference that call gives back must not be used.
  EXPECT_FALSE(handle) << "a second copy removes its own object";
  w.game().step();
  EXPECT_EQ(DataBaseScript::instance.get(), &w.book());
  EXPECT_EQ(save::Hook<save::TicketRules>::find(w.game().world()), &w.book());
}

TEST(Lifecycle, InstanceEndsWithItsWorld) {
  { rulestest::RulesWorld w; }
  // The inner scope has destroyed the world. A stale instance here would leak into the next test
  // in the same process.
  EXPECT_FALSE(DataBaseScript::instance);
}

TEST(Lifecycle, AnswersFollowEveryRecordChange) {
  rulestest::RulesWorld w;
  w.data().Selected_Car = 1;
  // 10 TP from car 1 plus 4 from collection 2, which needs no turrets. Three player levels then
  // add 3, and car 2 swaps the 10 for 12.
  EXPECT_EQ(w.book().Get_Max_Tp(), 14);
  w.data().playerLevel = 3;
  EXPECT_EQ(w.book().Get_Max_Tp(), 17);
  w.data().Selected_Car = 2;
  EXPECT_EQ(w.book().Get_Max_Tp(), 19);
}

TEST(ShippedTables, FirstRunRecord) {
  rulestest::RulesWorld w;
  // Puts the shipped tables back in place of the catalogue, whose collection 2 would make the
  // maximum TP 14 instead of 10.
  w.tables().Initialize();
  ASSERT_TRUE(w.tables().loaded());
  save::GameData& d = w.data();
  d.Car_Have[1] = true;
  d.Selected_Car = 1;
  d.Inven_Equiped_Turret_Index[12] = 1;
  d.Turret_Book[1] = true;
  // Car 1 of the shipped table: TP 10, HP 1000, no bonus.
  EXPECT_EQ(w.book().Default_Tp(), 10);
  EXPECT_EQ(w.book().Player_Car_Hp(), 1000);
  EXPECT_EQ(w.book().GetData_BCar_Damage_Per_Now(), 0);
  EXPECT_EQ(w.book().Get_Damage_Up_Persent_All(), 0) << "no collection is complete with one turret";
  EXPECT_EQ(w.book().Get_Max_Tp(), 10);
  EXPECT_LE(w.book().Get_Now_Tp(), w.book().Get_Max_Tp()) << "turret 1 fits car 1";
  EXPECT_GT(w.book().Get_Total_Dps(), 0);
}

}  // namespace
