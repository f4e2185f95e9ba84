// What the --autoplay policy spends on, on small records. Shipped turrets used here
// (damage per second at level 0 = damage / fire interval, turret points): 1 (20, 2),
// 2 (21, 2), 3 (23, 2), 4 (18, 2), 5 (21, 3), 8 (25, 3); all are 1-star, levelled
// with stone 25. A fresh record has 10 turret points and turret 1 on the control
// tile 12.

#include <gtest/gtest.h>

#include "app/autoplay.hpp"
#include "battle/wave_manager_lobby.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "save/pref_keys.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/main_scene_world.hpp"

namespace {

using lobby::GameScript_Lobby;
using lobbytest::MainSceneWorld;

constexpr int kStone1 = 25;

// The bag starts at slot 1; slot 0 is left alone. {4, 8, 3} fills slots 1 to 3, and later slots
// keep what they held.
void put_bag(save::GameData& d, std::initializer_list<int> kinds) {
  std::size_t slot = 1;
  for (const int kind : kinds) d.Inven_Turret_Index[slot++] = kind;
}

// Stops at the first empty slot, so it relies on the bag having no gaps: a turret behind a gap
// would not be counted.
int bag_count(const save::GameData& d) {
  int n = 0;
  for (std::size_t i = 1; i < d.Inven_Turret_Index.size() && d.Inven_Turret_Index[i] != 0; ++i) ++n;
  return n;
}

int board_count(const save::GameData& d) {
  int n = 0;
  for (int i = 0; i < GameScript_Lobby::kSlots; ++i) n += d.Inven_Equiped_Turret_Index[i] != 0;
  return n;
}

TEST(AutoplaySpending, FillsTheBoardStrongestFirstThenLevelsAndPlussesTheStrongest) {
  MainSceneWorld w;
  save::GameData& d = w.data();
  put_bag(d, {4, 8, 3});
  d.material_etc[kStone1] = 3;  // levels 0 -> 1 -> 2 cost 1 and 2
  d.Turret_Piece_Numb[8] = 10;  // plus 0 -> 1 of a 1-star costs 10
  d.Turret_Piece_Numb[1] = 5;
  GameScript_Lobby& lobby = *GameScript_Lobby::instance;
  lobby.GEM = 50;  // not enough for any draw
  // Spending has to work on tiles other than this one, so a selection that was moved and not put
  // back would show at the end.
  lobby.Selected_Equiped_Turret_Inven = 12;

  // Points used: turret 1 on tile 12 takes 2, then 8, 3 and 4 add 3, 2 and 2, which makes 9 of 10.
  // The whole bag fits, and tile 17, the fourth neighbour, stays empty.
  app::AutoPlayer::spend(lobby);

  // The four tiles next to the middle fill in tile order, the strongest turret first.
  EXPECT_EQ(d.Inven_Equiped_Turret_Index[7], 8);
  EXPECT_EQ(d.Inven_Equiped_Turret_Index[11], 3);
  EXPECT_EQ(d.Inven_Equiped_Turret_Index[13], 4);
  EXPECT_EQ(d.Inven_Equiped_Turret_Index[12], 1);
  EXPECT_EQ(bag_count(d), 0);
  // The 3 stones pay exactly for levels 1 and 2 (1 + 2), so nothing is left for the other turrets.
  EXPECT_EQ(d.Inven_Equiped_Turret_Lv[7], 2) << "the strongest takes every stone";
  EXPECT_EQ(d.Inven_Equiped_Turret_Lv[11] + d.Inven_Equiped_Turret_Lv[12], 0);
  EXPECT_EQ(d.material_etc[kStone1], 0);
  EXPECT_EQ(d.Inven_Equiped_Turret_Plus[7], 1);
  EXPECT_EQ(d.Inven_Equiped_Turret_Plus[12], 0) << "5 pieces buy no plus";
  EXPECT_EQ(d.Turret_Piece_Numb[1], 5);
  EXPECT_EQ(lobby.GEM, 50);
  EXPECT_EQ(lobby.Selected_Equiped_Turret_Inven, 12) << "the player's selection is left as it was";
  // Reads the saved record and not the one in memory, so spending without saving fails here.
  EXPECT_EQ(w.stored().Inven_Equiped_Turret_Lv, d.Inven_Equiped_Turret_Lv) << "saved";
}

TEST(AutoplaySpending, SwapsTheWeakestWhenThePointsAreUsedUp) {
  MainSceneWorld w;
  save::GameData& d = w.data();
  for (const int tile : {0, 1, 2, 3}) d.Inven_Equiped_Turret_Index[static_cast<std::size_t>(tile)] = 1;
  // Level 3 lifts this turret 1 above the other four, so the swap has to pick one of those, by
  // strength with level counted and not by tile order.
  d.Inven_Equiped_Turret_Lv[0] = 3;  // the others stay weaker
  put_bag(d, {2});                   // 10 of 10 points on the board
  app::AutoPlayer::spend(*GameScript_Lobby::instance);
  // One went in and one came out. Both kinds cost 2 points, so the board stays at 10 of 10.
  EXPECT_EQ(board_count(d), 5);
  int on_board_2 = 0;
  for (int i = 0; i < GameScript_Lobby::kSlots; ++i) on_board_2 += d.Inven_Equiped_Turret_Index[i] == 2;
  EXPECT_EQ(on_board_2, 1);
  EXPECT_EQ(d.Inven_Equiped_Turret_Index[0], 1) << "the levelled turret stays";
  // The swap empties the bag's only slot and the turret taken off the board lands in it.
  EXPECT_EQ(d.Inven_Turret_Index[1], 1) << "a level-0 turret 1 went to the bag";
  EXPECT_EQ(bag_count(d), 1);
}

TEST(AutoplaySpending, BreaksTheBagsWeakestPastTheOnesItKeepsButNotLockedOnes) {
  MainSceneWorld w;
  save::GameData& d = w.data();
  d.Inven_Equiped_Turret_Index[12] = 8;
  d.Inven_Equiped_Turret_Index[0] = 8;
  d.Inven_Equiped_Turret_Index[1] = 5;  // 9 of 10 points: no turret 1 fits, none is stronger
  put_bag(d, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  // The lock sits on the last slot, so breaking simply from the end of the bag would hit it.
  d.Inven_Turret_Locked[10] = true;
  app::AutoPlayer::spend(*GameScript_Lobby::instance);
  EXPECT_EQ(board_count(d), 3);
  // Ten in the bag and eight to keep makes two too many, but one of them is locked, so a single
  // turret is broken and nine remain.
  EXPECT_EQ(bag_count(d), app::AutoPlayer::kBagKeep + 1) << "slot 9 broken, the locked slot 10 kept";
  EXPECT_TRUE(d.Inven_Turret_Locked[9]) << "the locked turret moved up into slot 9";
  EXPECT_GE(d.material_etc[kStone1], 1);
}

TEST(AutoplaySpending, GemsAndGiftBoxesDrawAndEveryResultScreenIsClosed) {
  struct Case {
    const char* name;
    int gifts, gems;
    int gems_after, more_turrets;
  };
  // Board 7 of 10 points, its weakest as weak as any turret (so nothing is broken); the
  // bag one short of the eight kept.
  const Case cases[] = {
      {"one turret (200) for the short bag, then two stone draws (100 each)", 0, 450, 50, 1},
      {"two gift boxes fill the bag, so every gem goes to stones", 2, 450, 50, 2},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    d.Inven_Equiped_Turret_Index[0] = 8;
    d.Inven_Equiped_Turret_Index[1] = 4;
    // Seven turrets. In the first case one draw makes eight and 450 - 200 - 2 * 100 leaves 50; in
    // the second the boxes make nine, and four stone draws of 100 leave the same 50.
    put_bag(d, {4, 4, 4, 4, 4, 4, 4});
    d.Gift[0] = c.gifts;
    GameScript_Lobby& lobby = *GameScript_Lobby::instance;
    lobby.GEM = c.gems;
    // A drawn turret may stay in the bag or go on to the board, so only the sum of the two can be
    // foretold.
    const int turrets_before = bag_count(d) + board_count(d);
    app::AutoPlayer::spend(lobby);
    EXPECT_EQ(lobby.GEM, c.gems_after) << c.name;
    EXPECT_EQ(d.Gift[0], 0) << c.name;
    EXPECT_EQ(bag_count(d) + board_count(d), turrets_before + c.more_turrets) << c.name;
    // A result screen lowers UI_ACTIVE while it is up, so true here means that none was left open.
    EXPECT_TRUE(lobby.UI_ACTIVE) << c.name << ": every result screen closed";
    EXPECT_EQ(lobby.UI_STATE_OPEN, 0) << c.name << ": back to the fight";
  }
}

TEST(AutoplayModes, StuckAtABossWithATicketItEntersTheNextModeStage) {
  struct Case {
    const char* name;
    int wave, def_tickets, raid_tickets, def_cleared, raid_cleared;
    int mode, stage;  // 0: stays in the lobby
  };
  const Case cases[] = {
      {"defense first, the stage after the highest cleared", 11, 1, 1, 3, 0, 1, 4},
      {"no defense ticket: boss raid", 12, 0, 1, 3, 5, 2, 6},
      {"every stage cleared: the last one again", 11, 1, 0, 20, 0, 1, 20},
      {"no ticket at all", 11, 0, 0, 0, 0, 0, 0},
      {"not stuck (a wave of the stage)", 5, 1, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    d.DefTicket = c.def_tickets;
    d.RaidTicket = c.raid_tickets;
    // Maxstageclear is indexed by the mode number the test expects: 1 for defense, 2 for boss
    // raid. A highest cleared stage of 3 leads to stage 4, while 20 stays at 20.
    d.Maxstageclear[1] = c.def_cleared;
    d.Maxstageclear[2] = c.raid_cleared;
    battle::Wave_Manager_Lobby::instance->Now_Wave = c.wave;
    engine::PrefStore& prefs = w.game().prefs();
    // Starts from 0, so a mode of 0 afterwards means that no other mode was entered.
    prefs.set_int(save::keys::GAME_MODE, 0);
    app::AutoPlayer player;
    // A fresh player and a single frame: the choice must not depend on anything gathered in
    // earlier frames.
    player.after_frame(w.game());
    EXPECT_EQ(prefs.get_int(save::keys::GAME_MODE), c.mode) << c.name;
    if (c.mode == 0) {
      // With no mode entered there must be no scene change waiting either; the stage preference is
      // not looked at in that case.
      EXPECT_EQ(w.game().world().pending_scene(), "") << c.name;
      continue;
    }
    EXPECT_EQ(prefs.get_int(save::keys::GAME_STAGE), c.stage) << c.name;
    EXPECT_EQ(w.game().world().pending_scene(), "4_Loading_togame") << c.name;
  }
}

}  // namespace
