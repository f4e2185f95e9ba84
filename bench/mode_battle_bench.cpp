// One frame of a defense battle at full load (target: at most 0.4 ms, Release): the
// battle scene "3_Battle" of a mid-game record, 25 turrets of every type on the board
// (the control turret a top-grade one) firing at their rate, 60 defense zombies of
// every kind at the line striking it, about 300 shots in flight, the map manager still
// spawning the stage's waves, taps at the limit, auto attack and the skills running.
//
//   BM_DefenseBattleFrame/shots:1  one whole headless frame (Game::step at 1/64 s):
//                          the controller and the map manager, the turrets, the shots
//                          and their hits, the zombies' blows on the line, its cracks and
//                          blink, the damage numbers, the trigger sub-steps and the UI.
//   BM_DefenseBattleFrame/shots:0  the same field with the turrets at their own rate
//                          (fewer shots fly: the zombies stand close to the board).
//
// The 60 zombies' hit points and the line's are raised so that nothing ends while it
// runs; the stage cannot be won (its enemy count is raised too). With shots:1 the
// turrets' rate is tuned once, before timing, so that about 300 shots fly. Counters say what the field
// held when the run ended.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "battle/attack_trigger.hpp"
#include "battle/turret_script.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "lobby/main_scene_world.hpp"
#include "modes/battle_map_manager.hpp"
#include "modes/game_script_battle.hpp"
#include "modes/mode_enemies.hpp"
#include "save/pref_keys.hpp"

namespace {

constexpr int kZombies = 60;
constexpr std::size_t kShots = 300;
constexpr int kStage = 10;
constexpr int kFramesPerSecond = 64;
// Every type and grade on the board; the control turret (slot 12) the top one.
constexpr int kTurretKeys[] = {22, 26, 22, 23, 22, 26, 24, 22, 26, 27, 22, 26, 50,
                               22, 26, 24, 22, 26, 27, 22, 23, 26, 24, 22, 27};

struct Battle {
  lobbytest::MainSceneWorld w{"3_Battle", [](lobbytest::MainSceneWorld& m) {
                                m.game().prefs().set_int(save::keys::GAME_MODE, modes::kDefenseMode);
                                m.game().prefs().set_int(save::keys::GAME_STAGE, kStage);
                                m.game().prefs().set_int(save::keys::auto_attack, 1);
                                save::GameData& d = m.data();
                                for (int slot = 0; slot < 25; ++slot) {
                                  d.Inven_Equiped_Turret_Index[slot] = kTurretKeys[slot];
                                  d.Inven_Equiped_Turret_Lv[slot] = 30;
                                  d.Inven_Equiped_Turret_Plus[slot] = 2;
                                }
                                for (int i = 0; i < 5; ++i) {
                                  d.Skill_Unlock[i] = true;
                                  d.Skill_Lv[i] = 5;
                                }
                                d.ITEM_BUY[0] = true;
                                d.playerLevel = 30;
                              }};
  std::vector<engine::Ref<modes::E_Battle>> zombies;
  float rate = 1;

  engine::Game& game() { return w.game(); }
  modes::GameScript_Battle& ctl() { return *modes::GameScript_Battle::instance; }

  explicit Battle(bool tuned) {
    game().run_until([&] { return ctl().Game_State == modes::kStatePlaying; }, 5);
    modes::Battle_Map_Manager::instance->Max_Enemy = 1 << 30;
    engine::World& world = game().world();
    for (int i = 0; i < kZombies; ++i) {
      const int key = i % 12 + 1;
      const float x = -1.25f + 2.5f * static_cast<float>(i) / kZombies;
      engine::Object& z = world.spawn("def_enemy_" + std::to_string(key), {x, 2.3f, 0}, 0);
      engine::send(z, "Set_Lv", 10);
      engine::send(z, "SET_INDEX", key);
      zombies.emplace_back(z.get<modes::E_Battle>());
      if (i % 4 == 0) step();
    }
    for (auto& z : zombies) z->HP = z->MAX_HP = 1e15;
    line_holds();
    run(3.0);  // at the line, the turrets at their rate
    for (int round = 0; tuned && round < 6; ++round) {
      const std::size_t now = shots();
      if (now == 0) break;
      rate *= static_cast<float>(kShots) / static_cast<float>(now);
      for (auto& slot : ctl().OB_TURRET) {
        if (auto* t = slot ? slot->get<battle::Turret_Script>() : nullptr) t->At_Speed_Plus = rate;
      }
      run(1.5);
    }
  }

  void line_holds() { ctl().Player_Hp = ctl().Max_Player_Hp = 2000000000; }
  void step() {
    game().step();
    // Taps at the limit and every skill as soon as it is full, as a player would.
    for (int i = 0; i < 2; ++i) ctl().toattack();
    for (int s = 0; s < 5; ++s) ctl().toskill(s);
  }
  void run(double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * kFramesPerSecond); ++f) step();
  }
  std::size_t shots() {
    std::size_t n = 0;
    for (const auto& root : game().world().scene_roots()) {
      const engine::Object& o = *root;
      if (!o.active() || o.destroy_marked()) continue;
      if (o.get<battle::Attack_Trigger>()) {
        ++n;
      } else if (o.get<battle::Bim_Shotgun>()) {
        // A pellet holder: its pellets still flying.
        for (const auto& pellet : o.children()) n += pellet->active() && !pellet->destroy_marked() ? 1 : 0;
      }
    }
    return n;
  }
};

void BM_DefenseBattleFrame(benchmark::State& state) {
  Battle b(state.range(0) != 0);
  int frames = 0;
  for (auto _ : state) {
    b.step();
    if (++frames % 512 == 0) {
      state.PauseTiming();
      b.line_holds();
      state.ResumeTiming();
    }
  }
  int at_line = 0;
  for (auto& z : b.zombies) at_line += z && z->Attack_Speed_Stream > 0 ? 1 : 0;
  if (b.ctl().Game_State != modes::kStatePlaying) state.SkipWithError("the fight ended");
  state.counters["shots"] = static_cast<double>(b.shots());
  state.counters["zombies_striking"] = at_line;
  state.counters["turret_rate"] = b.rate;
  state.counters["objects"] = static_cast<double>(b.game().world().object_count());
}
BENCHMARK(BM_DefenseBattleFrame)->ArgName("shots")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace
