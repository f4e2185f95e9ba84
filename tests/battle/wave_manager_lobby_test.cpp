// The wave spawner of the main scene: stage rows and level bonuses, the wave line, the
// stage cycle through the boss, the endless run after an escape and the to-boss button,
// restarts, the caption and the boss panel.

#include "battle/wave_manager_lobby.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/wave_test_world.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "lobby/game_script_lobby.hpp"
#include "rules/data_base_script.hpp"
#include "save/pref_keys.hpp"
#include "tables/data_table_manager.hpp"

namespace {

using battle::Wave_Manager_Lobby;
using battletest::WaveWorld;

const tables::RefStage& stage_of(int row) {
  return tables::DataTableManager::Instance->refStage.at(row);
}

TEST(WaveSpawner, StageRowsRepeatEveryHundredStagesEightHundredLevelsHigher) {
  struct Case {
    int stage, row, plus, bonus;
  };
  const Case cases[] = {{1, 1, 0, 0},        {99, 99, 0, 0},     {100, 100, 1, 0},
                        {101, 1, 1, 800},    {200, 100, 2, 800}, {201, 1, 2, 1600},
                        {300, 100, 3, 1600}, {0, 1, 0, 0},
                        // A restored record's stage at the end of the int range: clamped levels.
                        {2147483647, 47, 21474836, 2147483647}};
  for (const Case& c : cases) {
    const battle::StageRow r = battle::stage_row(c.stage);
    EXPECT_EQ(r.row, c.row) << "stage " << c.stage;
    EXPECT_EQ(r.plus, c.plus) << "stage " << c.stage;
    EXPECT_EQ(r.bonus, c.bonus) << "stage " << c.stage;
  }

  // The levels of the spawned wave and boss carry the bonus.
  WaveWorld w;
  Wave_Manager_Lobby& s = w.spawner();
  for (const Case& c : {cases[2], cases[3], cases[5]}) {
    s.Now_Stage = c.stage;
    s.Make_Wave(1);
    EXPECT_EQ(s.Now_Stage_Csv, c.row);
    EXPECT_EQ(s.Lv_Enemy, stage_of(c.row).STAGE_LV + c.bonus) << "stage " << c.stage;
    EXPECT_EQ(s.Lv_Enemy_Boss, stage_of(c.row).STAGE_LV_BOSS + c.bonus) << "stage " << c.stage;
    for (auto* e : w.enemies()) EXPECT_EQ(e->LV, s.Lv_Enemy);
  }
}

TEST(WaveSpawner, AWaveIsALineOfItsEnemyFromTheStageColumnOfItsSlot) {
  WaveWorld w;
  Wave_Manager_Lobby& s = w.spawner();
  s.Now_Stage = 30;  // a row whose ten columns differ
  const tables::RefStage& row = stage_of(30);
  struct Case {
    int wave;
    int tables::RefStage::*column;
  };
  const Case cases[] = {{1, &tables::RefStage::STAGE_M1},   {9, &tables::RefStage::STAGE_M9},
                        {11, &tables::RefStage::STAGE_M1},  {19, &tables::RefStage::STAGE_M9},
                        {20, &tables::RefStage::STAGE_M10}, {21, &tables::RefStage::STAGE_M1}};
  for (const Case& c : cases) {
    s.Make_Wave(c.wave);
    const int key = row.*c.column;
    EXPECT_EQ(s.Index_Enemy, key) << "wave " << c.wave;
    const auto& zombie = tables::DataTableManager::Instance->refZombie.at(key);
    ASSERT_EQ(s.Max_Enemy, zombie.E_OUT_NUMB);
    ASSERT_EQ(static_cast<int>(s.enemy_in.size()), s.Max_Enemy);
    // The line starts at +1 and steps left evenly: offset j = 1 - 2j / Max_Enemy.
    const engine::Vec3 spawn = w.game().find("Field/Pos_Enemy_Make")->world_position();
    for (int j = 0; j < s.Max_Enemy; ++j) {
      engine::Object& e = *s.enemy_in[static_cast<std::size_t>(j)];
      const float offset = 1.0f - 2.0f * static_cast<float>(j) / static_cast<float>(s.Max_Enemy);
      EXPECT_FLOAT_EQ(e.transform().position.x, spawn.x + offset);
      EXPECT_FLOAT_EQ(e.transform().position.y, spawn.y);
      EXPECT_FLOAT_EQ(e.transform().scale.x, zombie.E_SCALE);
      auto* enemy = e.get<battle::Enemy_Normal>();
      EXPECT_EQ(enemy->INDEX_MON, key);
      EXPECT_FLOAT_EQ(enemy->POS_MOVE[0].x, offset) << "the entry point is (offset, 2)";
      EXPECT_FLOAT_EQ(enemy->POS_MOVE[0].y, 2.0f);
      EXPECT_FALSE(enemy->ThisCollider->enabled()) << "not hittable even before its first frame";
    }
    w.kill_wave();
  }
  // Five Spitters (key 4, stage 7's first column) stand at +1, +0.6, +0.2, -0.2, -0.6.
  s.Now_Stage = 7;
  s.Make_Wave(1);
  ASSERT_EQ(s.Index_Enemy, 4);
  const float expected[] = {1, 0.6f, 0.2f, -0.2f, -0.6f};
  ASSERT_EQ(s.enemy_in.size(), std::size(expected));
  for (std::size_t j = 0; j < std::size(expected); ++j) {
    EXPECT_NEAR(s.enemy_in[j]->get<battle::Enemy_Normal>()->POS_MOVE[0].x, expected[j], 1e-6);
  }
}

TEST(WaveSpawner, AStageRunsFromWaveOneThroughTheBossToTheNextStage) {
  WaveWorld w;
  Wave_Manager_Lobby& s = w.spawner();
  engine::PrefStore& prefs = w.game().prefs();
  EXPECT_FALSE(s.Active_On) << "the start is a transition";
  ASSERT_TRUE(w.run_to_wave(1));
  EXPECT_EQ(s.Now_Stage, 1);

  int kills = 0;
  const auto& kill_count = [&] { return w.main().data().Infor_KillMonster; };
  for (int wave = 1; wave <= 9; ++wave) {
    ASSERT_TRUE(w.run_to_wave(wave)) << "wave " << wave;
    EXPECT_EQ(s.Now_Enemy, s.Max_Enemy);
    const int count = static_cast<int>(w.enemies().size());
    w.kill_wave();
    kills += count;
    EXPECT_EQ(kill_count(), kills);
    EXPECT_EQ(prefs.get_int(save::keys::Wave), wave) << "a cleared wave is stored";
  }
  EXPECT_FALSE(s.Active_On) << "the boss announcement runs";
  w.game().run_seconds(2.9);
  EXPECT_EQ(w.boss(), nullptr);
  ASSERT_TRUE(w.run_to_wave(10, 0.5));
  EXPECT_EQ(s.Now_Enemy, 0);
  EXPECT_TRUE(s.bool_boss_on);
  EXPECT_TRUE(s.UI_BOSS_ON->active_self());
  w.game().run_frames(1);  // the caption follows at the next frame
  EXPECT_EQ(s.Label_Wave->text(), s.String_Stage + " 1 BOSS");
  battle::Enemy_Normal_Boss& boss = *w.boss();
  EXPECT_EQ(boss.INDEX_MON, stage_of(1).STAGE_BOSS);
  EXPECT_EQ(boss.LV, s.Lv_Enemy_Boss);

  w.kill_boss();
  EXPECT_EQ(kill_count(), kills + 1);
  EXPECT_EQ(s.Now_Stage, 2);
  EXPECT_EQ(s.Now_Wave, 0);
  EXPECT_FALSE(s.bool_boss_on);
  EXPECT_FALSE(s.UI_BOSS_ON->active_self());
  EXPECT_EQ(prefs.get_int(save::keys::Wave), 0);
  EXPECT_EQ(w.main().stored().Now_Wave, 2) << "the new stage is saved with the kill";
  EXPECT_EQ(w.main().stored().Infor_KillMonster, kills + 1);
  w.game().run_frames(1);
  EXPECT_EQ(s.Label_Wave->text(), s.String_Stage + " 2");
  // 2 s, the clear banner, 3 s, the fade, 1 s, the new map, 3 s: wave 1 of stage 2.
  w.game().run_seconds(5.1);
  EXPECT_NE(w.world().find("Black_Fade_InOut"), nullptr) << "the fade between the stages";
  w.game().run_seconds(3.8);
  EXPECT_EQ(s.Now_Wave, 0);
  ASSERT_TRUE(w.run_to_wave(1, 0.5));
  EXPECT_EQ(s.Now_Stage_Csv, 2);
  w.game().run_frames(1);
  EXPECT_EQ(s.Label_Wave->text(), s.String_Stage + " 2 - 1");
  EXPECT_TRUE(w.game().errors().empty());
}

TEST(WaveSpawner, AnEscapedBossLeadsToTheEndlessRunUntilTheButtonCallsItBack) {
  WaveWorld w([](lobbytest::MainSceneWorld& m) { m.data().Now_Wave = 4; });
  Wave_Manager_Lobby& s = w.spawner();
  ASSERT_TRUE(w.run_to_wave(1));
  EXPECT_EQ(s.Now_Stage, 4);
  for (int wave = 1; wave <= 9; ++wave) {
    ASSERT_TRUE(w.run_to_wave(wave));
    w.kill_wave();
  }
  ASSERT_TRUE(w.run_to_wave(10, 4));
  const int kills = w.main().data().Infor_KillMonster;
  const float limit = w.boss()->Time_Des_Max;
  EXPECT_EQ(limit,
            tables::DataTableManager::Instance->refZombie_B.at(stage_of(4).STAGE_BOSS).E_TIME);
  EXPECT_FALSE(s.UI_TOBOSS_BTN->active_self());

  // The boss leaves when its time runs out; the field goes on into wave 11.
  ASSERT_TRUE(w.run_to_wave(11, limit + 1));
  EXPECT_EQ(w.main().data().Infor_KillMonster, kills) << "an escape is no kill";
  EXPECT_FALSE(s.UI_BOSS_ON->active_self());
  EXPECT_EQ(s.Index_Enemy, stage_of(4).STAGE_M1);
  w.game().run_frames(1);
  EXPECT_TRUE(s.UI_TOBOSS_BTN->active_self());
  EXPECT_EQ(s.Label_Wave->text(), s.String_Stage + " 4 - 11");

  w.kill_wave();
  ASSERT_TRUE(w.run_to_wave(12));
  // The button clears the field without kills and brings the boss after 3 s.
  const int before = w.main().data().Infor_KillMonster;
  ASSERT_TRUE(w.game().tap_path("UI/UI_WAVES/BTN_TOBOSS"));
  w.game().run_frames(1);
  EXPECT_EQ(s.Now_Wave, 9);
  EXPECT_EQ(w.enemies_on_field(), 0);
  EXPECT_EQ(w.main().data().Infor_KillMonster, before);
  EXPECT_FALSE(s.Active_On);
  // While the announcement runs the button is refused.
  s.toboss();
  ASSERT_TRUE(w.run_to_wave(10, 3.1));
  EXPECT_EQ(s.Now_Enemy, 0);
  EXPECT_NE(w.boss(), nullptr);
  w.kill_boss();
  EXPECT_EQ(s.Now_Stage, 5);
  EXPECT_EQ(w.game().prefs().get_int(save::keys::Wave), 0);
}

TEST(WaveSpawner, ToBossIsRefusedDuringEveryTransitionAndOutsideTheEndlessRun) {
  WaveWorld w([](lobbytest::MainSceneWorld& m) {
    engine::prefs_of(m.game().world()).set_int(save::keys::Wave, 15);
  });
  Wave_Manager_Lobby& s = w.spawner();
  // A resumed endless run shows the button at once, but the start is a transition.
  w.game().run_frames(2);
  EXPECT_EQ(s.Now_Wave, 15);
  EXPECT_TRUE(s.UI_TOBOSS_BTN->active_self());
  s.toboss();
  EXPECT_EQ(s.Now_Wave, 15);
  ASSERT_TRUE(w.run_to_wave(16));
  // Between two waves.
  w.kill_wave();
  EXPECT_FALSE(s.Active_On);
  s.toboss();
  ASSERT_TRUE(w.run_to_wave(17));
  // Outside the endless run (a stray send while the boss is up).
  s.toboss();
  ASSERT_TRUE(w.run_to_wave(10, 3.5));
  s.toboss();
  EXPECT_EQ(s.Now_Wave, 10);
  EXPECT_FALSE(s.transition_running());
}

TEST(WaveSpawner, ARestartResumesOnlyAnEndlessRun) {
  struct Case {
    int stored_wave, next_wave;
    bool button;
  };
  for (const Case c :
       {Case{0, 1, false}, Case{7, 1, false}, Case{10, 1, false}, Case{15, 16, true}}) {
    WaveWorld w([&](lobbytest::MainSceneWorld& m) {
      m.data().Now_Wave = 12;
      engine::prefs_of(m.game().world()).set_int(save::keys::Wave, c.stored_wave);
    });
    ASSERT_TRUE(w.run_to_wave(c.next_wave)) << "stored " << c.stored_wave;
    EXPECT_EQ(w.spawner().Now_Stage, 12);
    w.game().run_frames(1);
    EXPECT_EQ(w.spawner().UI_TOBOSS_BTN->active_self(), c.button) << "stored " << c.stored_wave;
  }
  // A save point that runs before the spawner's first frame keeps the stored stage.
  lobbytest::MainSceneWorld early("0_Logo", [](lobbytest::MainSceneWorld& m) {
    m.data().Now_Wave = 37;
  });
  early.game().world().load_scene_now("GamePlay");
  lobby::GameScript_Lobby::instance->PlayerData_Save();
  EXPECT_EQ(early.stored().Now_Wave, 37);

  // A record at stage 0 or 1 starts at stage 1.
  WaveWorld w([](lobbytest::MainSceneWorld& m) { m.data().Now_Wave = 0; });
  w.game().run_frames(1);
  EXPECT_EQ(w.spawner().Now_Stage, 1);
}

TEST(WaveSpawner, TheBossPanelFollowsTheBossHitPointsAndTime) {
  WaveWorld w;
  Wave_Manager_Lobby& s = w.spawner();
  s.Now_Stage = 1;
  s.Make_Boss(10);
  battle::Enemy_Normal_Boss& boss = *w.boss();
  w.game().run_seconds(1);
  boss.HP = boss.MAX_HP / 4;
  w.game().run_frames(1);
  EXPECT_FLOAT_EQ(s.Bar_Hp_Boss->value(), 0.25f);
  // The panel copies the boss's clock as it stood when the panel drew, up to a frame
  // before the boss counted this frame down.
  EXPECT_NEAR(s.boss_time, boss.Time_Des, 1.0 / 60);
  EXPECT_FLOAT_EQ(s.Bar_Time_Boss->value(), s.boss_time / boss.Time_Des_Max);
  EXPECT_EQ(s.Label_Hp_Boss->text(),
            rules::DataBaseScript::Get_String_Number_Gold(boss.HP) + " / " +
                rules::DataBaseScript::Get_String_Number_Gold(boss.MAX_HP));
  EXPECT_EQ(s.Label_Time_Boss->text(), std::to_string(static_cast<int>(s.boss_time)) + " 秒");
}

TEST(WaveSpawner, MakeChestDropsAChestFourTimesInAHundredInItsThreeZones) {
  WaveWorld w;
  Wave_Manager_Lobby& s = w.spawner();
  auto chests = [&] {
    std::vector<engine::Object*> out;
    for (const auto& root : w.world().scene_roots()) {
      if (root->name() == "Item_Chest" && !root->destroy_marked()) out.push_back(root.get());
    }
    return out;
  };
  w.game().rng().force({5});
  s.Make_Chest();
  EXPECT_TRUE(chests().empty());
  // A roll of 4 or less picks a zone and a place in it: zone 2 is the lower band.
  w.game().rng().force({4, 2, -1.0, -0.1});
  s.Make_Chest();
  ASSERT_EQ(chests().size(), 1u);
  EXPECT_FLOAT_EQ(chests()[0]->transform().position.x, -1.0f);
  EXPECT_FLOAT_EQ(chests()[0]->transform().position.y, -0.1f);
  EXPECT_EQ(w.game().rng().forced_left(), 0u);
  // Unforced, every chest lands inside one of the zones.
  for (int i = 0; i < 400; ++i) s.Make_Chest();
  const auto all = chests();
  EXPECT_GT(all.size(), 1u);
  for (engine::Object* c : all) {
    const engine::Vec3 p = c->transform().position;
    const bool left = p.x >= -1.106f && p.x <= -0.945f && p.y >= 1.004f && p.y <= 1.617f;
    const bool right = p.x >= 0.955f && p.x <= 1.11f && p.y >= 1.004f && p.y <= 1.617f;
    const bool low = p.x >= -1.106f && p.x <= 1.11f && p.y >= -0.213f && p.y <= -0.031f;
    EXPECT_TRUE(left || right || low) << p.x << ", " << p.y;
  }
}

}  // namespace
