// The mode battle's fight: the line and its cracks, the states, the two modes' spawning
// and victories, the end and its reward, the doubling by video and the trip from the
// main scene and back.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "battle/list_access.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/main_scene_world.hpp"
#include "modes/battle_map_manager.hpp"
#include "modes/game_script_battle.hpp"
#include "modes/mode_enemies.hpp"
#include "rules/number_text.hpp"
#include "rules/data_base_script.hpp"
#include "save/pref_keys.hpp"
#include "sdk/desktop_sdk.hpp"
#include "tables/data_table_manager.hpp"
#include "tables/localization.hpp"

namespace {

using lobbytest::MainSceneWorld;
using modes::Battle_Map_Manager;
using modes::GameScript_Battle;

// An inert stand-in for the mode enemies: it takes the spawn messages silently.
constexpr const char* kStandIn = "marker_regist";

// Mode and stage go through the prefs and the tickets through the record, both in the setup
// callback, so the scene finds them when it starts. The default counts of 3 and 2 let a test see a
// ticket being spent, and 0 can be passed for a player who has none.
MainSceneWorld battle(int mode, int stage, int def_tickets = 3, int raid_tickets = 2) {
  return MainSceneWorld("3_Battle", [=](MainSceneWorld& w) {
    w.game().prefs().set_int(save::keys::GAME_MODE, mode);
    w.game().prefs().set_int(save::keys::GAME_STAGE, stage);
    w.data().DefTicket = def_tickets;
    w.data().RaidTicket = raid_tickets;
  });
}

GameScript_Battle& ctl() { return *GameScript_Battle::instance; }
Battle_Map_Manager& map() { return *Battle_Map_Manager::instance; }

void stand_in_enemies() {
  map().OB_E.assign(20, kStandIn);
  map().OB_E_B.assign(20, kStandIn);
}

int live_stand_ins(engine::World& w) {
  int n = 0;
  for (const auto& root : w.scene_roots()) n += root->name() == "Marker_Regist" ? 1 : 0;
  return n;
}

TEST(ModeBattleLine, CracksFollowTheRatioAndHitsAreTakenOnlyWhileFighting) {
  EXPECT_EQ(GameScript_Battle::crack_level(0.7f), 1);
  EXPECT_EQ(GameScript_Battle::crack_level(0.4f), 3) << "0.4 is not above 0.4";
  // The rows sit on both sides of the limits 0.8, 0.65, 0.4 and 0.2. A ratio must be above a limit
  // to keep the milder crack: 0.81 shows none, 0.8 shows crack 1, 0.65 crack 2 and 0.2 crack 4.
  struct Case { float r; int crack; } cases[] = {{1, 0}, {0.81f, 0}, {0.8f, 1}, {0.66f, 1}, {0.65f, 2},
                                                 {0.41f, 2}, {0.21f, 3}, {0.2f, 4}, {0, 4}};
  for (const Case& c : cases) EXPECT_EQ(GameScript_Battle::crack_level(c.r), c.crack) << c.r;
  // The rows fit one coin for each full ten gold, with at least 1 and at most 10: 25 gives 2, 500
  // would give 50 but stops at 10, and 0.5 still gives 1.
  struct Coins { double gold; int coins; } coins[] = {{15, 1}, {25, 2}, {500, 10}, {5, 1}, {0.5, 1}};
  for (const Coins& c : coins) EXPECT_EQ(GameScript_Battle::gold_coins(c.gold), c.coins) << c.gold;

  MainSceneWorld w = battle(1, 1);
  GameScript_Battle& b = ctl();
  // Ten hit points make the ratios easy to follow: hits of 3 lead to 0.7 (crack 1) and then 0.4
  // (crack 3).
  b.Max_Player_Hp = b.Player_Hp = 10;
  b.Get_Damage(3);
  EXPECT_EQ(b.Player_Hp, 10) << "no hit during the opening";
  EXPECT_EQ(b.Game_State, modes::kStateStarting);
  // The opening lasts about two seconds, and only after it does the line take hits.
  w.game().run_seconds(2.1);
  ASSERT_EQ(b.Game_State, modes::kStatePlaying);

  // Returns the index of the crack that shows, or -1 for an unhurt line, and fails the test if two
  // show together, as when an old crack is not switched off.
  auto shown_crack = [&] {
    int shown = -1;
    for (int i = 0; i < static_cast<int>(b.CRACKOB.size()); ++i) {
      if (b.CRACKOB[static_cast<std::size_t>(i)]->active()) {
        EXPECT_EQ(shown, -1) << "exactly one crack shows";
        shown = i;
      }
    }
    return shown;
  };
  b.Get_Damage(3);
  EXPECT_EQ(b.Player_Hp, 7);
  EXPECT_EQ(shown_crack(), 1);
  EXPECT_EQ(b.Label_Player_Hp->text(), "7 / 10");
  b.Get_Damage(3);
  EXPECT_EQ(b.Player_Hp, 7) << "the 1.5 s grace";
  // Waits out the 1.5 s grace, so this hit counts and brings the line from 7 to 4.
  w.game().run_seconds(1.6);
  b.Get_Damage(3);
  EXPECT_EQ(shown_crack(), 3);
  EXPECT_FLOAT_EQ(b.Player_Hp_Float, 0.4f);

  // The grace of the last hit must be over before the pause. Otherwise the hit below would be
  // refused for the grace and would prove nothing about the pause.
  w.game().run_seconds(1.6);
  b.topause();
  EXPECT_EQ(b.Game_State, modes::kStatePaused);
  EXPECT_EQ(w.game().world().time().time_scale(), 0);
  EXPECT_TRUE(b.UI_PAUSE->active());
  b.Get_Damage(3);
  EXPECT_EQ(b.Player_Hp, 4) << "no hit while paused";
  // The key press is acted on in the next frame, hence the step before the state is read.
  w.game().back_key();
  w.game().step();
  EXPECT_EQ(b.Game_State, modes::kStatePlaying) << "the back key resumes";
  EXPECT_EQ(w.game().world().time().time_scale(), 1);

  // A car with no hit points has the ratio 0.
  b.Max_Player_Hp = 0;
  // Zero maximum hit points would otherwise put a zero under the division.
  EXPECT_EQ(b.hp_ratio(), 0);
}

TEST(ModeBattleDefense, WavesReleaseOrdinaryZombiesThenTheirBosses) {
  MainSceneWorld w = battle(1, 1);
  Battle_Map_Manager& m = map();
  // The limits are running totals: wave 0 takes spawns 0 to 6, wave 1 takes 7 to 9 and wave 2
  // takes 10 and 11. BOSS_Num says how many at the end of each wave are bosses, so 5 and 6 are
  // bosses in wave 0, none in wave 1, and 11 in wave 2.
  m.W1_MAX = 7, m.W2_MAX = 10, m.W3_MAX = 12;
  m.BOSS_Num = {2, 0, 1};
  std::string seen;
  // The thirteenth spawn, n = 12, lies past the last limit and must come out as wave 3, ordinary.
  for (int n = 0; n < 13; ++n) {
    const auto [wave, boss] = m.wave_of(n);
    seen += std::to_string(wave) + (boss ? "B" : "o");
  }
  EXPECT_EQ(seen, "0o0o0o0o0o0B0B1o1o1o2o2B3o");
}

TEST(ModeBattleDefense, SpecialZombiesByChanceAndTheOrdinaryOneWhenTheSpecialHasNoRow) {
  MainSceneWorld w = battle(1, 1);
  Battle_Map_Manager& m = map();
  stand_in_enemies();
  engine::World& world = w.game().world();
  const auto* tables = tables::DataTableManager::Instance.get();
  // The zombie key each spawn became, read from its scale (E_SCALE of that key).
  struct Case { int percent, special, draw; int expect; } cases[] = {
      {0, 2, 0, 2},    // a draw of 0 yields the special zombie even at 0 percent
      {0, 2, 1, 4},
      {100, 2, 100, 2},
      {15, 2, 16, 4},
      {100, 999, 0, 4},  // no zombie row 999: the ordinary zombie
  };
  for (const Case& c : cases) {
    // Percent and draw together give each row its own number in a failure message, such as 15016
    // for 15 percent and a draw of 16.
    SCOPED_TRACE(c.percent * 1000 + c.draw);
    m.ENEMY_INDEX_Normal[0] = 4;
    m.ENEMY_INDEX_Speacial[0] = c.special;
    m.ENEMY_Persent_Speacial[0] = c.percent;
    // The special zombie comes when the draw is not above the percentage: 100 against 100 gives
    // it, 16 against 15 does not.
    w.game().rng().force({static_cast<double>(c.draw)});
    const int before = live_stand_ins(world);
    m.Build_Enemy(0, false);
    ASSERT_EQ(live_stand_ins(world), before + 1);
    // The newest root stands last in the list, so this is the enemy just built. Its scale
    // identifies the key only as long as the rows for keys 2 and 4 have different E_SCALE values.
    engine::Object* last = world.scene_roots().back().get();
    EXPECT_FLOAT_EQ(last->transform().scale.x, tables->refZombie.find(c.expect)->E_SCALE);
  }
}

TEST(ModeBattleDefense, AStageIsWonWhenEverySpawnedEnemyIsDead) {
  MainSceneWorld w = battle(1, 1);
  GameScript_Battle& b = ctl();
  Battle_Map_Manager& m = map();
  // The line holds whatever reaches it: this battle is won.
  b.Max_Player_Hp = b.Player_Hp = 1 << 30;
  const auto* row = tables::DataTableManager::Instance->refStage_DEF.find(1);
  // The stage's enemy total is the sum of its three ordinary and three boss counts. The win
  // depends on this total, so a wrong sum would end the stage early or not at all.
  ASSERT_EQ(m.Max_Enemy, row->STAGE_M1_NUM + row->STAGE_M2_NUM + row->STAGE_M3_NUM + row->STAGE_B1_NUM +
                             row->STAGE_B2_NUM + row->STAGE_B3_NUM);
  ASSERT_GT(b.Get_Gold, 0) << "the reward is rolled on the first frame";
  // Taken before the fight, so the stored gold can be compared with this plus the rolled reward.
  const double gold = w.data().gold;

  // Nothing spawns in the opening; the first spawn comes one interval into the fight.
  w.game().run_seconds(2.0);
  EXPECT_EQ(m.Out_Enemy, 0);
  ASSERT_TRUE(w.game().run_until([&] { return b.Game_State == modes::kStatePlaying; }, 1));
  // Stops 0.05 s short of the first interval and then steps 0.05 s past it, which pins the first
  // spawn to STAGE_TERM after the fight begins.
  w.game().run_seconds(row->STAGE_TERM - 0.05);
  EXPECT_EQ(m.Out_Enemy, 0);
  w.game().run_seconds(0.1);
  EXPECT_EQ(m.Out_Enemy, 1);
  // Nor while paused.
  b.topause();
  // The ten seconds pass with the time scale at 0, so the spawn timer must not move on.
  w.game().run_seconds(10);
  EXPECT_EQ(m.Out_Enemy, 1);
  b.toresume();

  ASSERT_TRUE(w.game().run_until([&] { return m.Out_Enemy >= m.Max_Enemy; }, 200));
  // The kills are read from the manager and not taken to be 0, so the sum holds even if a zombie
  // has already fallen.
  EXPECT_EQ(m.Remain_Enemy, m.Max_Enemy - m.Killed_Enemy);
  // Spawning stays switched on right after the last enemy. It is switched off when the next
  // interval finds no wave left, hence the wait of 1.2 intervals.
  EXPECT_TRUE(m.Start_Hunting);
  w.game().run_seconds(row->STAGE_TERM * 1.2);
  EXPECT_FALSE(m.Start_Hunting) << "nothing more past the last wave";
  // Waves count from 0, so 2 is the third and last one, and the attempt to go beyond it leaves the
  // number alone.
  EXPECT_EQ(m.Now_Wave, 2);
  EXPECT_EQ(m.Label_Def->text(),
            std::to_string(m.Max_Enemy - m.Killed_Enemy) + " / " + std::to_string(m.Max_Enemy));
  EXPECT_EQ(b.Game_State, modes::kStatePlaying);
  // Every zombie on the field falls; each counts itself.
  engine::World& world = w.game().world();
  ASSERT_TRUE(w.game().run_until([&] {
    std::vector<engine::Ref<modes::E_Battle>> zombies;
    for (const auto& root : world.scene_roots()) {
      if (auto* zombie = root->get<modes::E_Battle>()) zombies.emplace_back(zombie);
    }
    // A death spawns its effect among the roots: the hits come after the walk.
    for (auto& zombie : zombies) {
      // The handle is tested first because an earlier death in this loop may have removed the
      // zombie. The hit-point test passes over those already dead, and one hit of 1 << 30 is meant
      // to fell any other.
      if (zombie && zombie->HP > 0) zombie->GetDamage(1 << 30);
    }
    return b.Game_State != modes::kStatePlaying;
  }, 120));
  EXPECT_EQ(m.Killed_Enemy, m.Max_Enemy);
  EXPECT_EQ(b.Game_State, modes::kStateEnding);
  // The end begins with the last death: the state is already the ending one and the map stands
  // still, but the reward is not yet in the stored record.
  EXPECT_TRUE(b.End_Game);
  EXPECT_FALSE(m.On_Moving);
  EXPECT_TRUE(b.GI_GOLD->active_self());
  b.Get_Damage(1000000);
  EXPECT_GT(b.Player_Hp, 0) << "a hit after the victory does nothing";
  // A defeat reported after the victory must change nothing. The state checked four seconds later
  // proves that the first end was kept.
  b.GameOver_Go();

  EXPECT_FALSE(b.UI_ACTIVE) << "the end buttons wait";
  // The end runs in two waits: about four seconds to the victory panel, where the reward is
  // credited and saved, then about two more until the buttons answer.
  w.game().run_seconds(4.1);
  EXPECT_EQ(b.Game_State, modes::kStateVictory);
  EXPECT_TRUE(b.UI_CLEAR->active());
  // Read from the stored record and not from the live one, so a reward that was credited but never
  // saved fails here.
  EXPECT_DOUBLE_EQ(w.stored().gold, gold + b.Get_Gold);
  EXPECT_EQ(w.stored().DefTicket, 2);
  EXPECT_EQ(w.stored().Maxstageclear[1], 1);
  EXPECT_EQ(w.stored().material_etc[static_cast<std::size_t>(row->STAGE_MAT_INDEX)], row->STAGE_MAT_NUMB);
  b.tomain();
  // A press on the way home before UI_ACTIVE is set must not queue a scene change.
  EXPECT_TRUE(w.game().world().pending_scene().empty()) << "the buttons are not back yet";
  w.game().run_seconds(2.1);
  EXPECT_TRUE(b.UI_ACTIVE);
}

TEST(ModeBattleDefense, ALostStagePaysNothingAndKeepsTheTicket) {
  // A stage can be lost in two ways, by giving up from the pause panel or by losing the last hit
  // point, and both must end in the same state with the same record.
  for (bool give_up : {false, true}) {
    SCOPED_TRACE(give_up);
    MainSceneWorld w = battle(1, 1);
    GameScript_Battle& b = ctl();
    // A full copy, since w.data() is the live record and would change along with the battle.
    const save::GameData before = w.data();
    w.game().run_seconds(2.1);
    if (give_up) {
      b.topause();
      // Giving up starts from a stopped clock. Without the return to time scale 1 the waits below
      // would never run out and the over panel would never come.
      b.togiveup();
      EXPECT_EQ(w.game().world().time().time_scale(), 1) << "the over routine's waits run";
    } else {
      b.Max_Player_Hp = b.Player_Hp = 5;
      b.Get_Damage(5);
    }
    // Giving up is no hit, so the line keeps its full hit points, while the hit of 5 against 5
    // leaves 0.
    EXPECT_EQ(b.Player_Hp, give_up ? b.Max_Player_Hp : 0);
    EXPECT_EQ(b.Game_State, modes::kStateEnding);
    EXPECT_TRUE(b.DEATH_FX->active());
    // The counterpart of the late defeat after a victory: a victory reported after the defeat must
    // neither pay nor change the panel.
    b.GameClear_Go();
    w.game().run_seconds(4.1);
    EXPECT_EQ(b.Game_State, modes::kStateOver) << "the first end wins";
    EXPECT_TRUE(b.UI_OVER->active());
    EXPECT_FALSE(b.UI_CLEAR->active());
    EXPECT_EQ(w.stored().gold, before.gold);
    EXPECT_EQ(w.stored().DefTicket, before.DefTicket);
    EXPECT_EQ(w.stored().Maxstageclear, before.Maxstageclear);
    // Past the second wait the buttons answer, so the same call that does nothing too early now
    // leads to the loading scene.
    w.game().run_seconds(2.1);
    b.tomain();
    w.game().step();
    EXPECT_EQ(w.game().world().scene_name(), "5_Loading_tolobby");
  }
}

TEST(ModeBattleRaid, TheRaidIsWonWhenItsBossDies) {
  MainSceneWorld w = battle(2, 1);
  GameScript_Battle& b = ctl();
  Battle_Map_Manager& m = map();
  const auto* row = tables::DataTableManager::Instance->refStage_BR.find(1);
  // The two modes share one scene, and the manager shows the bar of the mode being played and
  // hides the other.
  EXPECT_TRUE(m.BAR_OB_BOSSRAID->active_self());
  EXPECT_FALSE(m.BAR_OB_DEFENSE->active_self());
  EXPECT_EQ(m.Lv_Map, row->STAGE_LV);
  EXPECT_EQ(b.Get_RedGem, 0) << "raid tables carry no red gems";

  ASSERT_TRUE(m.BOSS_RAID_OB);
  auto* boss = m.BOSS_RAID_OB->get<modes::E_Battle_Bossraid>();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(m.BOSS_RAID_OB->name(), "Raid_Boss_" + std::to_string(row->STAGE_BOSS_INDEX));
  w.game().run_seconds(2.1);
  ASSERT_EQ(b.Game_State, modes::kStatePlaying);
  EXPECT_FLOAT_EQ(m.Bar_Hp_Boss->value(), 1.0f);
  EXPECT_EQ(m.Label_Hp_Boss->text(),
            rules::Get_String_Number_Gold(boss->MAX_HP) + " / " + rules::Get_String_Number_Gold(boss->MAX_HP));
  // A quarter of the hit points should leave the bar at 0.75. The cast drops the fraction, so the
  // comparison allows 0.01.
  const double quarter = boss->MAX_HP / 4;
  boss->GetDamage(static_cast<int>(quarter));
  w.game().step();
  EXPECT_NEAR(m.Bar_Hp_Boss->value(), 0.75f, 0.01f);

  const int tickets = w.data().RaidTicket;
  // Hit points are a double and may exceed what one int hit can take off, so the blow is repeated.
  // The limit of 1000 keeps a boss that cannot be hurt from hanging the test.
  for (int hits = 0; hits < 1000 && boss->HP > 0; ++hits) boss->GetDamage(1 << 30);
  w.game().step();
  EXPECT_EQ(m.boss_hp, 0) << "a negative hit-point count shows 0";
  EXPECT_EQ(b.Game_State, modes::kStateEnding);
  // The place of death is recorded for the end of the battle, and the boss object must still exist
  // then for its position to be read.
  EXPECT_FLOAT_EQ(b.Pos_Death_Boss.y, m.BOSS_RAID_OB->world_position().y);
  EXPECT_EQ(m.Speed_Move, 0);
  w.game().run_seconds(4.1);
  EXPECT_EQ(b.Game_State, modes::kStateVictory);
  // The raid takes a RaidTicket and writes its best stage to entry 2, where the defense mode uses
  // a DefTicket and entry 1.
  EXPECT_EQ(w.stored().RaidTicket, tickets - 1);
  EXPECT_EQ(w.stored().Maxstageclear[2], 1);
}

TEST(ModeBattleReward, TheRollUsesTheStageAndTheDrawsInHundredthsOfAPercent) {
  MainSceneWorld w = battle(2, 1);
  GameScript_Battle& b = ctl();
  Battle_Map_Manager& m = map();
  // The turret's chance is 50 and the piece's is 0, so the lowest possible draw of 1 already
  // misses the piece.
  m.TR_Index = 13, m.TR_Persent = 50, m.TRP_Index = 14, m.TRP_Persent = 0;
  // The results in the table hold only without a drop bonus, so the test stops here if the record
  // has one.
  const int bonus = rules::DataBaseScript::instance->Get_ItemDrop_Up_All();
  ASSERT_EQ(bonus, 0) << "a fresh record has no drop bonus";
  // A draw up to and including the chance wins: 50 against 50 gives the turret, 51 does not. On
  // the scale of 1 to 10000 that is half a percent.
  struct Case { double gold_draw, c, d; bool piece, turret; } cases[] = {
      {1, 1, 50, false, true}, {9, 1, 51, false, false}, {5, 10000, 1, false, true}};
  for (const Case& c : cases) {
    // The draws are forced in the order the roll uses them: gold, piece, turret. Another draw put
    // between them in Roll_Reward would shift these values and break the table.
    w.game().rng().force({c.gold_draw, c.c, c.d});
    m.Roll_Reward();
    EXPECT_EQ(b.Get_Gold, c.gold_draw + m.Gold_Get);
    EXPECT_EQ(b.Get_TRP_BOOL, c.piece);
    EXPECT_EQ(b.Get_TR_BOOL, c.turret);
    EXPECT_TRUE(b.Get_MAT_BOOL);
    EXPECT_EQ(b.Get_Material_numb, m.Item_numb);
  }
}

// Wins a defense stage through its victory; the reward credited.
void win(MainSceneWorld& w) {
  w.game().run_seconds(2.1);
  GameScript_Battle& b = ctl();
  // Calls the victory directly, without killing the enemies. The opening has to be over first, as
  // the battle is won from the fighting state.
  b.GameClear_Go();
  // Covers both waits of the end, the one before the panel and the one before the buttons.
  w.game().run_seconds(6.2);
  // A failed ASSERT leaves only this helper, and the calling test goes on with the state it finds.
  ASSERT_EQ(b.Game_State, modes::kStateVictory);
  ASSERT_TRUE(b.UI_ACTIVE);
}

TEST(ModeBattleReward, TheDoubledRewardIsGrantedOnceUnderRepeatedOrLateVideoResults) {
  MainSceneWorld w = battle(1, 1);
  GameScript_Battle& b = ctl();
  b.reward2x_end();  // a result before the victory
  win(w);
  // Read after the victory, so it already includes the first payment and only the doubling is left
  // to measure.
  const double gold = w.data().gold;
  const int videos = w.data().Infor_ViewVideo;
  auto& panel = Tavix::DesktopVideoPanel::Get(w.game().world());

  b.reward2x();
  EXPECT_TRUE(b.doubling_pending());
  // The second press must not ask for another video while the first request is pending.
  b.reward2x();  // a second press while the video plays
  w.game().run_seconds(3.2);
  // Three success results arrive for one request. Only the first finds the doubling pending, so
  // the gold grows once and the count of videos by 1.
  panel.VideoFinish();
  panel.VideoFinish();
  b.reward2x_end();  // a repeated success result
  w.game().step();
  EXPECT_DOUBLE_EQ(w.data().gold, gold + b.Get_Gold);
  EXPECT_DOUBLE_EQ(w.stored().gold, gold + b.Get_Gold);
  EXPECT_EQ(w.data().Infor_ViewVideo, videos + 1);
  EXPECT_EQ(b.Label_Gold->text(), std::to_string(static_cast<int>(b.Get_Gold) * 2));
  // The two entries are the two faces of the button: the one that can be pressed gives way to the
  // one shown after the doubling.
  EXPECT_FALSE(b.BTN_REWARD2X[0]->active());
  EXPECT_TRUE(b.BTN_REWARD2X[1]->active());
  // With the doubling done, a further press and a finished video must leave the gold alone.
  b.reward2x();
  w.game().run_seconds(3.2);
  panel.VideoFinish();
  EXPECT_DOUBLE_EQ(w.data().gold, gold + b.Get_Gold) << "no second doubling";
}

TEST(ModeBattleReward, AClosedVideoLetsTheButtonAskAgain) {
  MainSceneWorld w = battle(1, 1);
  GameScript_Battle& b = ctl();
  win(w);
  auto& panel = Tavix::DesktopVideoPanel::Get(w.game().world());
  b.reward2x();
  w.game().step();
  panel.VideoClose();
  w.game().step();
  // Closing the video drops the pending request without marking the reward as doubled. If the
  // request stayed pending, the next press would be ignored for good.
  EXPECT_FALSE(b.doubling_pending());
  EXPECT_FALSE(b.doubled());
  b.reward2x();
  w.game().run_seconds(3.2);
  panel.VideoFinish();
  EXPECT_TRUE(b.doubled());
}

TEST(ModeBattleReward, AFullBagAtVictoryRefusesTheTurretAndPaysTheRest) {
  MainSceneWorld w = battle(2, 1, 3, 0);
  GameScript_Battle& b = ctl();
  save::GameData& d = w.data();
  for (int slot = 1; slot < 200; ++slot) d.Inven_Turret_Index[static_cast<std::size_t>(slot)] = 2;
  const auto bag = d.Inven_Turret_Index;
  const double gold = d.gold;
  // The reward was rolled before the world was handed over, so these two fields are not
  // overwritten and the victory tries to add turret 9 to a full bag.
  b.Get_TR_BOOL = true;
  b.Get_Index_Turret = 9;
  w.game().run_seconds(2.1);
  b.GameClear_Go();
  w.game().run_seconds(4.1);
  ASSERT_EQ(b.Game_State, modes::kStateVictory);
  EXPECT_EQ(w.stored().Inven_Turret_Index, bag);
  EXPECT_DOUBLE_EQ(w.stored().gold, gold + b.Get_Gold);
  EXPECT_EQ(w.stored().RaidTicket, 0) << "no ticket to spend: the count stays at 0";
  // The refusal is shown by a label somewhere in the scene, so every root's subtree is searched
  // for the text.
  bool refused = false;
  for (const auto& root : w.game().world().scene_roots()) {
    for (auto* label : root->get_in_subtree<engine::Label>()) {
      refused |= label->plain_text() == tables::DataTableManager::Instance->GetLanguageData_2(196);
    }
  }
  EXPECT_TRUE(refused) << "information text 196 shows";
}

TEST(ModeBattleTrip, ThereAndBackKeepsTheRecordsCredits) {
  MainSceneWorld w("GamePlay");
  engine::World& world = w.game().world();
  // Saves a known amount before leaving, so the battle scene and the lobby have a shared starting
  // point to be compared with.
  lobby::GameScript_Lobby::instance->GetGold(1000);
  lobby::GameScript_Lobby::instance->PlayerData_Save();
  w.data().DefTicket = 2;
  const double gold = w.data().gold;
  // What mode entry does.
  w.game().prefs().set_int(save::keys::GAME_MODE, 1);
  w.game().prefs().set_int(save::keys::GAME_STAGE, 1);
  world.load_scene("4_Loading_togame");
  ASSERT_TRUE(w.game().run_until([&] { return world.scene_name() == "3_Battle" && GameScript_Battle::instance; }, 10));
  win(w);
  // Taken while the battle controller still exists, because the trip back replaces the scene.
  const double reward = ctl().Get_Gold;
  EXPECT_DOUBLE_EQ(w.stored().gold, gold + reward);
  w.game().tap_path("UI/UI_CLEAR/BTN_TOMAIN");
  ASSERT_TRUE(w.game().run_until([&] { return world.scene_name() == "GamePlay" && lobby::GameScript_Lobby::instance; }, 20));
  EXPECT_DOUBLE_EQ(lobby::GameScript_Lobby::instance->Now_Gold(), gold + reward);
  EXPECT_EQ(w.data().DefTicket, 1) << "one ticket spent";
  // A save from the lobby must write the credited values again. If the lobby kept older numbers,
  // this call would undo the reward and give the ticket back.
  lobby::GameScript_Lobby::instance->PlayerData_Save();
  EXPECT_DOUBLE_EQ(w.stored().gold, gold + reward);
  EXPECT_EQ(w.stored().DefTicket, 1);
}

}  // namespace

namespace {

// The parameter is the number of the language, written to the prefs before the scene starts.
class ModeBattleLanguages : public ::testing::TestWithParam<int> {};

// Every label of the battle scene, hidden panels included, shows a text of the chosen
// language (a caption may add a number after it).
TEST_P(ModeBattleLanguages, EveryLabelShowsATextOfItsLanguage) {
  const int language = GetParam();
  MainSceneWorld w("3_Battle", [&](MainSceneWorld& m) {
    m.game().prefs().set_int(save::keys::GAME_MODE, 1);
    m.game().prefs().set_int(save::keys::GAME_STAGE, 1);
    m.game().prefs().set_int(save::keys::Language, language);
  });
  // Every panel and row shown, as the fight and its end show them.
  for (const auto& root : w.game().world().scene_roots()) {
    for (auto* label : root->get_in_subtree<engine::Label>()) {
      // Walks from the label up to its root, since an object shows only if its parents do as well.
      for (engine::Object* o = &label->object(); o; o = o->parent()) battle::set_active(o, true);
    }
  }
  // Gives what was just switched on time to run and fill in its text before the labels are read.
  w.game().run_frames(2);
  const auto& t = *tables::DataTableManager::Instance;
  // Gathers the texts of both tables in the chosen language, so a label passes whichever of the
  // two it draws from.
  std::set<std::string> texts;
  for (const auto& [id, r] : t.refLanguage) texts.insert(tables::text_of(r, language, t.language_switch(language)));
  for (const auto& [id, r] : t.refInforText) texts.insert(tables::text_of(r, language, t.language_switch(language)));
  int shown = 0;
  for (const auto& root : w.game().world().scene_roots()) {
    for (auto* label : root->get_in_subtree<engine::Label>()) {
      // A number after a blank is the caption's own ("Defense 3", "1,000 / 1,000").
      const std::string text = std::regex_replace(label->plain_text(), std::regex("^ *[0-9,/ ]*$| +[0-9,/ ]+$"), "");
      // A label of bare numbers such as "1,000 / 1,000" is empty after the replacement and has no
      // language to check.
      if (text.empty()) continue;
      ++shown;
      EXPECT_TRUE(texts.count(text)) << label->object().path() << ": \"" << text << "\"";
    }
  }
  // Keeps the test from passing without having compared anything, for example if the scene came up
  // empty.
  EXPECT_GT(shown, 20);
}

// Range leaves out its upper end, so this runs languages 0 to 9.
INSTANTIATE_TEST_SUITE_P(All, ModeBattleLanguages, ::testing::Range(0, 10));

}  // namespace

namespace {

TEST(ModeBattleMap, TheTilesScrollInALoopUntilTheEnd) {
  MainSceneWorld w = battle(1, 1);
  Battle_Map_Manager& m = map();
  ASSERT_EQ(m.Transform_Map_Scroll.size(), 4u);
  engine::Object& tile = *m.Transform_Map_Scroll[0];
  m.Speed_Move = 1.28f;  // 0.02 a frame
  // One frame takes the tile from -4.75 to -4.77, and it comes back at 14.27, which is 19.04
  // higher. That is 4.76 for each of the four tiles, so the 0.01 moved past the edge is kept and
  // no gap opens between tiles.
  tile.transform().position = {0, -4.75f, 0};
  w.game().step();
  EXPECT_NEAR(tile.transform().position.y, 14.27f, 1e-4f) << "back on top, keeping what it moved past";
  const float y = tile.transform().position.y;
  // The end of a battle clears this flag, and the tiles must then stay exactly where they are.
  m.On_Moving = false;
  w.game().run_frames(5);
  EXPECT_EQ(tile.transform().position.y, y);
}

}  // namespace
