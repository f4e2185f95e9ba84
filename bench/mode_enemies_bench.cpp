// One frame of the battle scene's fight at full load (target: at most 0.15 ms a frame,
// Release): 100 defense zombies of every kind, half still walking down to the line and
// half at it striking on their timers (their blows and shots landing on the line), each
// with Fire ticking a condition number every second and the 0.5 slow; and the raid boss
// hovering in its drone phase with 20 drones of its own walking and shooting. Every
// 256 frames (untimed) the walkers are put back up the field.
//
//   BM_DefenseFieldFrame   a whole frame of the headless game (Game::step at 1/64 s):
//                          the enemies' per-frame calls, their routines, the trigger
//                          sub-steps with their colliders and the projectiles, the
//                          line taking hits, the destroy flush; the rest of the scene
//                          (controller, board, UI) included.
//
// The counters say what the field held when the run ended: enemies striking at the
// line, enemies walking, drones, conditions running.
//
// The field is set up once through the same messages the map manager and the raid
// boss send; hit points (the enemies' and the line's) are raised so nothing ends
// while it runs.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "lobby/main_scene_world.hpp"
#include "modes/game_script_battle.hpp"
#include "modes/mode_enemies.hpp"
#include "save/pref_keys.hpp"

namespace {

constexpr int kZombies = 100;
constexpr int kKinds = 12;

struct Field {
  lobbytest::MainSceneWorld w{"3_Battle", [](lobbytest::MainSceneWorld& m) {
                                m.game().prefs().set_int(save::keys::GAME_MODE, 0);
                                m.game().prefs().set_int(save::keys::GAME_STAGE, 1);
                              }};
  std::vector<modes::E_Battle*> zombies;
  modes::E_Battle_Bossraid* boss = nullptr;

  Field() {
    engine::Game& game = w.game();
    engine::World& world = game.world();
    game.run_until([] { return modes::GameScript_Battle::instance->Game_State == 0; }, 5);
    // The enemies alone: no turret thins the field out.
    w.clear_board();
    // The line: five points along y = 0 unless the scene has its own.
    if (world.find_all_with_tag("CARFENSE").empty()) {
      for (int i = 0; i < 5; ++i) world.spawn("car_fense", {-1.2f + 0.6f * i, 0, 0}, 0);
    }
    for (int i = 0; i < kZombies; ++i) {
      const int key = i % kKinds + 1;
      const float x = -1.3f + 2.6f * static_cast<float>(i) / kZombies;
      // Even ones start at the line, odd ones far up the field.
      const float y = i % 2 == 0 ? 0.1f : 2.0f + 0.02f * static_cast<float>(i);
      engine::Object& z = world.spawn("def_enemy_" + std::to_string(key), {x, y, 0}, 0);
      engine::send(z, "Set_Lv", 10);
      engine::send(z, "SET_INDEX", key);
      zombies.push_back(z.get<modes::E_Battle>());
    }
    engine::Object& raid = world.spawn("raid_boss_1", {0, 3.5f, 0}, 0);
    boss = raid.get<modes::E_Battle_Bossraid>();
    boss->WaitFinal_Time = 1e6f;
    engine::send(raid, "Set_Lv", 20);
    for (int i = 0; i < 20; ++i) {
      engine::Object& d = world.spawn("raid_drone", {-1 + 0.1f * i, 2.5f, 0}, 0);
      engine::send(d, "Set_Hp", 1e15);
    }
    game.run_seconds(0.5);
    int landed = 0;
    for (modes::E_Battle* z : zombies) {
      if (++landed % 2 == 0) game.step();
      z->HP = z->MAX_HP = 1e15;
      z->Resist = 0;
      z->Immune.clear();
      for (int condition : {3, 10}) z->Condition_Hit(condition, 1e6f);
    }
    boss->HP = boss->MAX_HP = 1e15;
    // Its 20 drones are out: it launches no more, so the field stays as it is.
    boss->Attack_Pos_Drone.clear();
    line_holds();
    game.run_frames(2);
  }

  // The walkers back up the field, so that half the field keeps walking.
  void walk_again() {
    for (std::size_t i = 1; i < zombies.size(); i += 2) {
      zombies[i]->object().transform().position.y = 2.0f + 0.02f * static_cast<float>(i);
    }
  }
  void line_holds() {
    auto& line = *modes::GameScript_Battle::instance;
    line.Player_Hp = line.Max_Player_Hp = 2000000000;
  }
};

void BM_DefenseFieldFrame(benchmark::State& state) {
  Field field;
  int frames = 0;
  for (auto _ : state) {
    field.w.game().step();
    if (++frames % 256 == 0) {
      state.PauseTiming();
      field.walk_again();
      field.line_holds();
      state.ResumeTiming();
    }
  }
  int striking = 0, walking = 0, conditions = 0, drones = 0;
  for (const modes::E_Battle* z : field.zombies) {
    if (z->Attack_Speed_Stream > 0) {
      ++striking;
    } else if (z->Bool_Move) {
      ++walking;
    }
    for (bool on : z->conditions.BOOL_CONDITION) conditions += on ? 1 : 0;
  }
  for (const auto& root : field.w.game().world().scene_roots()) {
    if (root->get<modes::E_Battle_Drone>()) ++drones;
  }
  if (modes::GameScript_Battle::instance->Game_State != 0) state.SkipWithError("the fight ended");
  state.counters["striking"] = striking;
  state.counters["walking"] = walking;
  state.counters["drones"] = drones;
  state.counters["conditions"] = conditions;
  state.counters["objects"] = static_cast<double>(field.w.game().world().object_count());
}
BENCHMARK(BM_DefenseFieldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
