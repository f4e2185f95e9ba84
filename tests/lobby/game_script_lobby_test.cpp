// The main scene's player data: working copies, the save point, experience and
// level-up, turrets, pieces and materials, and the ticket clock's save in "GamePlay".

#include "lobby/game_script_lobby.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/wave_manager_lobby.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "lobby/main_scene_world.hpp"
#include "save/data_stream_manager.hpp"

namespace {

using lobby::GameScript_Lobby;
using lobbytest::MainSceneWorld;

// Compares whole clip names, so a clip whose name merely contains the text does not count.
bool played(const MainSceneWorld& w, const std::string& clip) {
  const auto clips = w.sounds();
  return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

// Money has two homes: the lobby's working copies, which credits change, and the record, which
// PlayerData_Save overwrites from them before it is stored. The label follows the working copy at
// once.
TEST(LobbyPlayerData, CreditsStayInTheWorkingCopiesUntilTheSavePointWritesThem) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = *GameScript_Lobby::instance;
  lobby.GetGold(120);
  lobby.GetGem(7);
  lobby.GetRedGem(3);
  EXPECT_EQ(lobby.Now_Gold(), 120);
  EXPECT_EQ(lobby.Now_Gem(), 7);
  EXPECT_EQ(lobby.Now_Redgem(), 3);
  EXPECT_EQ(lobby.Label_Gold->text(), "120");
  EXPECT_EQ(w.data().gold, 0) << "a credit alone does not touch the record";

  // A grant written to the record alone is what the save point overwrites, which is
  // why every credit of the main scene goes through the working copies.
  w.data().gem = 999;
  lobby.skills.Skill_Gauge_Stream = {1, 2, 3, 4, 5};
  // The save keeps whole seconds: 59.9 adds 59 to the record's play time. The counter then goes
  // back to 0, so the same time is not added again by the next save.
  lobby.Added_Stream_Time = 59.9f;
  // One stage number feeds two fields, the current wave and the best stage. Only the second
  // refuses to go down.
  battle::Wave_Manager_Lobby::instance->Now_Stage = 7;
  lobby.PlayerData_Save();

  const save::GameData stored = w.stored();
  EXPECT_EQ(stored.gold, 120);
  EXPECT_EQ(stored.gem, 7);
  EXPECT_EQ(stored.redgem, 3);
  EXPECT_EQ(stored.Infor_PlayTime, 59);
  EXPECT_EQ(lobby.Added_Stream_Time, 0);
  EXPECT_EQ(stored.Now_Wave, 7);
  EXPECT_EQ(stored.Maxstageclear[0], 7);
  EXPECT_EQ(stored.Skill_Coldtime, (std::vector<int>{1, 2, 3, 4, 5}));

  // Back to stage 3 after a return: the best stage stays.
  battle::Wave_Manager_Lobby::instance->Now_Stage = 3;
  lobby.PlayerData_Save();
  EXPECT_EQ(w.stored().Now_Wave, 3);
  EXPECT_EQ(w.stored().Maxstageclear[0], 7);
}

// Each field gets a different value, so a working copy filled from the wrong field would show up.
// For the gauges, the first and last of the five are checked.
TEST(LobbyPlayerData, TheMainSceneLoadsTheRecordsWorkingCopiesAndSkillCharge) {
  MainSceneWorld w("GamePlay", [](MainSceneWorld& before) {
    save::GameData& d = before.data();
    d.gold = 1500;
    d.gem = 40;
    d.bone = 2.5;
    d.redgem = 6;
    d.pupple = 9;
    d.playerLevel = 12;
    d.playerExp = 33;
    d.Skill_Coldtime = {5, 0, 0, 0, 9};
  });
  const GameScript_Lobby& lobby = *GameScript_Lobby::instance;
  EXPECT_EQ(lobby.GOLD, 1500);
  EXPECT_EQ(lobby.GEM, 40);
  EXPECT_EQ(lobby.BONE, 2.5);
  EXPECT_EQ(lobby.REDGEM, 6);
  EXPECT_EQ(lobby.PUPPLE, 9);
  EXPECT_EQ(lobby.NowLv(), 12);
  EXPECT_EQ(lobby.EXP, 33);
  EXPECT_EQ(lobby.skills.Skill_Gauge_Stream[0], 5);
  EXPECT_EQ(lobby.skills.Skill_Gauge_Stream[4], 9);
  EXPECT_GT(lobby.skills.Skill_Gauge_Max[0], 0) << "skill data comes from the rule book";
}

// A gain is tripled at these levels, and the level's cost is taken off once, with the rest carried
// over. The tickets are set on either side of their limits to show both outcomes of the refill.
TEST(LobbyPlayerData, OneGainRaisesAtMostOneLevelAndRefillsTicketsUpToTheirLimits) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = *GameScript_Lobby::instance;
  save::GameData& d = w.data();
  d.DefTicket = 0;   // below the defense limit (2): refilled
  d.RaidTicket = 5;  // above the raid limit (1): kept
  // Neither value is the full 300, so a timer that was reset can be told from one left running.
  save::DataStreamManager::instance->Time_defense_T = 12;
  save::DataStreamManager::instance->Time_raid_T = 34;

  // Level 0 triples the gain; 3,000 would pass levels 0 (200) and 1 (400).
  lobby.GetExp(1000);
  EXPECT_EQ(lobby.LV, 1);
  // 1,000 times 3 is 3,000, less the 200 for level 0. The 2,800 left would also cover the next
  // 400, but that waits for another gain.
  EXPECT_EQ(lobby.EXP, 2800);
  EXPECT_EQ(d.DefTicket, 2);
  EXPECT_EQ(save::DataStreamManager::instance->Time_defense_T, 300);
  EXPECT_EQ(d.RaidTicket, 5);
  EXPECT_EQ(save::DataStreamManager::instance->Time_raid_T, 34);
  EXPECT_EQ(w.stored().playerLevel, 1) << "a level-up is a save point";
  EXPECT_EQ(w.stored().playerExp, 2800);

  lobby.GetExp(1);  // 2,803 of 400 needed: the next level
  EXPECT_EQ(lobby.LV, 2);
  lobby.EXP = 0;
  lobby.GetExp(1);  // 3 of 1,000: no level, no save
  EXPECT_EQ(lobby.LV, 2);
  EXPECT_EQ(lobby.EXP, 3);
  // The last save was at level 2, with 2,803 - 400 = 2,403 left. The later value of 3 exists only
  // in the working copy, as a gain without a level-up does not save.
  EXPECT_EQ(w.stored().playerExp, 2403);
}

// Even a huge gain moves one level at a time, so the two calls stop at 5 and then 6, and only the
// first may report an achievement.
TEST(LobbyPlayerData, ReachingLevelFiveReportsTheFirstAchievement) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = *GameScript_Lobby::instance;
  engine::log().set_level(engine::LogLevel::Debug);
  // The log is shared and outlives this test's world, so old lines are cleared here, and capture
  // and level are put back at the end.
  engine::log().set_capture(true);
  engine::log().clear_captured();
  lobby.LV = 4;
  lobby.GetExp(100000);
  EXPECT_EQ(lobby.LV, 5);
  EXPECT_TRUE(engine::log().has_captured("AchieveEnd 0"));
  lobby.GetExp(100000);
  EXPECT_EQ(lobby.LV, 6);
  EXPECT_FALSE(engine::log().has_captured("AchieveEnd 1"));
  engine::log().set_capture(false);
  engine::log().set_level(engine::LogLevel::Info);
}

// Success fills a slot, marks the book, saves and plays a sound in one call. A refusal must leave
// both bag and book as they were.
TEST(LobbyPlayerData, AWholeTurretGoesToTheFirstFreeBagSlotUnlessTheBagIsFull) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = *GameScript_Lobby::instance;
  save::GameData& d = w.data();
  d.Inven_Turret_Index[1] = 3;

  EXPECT_TRUE(lobby.Get_Turret(5));
  EXPECT_EQ(d.Inven_Turret_Index[2], 5);
  EXPECT_TRUE(d.Turret_Book[5]);
  EXPECT_EQ(w.stored().Inven_Turret_Index[2], 5);
  EXPECT_TRUE(played(w, "sfx_success"));

  // Slot 49 alone decides that the bag is full; the test leaves slots 3 to 48 as they were.
  d.Inven_Turret_Index[49] = 2;  // the bag's last slot taken: full
  const auto bag = d.Inven_Turret_Index;
  EXPECT_FALSE(lobby.Get_Turret(6));
  EXPECT_EQ(d.Inven_Turret_Index, bag);
  EXPECT_FALSE(d.Turret_Book[6]);
  EXPECT_TRUE(played(w, "sfx_error"));

  EXPECT_FALSE(lobby.Get_Turret(0)) << "turret 0 stands for no turret";
  EXPECT_FALSE(lobby.Get_Turret(300));
}

// Separates the calls that save from the one that only changes the record.
TEST(LobbyPlayerData, PiecesAndMaterialsAreCountedAndSavedAsEachOperationSays) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = *GameScript_Lobby::instance;
  save::GameData& d = w.data();

  lobby.Get_Turret_Piece(7, 4);
  EXPECT_EQ(w.stored().Turret_Piece_Numb[7], 4);

  lobby.GetMaterial(3);
  EXPECT_EQ(w.stored().material_etc[3], 1);
  lobby.GetMaterial_Numb(3, 5);
  EXPECT_EQ(d.material_etc[3], 6);
  EXPECT_EQ(w.stored().material_etc[3], 1) << "GetMaterial_Numb does not save";
  // This saves the whole record and not just material 4, so the five pieces of material 3 still
  // waiting are stored with it: 1 + 5 = 6.
  lobby.GetMaterial_With_UI(4, 2);
  EXPECT_EQ(w.stored().material_etc[4], 2);
  EXPECT_EQ(w.stored().material_etc[3], 6);

  // Indexes below and above the list are ignored, so the entire list must compare equal to this
  // copy.
  const auto before = d.material_etc;
  lobby.GetMaterial(-1);
  lobby.GetMaterial_Numb(100, 1);
  EXPECT_EQ(d.material_etc, before);
}

// The 55 gold is put in the working copy alone. Finding it in the stored data shows that the
// ticket ran the lobby's save, which copies it over, and did not merely store the record.
TEST(LobbyPlayerData, ATicketEarnedInTheMainSceneRunsTheLobbysSavePoint) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = *GameScript_Lobby::instance;
  w.data().DefTicket = 0;
  // Shorter than one frame, so the first step uses it up.
  save::DataStreamManager::instance->Time_defense_T = 0.001f;
  lobby.GOLD = 55;
  w.game().step();  // the countdown runs out
  w.game().step();  // and the ticket comes
  EXPECT_EQ(w.data().DefTicket, 1);
  EXPECT_EQ(w.stored().gold, 55);
  EXPECT_EQ(w.stored().DefTicket, 1);
}

}  // namespace
