// The main scene at work, from a mid-game record: 25 turrets of every type on the
// board at level 30 (the control turret a top-grade one), all five skills learned,
// player level 30, stage 30.
//
//   BM_MainSceneFrameFullLoad  one whole headless frame (Game::step at 1/64 s plus the
//                              --autoplay policy) of "GamePlay": the stage's own waves
//                              and 100 more enemies that do not fall (hit points raised),
//                              so the 25 turrets fire at their rate all the time; taps
//                              at the limit, auto attack and the skills running; the
//                              shots, hits, numbers, loot and the whole UI included.
//   BM_AutoplayHours/H         H simulated hours of --autoplay play (1/64 s frames),
//                              one run per iteration. Counters: objects and resident
//                              memory after hour 1 and at the end, peak resident memory,
//                              the stage reached, and simulated seconds per wall second.
//   BM_AutoplaySpending/S      one simulated hour of --autoplay from a fresh record,
//                              without (S = 0) and with (S = 1) the policy's spending.
//                              Counters: the board's damage per second with its bonuses,
//                              its turrets, their summed levels and plus grades, the
//                              best lobby stage, the player level and the modes' best
//                              stages at the end.
//   BM_TurretPageSelectBagTurret  a tap on a cell of a full turret bag (49 turrets of
//                              every kind and grade) with the turret page open: the card
//                              and all 50 bag cells redrawn, the range preview scaled.
//   BM_TenTurretDrawAndScreen  the shop's "Draw x10" in the mid-game scene: ten rare
//                              draws into the bag, the record saved, the ten-turret
//                              screen spawned and filled, and closed (the next frame, which
//                              removes it, and emptying the bag between runs are untimed).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/autoplay.hpp"
#include "bench/instructions.hpp"
#include "battle/enemy_normal.hpp"
#include "battle/spawn_pool.hpp"
#include "battle/wave_manager_lobby.hpp"
#include "lobby/draw_screens.hpp"
#include "lobby/game_script_lobby.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "rules/data_base_script.hpp"
#include "lobby/game_script_lobby.hpp"
#include "save/data_manager.hpp"
#include "shell/register.hpp"

namespace {

constexpr int kStage = 30;
constexpr int kFramesPerSecond = 64;

// kB of a /proc/self/status line ("VmRSS", "VmHWM").
double status_kb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
  }
  return 0;
}

// The game after its first run's logo frame, the record made; `before_scene` gives
// the record what the main scene starts with.
template <class Prepare>
std::unique_ptr<engine::Game> main_scene(Prepare before_scene) {
  engine::GameConfig config;
  config.game_data = BRIMHOLD_DATA_DIR;
  config.first_scene = "0_Logo";
  auto game = std::make_unique<engine::Game>(config, shell::register_game_components);
  game->boot();
  game->step();
  before_scene(save::DataManager::Instance(game->world()).gameData);
  game->world().load_scene_now("GamePlay");
  game->step();
  return game;
}

std::unique_ptr<engine::Game> mid_game() {
  return main_scene([](save::GameData& d) {
    for (int slot = 0; slot < 25; ++slot) {
      // Every type and grade: keys 1..50 cover five types at five grades twice.
      d.Inven_Equiped_Turret_Index[slot] = slot == 12 ? 50 : 1 + (slot * 2) % 50;
      d.Inven_Equiped_Turret_Lv[slot] = 30;
      d.Inven_Equiped_Turret_Plus[slot] = 2;
    }
    for (int i = 0; i < 5; ++i) {
      d.Skill_Unlock[i] = true;
      d.Skill_Lv[i] = 5;
    }
    d.playerLevel = 30;
    d.Now_Wave = kStage;
    d.Maxstageclear[0] = kStage;
  });
}

void BM_MainSceneFrameFullLoad(benchmark::State& state) {
  auto game = mid_game();
  app::AutoPlayer player;
  engine::World& world = game->world();
  auto step = [&] {
    game->step();
    player.after_frame(*game);
  };
  for (int i = 0; i < 8 * kFramesPerSecond; ++i) step();  // the first wave is on the field
  battle::Wave_Manager_Lobby& spawner = *battle::Wave_Manager_Lobby::instance;
  const engine::Vec3 origin = spawner.Pos_Enemy_Make->world_position();
  std::vector<engine::Ref<battle::Enemy_Normal>> standing;
  for (int i = 0; i < 100; ++i) {
    const int key = i % 12 + 1;
    const float offset = 1.0f - 2.0f * static_cast<float>(i) / 100;
    engine::Object& e = world.spawn("enemy_" + std::to_string(key), origin + engine::Vec3{offset, 0, 0}, 0);
    engine::send(e, "setnumb_Index", key);
    engine::send(e, "Set_Lv", 100);
    engine::send(e, "Crate_This");
    engine::send(e, "Set_Start_X_pos", offset);
    standing.emplace_back(e.get<battle::Enemy_Normal>());
    if (i % 4 == 0) step();
  }
  for (auto& e : standing) {
    if (e) e->HP = e->MAX_HP = 1e15;
  }
  for (int i = 0; i < 4 * kFramesPerSecond; ++i) step();  // walked in, turrets at their rate
  {
    benchtools::MeasuredLoop measured("BM_MainSceneFrameFullLoad");
    for (auto _ : state) step();
    measured.count(state.iterations());
  }
  int alive = 0;
  for (auto& e : standing) alive += e ? 1 : 0;
  state.counters["standing_enemies"] = alive;
  state.counters["objects"] = static_cast<double>(world.object_count());
}
BENCHMARK(BM_MainSceneFrameFullLoad)->Unit(benchmark::kMicrosecond)->MinTime(3);

void BM_TurretPageSelectBagTurret(benchmark::State& state) {
  auto game = mid_game();
  save::GameData& d = save::DataManager::Instance(game->world()).gameData;
  for (int slot = 1; slot <= 49; ++slot) {
    d.Inven_Turret_Index[static_cast<std::size_t>(slot)] = 1 + (slot * 7) % 50;
    d.Inven_Turret_Lv[static_cast<std::size_t>(slot)] = slot % 20;
    d.Inven_Turret_Plus[static_cast<std::size_t>(slot)] = slot % 11;
    d.Inven_Turret_Locked[static_cast<std::size_t>(slot)] = slot % 3 == 0;
  }
  lobby::GameScript_Lobby& lobby = *lobby::GameScript_Lobby::instance;
  lobby.selectbot(0);
  game->step();
  int slot = 0;
  for (auto _ : state) {
    slot = slot % 49 + 1;
    lobby.select_tr_btn(slot);
  }
  benchmark::DoNotOptimize(lobby.s_t_index);
}
BENCHMARK(BM_TurretPageSelectBagTurret)->Unit(benchmark::kMicrosecond);

void BM_AutoplayHours(benchmark::State& state) {
  const int hours = static_cast<int>(state.range(0));
  double objects_1 = 0, objects_end = 0, rss_1 = 0, rss_end = 0, stage = 0, kills = 0, gold = 0;
  for (auto _ : state) {
    auto game = mid_game();
    app::AutoPlayer player;
    engine::World& world = game->world();
    benchtools::MeasuredLoop measured("BM_AutoplayHours frames");
    std::size_t pool_spawned_before = 0;
    for (int h = 1; h <= hours; ++h) {
      for (long long f = 0; f < 3600LL * kFramesPerSecond; ++f) {
        game->step();
        player.after_frame(*game);
      }
      measured.count(3600LL * kFramesPerSecond);
      if (h == 1) {
        objects_1 = static_cast<double>(world.object_count());
        rss_1 = status_kb("VmRSS");
      }
      // Each hour's figures on the error stream, to see whether anything grows.
      // Pool spawns: objects the scene's pool had to make anew in the hour (a pool
      // that only reuses makes none; a scene load starts a new pool).
      const auto* spawner = battle::Wave_Manager_Lobby::instance.get();
      const battle::SpawnPool* pool = battle::pool_of(world);
      const std::size_t pool_spawns = pool ? pool->spawned() : 0;
      if (pool_spawns < pool_spawned_before) pool_spawned_before = 0;  // a new scene's pool
      std::fprintf(stderr, "hour %2d: stage %5d, objects %6zu, resident %.1f MB, pool spawns %zu\n", h,
                   spawner ? spawner->Now_Stage : 0, world.object_count(), status_kb("VmRSS") / 1024,
                   pool_spawns - pool_spawned_before);
      pool_spawned_before = pool_spawns;
    }
    objects_end = static_cast<double>(world.object_count());
    rss_end = status_kb("VmRSS");
    stage = battle::Wave_Manager_Lobby::instance ? battle::Wave_Manager_Lobby::instance->Now_Stage : 0;
    const save::GameData& d = save::DataManager::Instance(world).gameData;
    kills = d.Infor_KillMonster;
    gold = static_cast<double>(d.gold);
    // The exact outcome, to compare runs of two builds (the counters round).
    std::fprintf(stderr, "end: stage %.0f, kills %.0f, gold %.0f, level %d\n", stage, kills, gold,
                 d.playerLevel);
  }
  state.counters["objects_h1"] = objects_1;
  state.counters["objects_end"] = objects_end;
  state.counters["rss_h1_MB"] = rss_1 / 1024;
  state.counters["rss_end_MB"] = rss_end / 1024;
  state.counters["peak_rss_MB"] = status_kb("VmHWM") / 1024;
  state.counters["stage"] = stage;
  state.counters["kills"] = kills;
  state.counters["gold"] = gold;
  state.counters["sim_s_per_wall_s"] =
      benchmark::Counter(3600.0 * hours * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_TenTurretDrawAndScreen(benchmark::State& state) {
  auto game = mid_game();
  engine::World& world = game->world();
  lobby::GameScript_Lobby& lobby = *lobby::GameScript_Lobby::instance;
  save::GameData& d = save::DataManager::Instance(world).gameData;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t slot = 1; slot < 50; ++slot) d.Inven_Turret_Index[slot] = 0;
    lobby.GEM = 2000;
    state.ResumeTiming();
    const std::vector<int> drawn = lobby.Draw_Turret_Gem_10x();
    auto* screen = world.find_component<lobby::Draw_Turret_10X>();
    if (drawn.size() != 10 || !screen) {
      state.SkipWithError("the ten draws did not open their screen");
      break;
    }
    screen->Desthis();
    state.PauseTiming();
    game->step();  // the screen goes; the fight's frame itself is BM_MainSceneFrameFullLoad's
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TenTurretDrawAndScreen)->Unit(benchmark::kMicrosecond)->MinTime(2);

BENCHMARK(BM_AutoplayHours)->Arg(1)->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AutoplaySpending(benchmark::State& state) {
  const bool spending = state.range(0) != 0;
  double dps = 0, turrets = 0, levels = 0, plus = 0, stage = 0, level = 0, defense = 0, raid = 0;
  for (auto _ : state) {
    auto game = main_scene([](save::GameData&) {});
    app::AutoPlayer player(spending);
    for (long long f = 0; f < 3600LL * kFramesPerSecond; ++f) {
      game->step();
      player.after_frame(*game);
    }
    const save::GameData& d = save::DataManager::Instance(game->world()).gameData;
    dps = rules::DataBaseScript::instance->Get_Total_Dps();
    turrets = levels = plus = 0;
    for (int slot = 0; slot < 25; ++slot) {
      if (d.Inven_Equiped_Turret_Index[slot] == 0) continue;
      ++turrets;
      levels += d.Inven_Equiped_Turret_Lv[slot];
      plus += d.Inven_Equiped_Turret_Plus[slot];
    }
    stage = d.Maxstageclear[0];  // the run may end inside a mode battle
    level = d.playerLevel;
    defense = d.Maxstageclear[1];
    raid = d.Maxstageclear[2];
  }
  state.counters["board_dps"] = dps;
  state.counters["board_turrets"] = turrets;
  state.counters["board_levels"] = levels;
  state.counters["board_plus"] = plus;
  state.counters["stage"] = stage;
  state.counters["player_level"] = level;
  state.counters["defense_cleared"] = defense;
  state.counters["raid_cleared"] = raid;
}
BENCHMARK(BM_AutoplaySpending)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
