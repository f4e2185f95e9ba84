// One frame of the main scene's fight with a full field: 100 live enemies of every
// kind walking their loop around the car, each with three running conditions (Fire,
// which ticks damage and a condition number every second, the 0.5 slow and Target)
// and a damage number of its own on the field, hit-point bars shown (target: at most
// 0.15 ms a frame, Release).
//
// The counters say what the field held when the run ended: enemies walking the loop,
// conditions running, damage and condition numbers shown.
//
//   BM_HundredEnemiesFrame   a whole frame of the headless game (Game::step at 1/64 s):
//                            first-frame and per-frame calls, routines, the trigger
//                            sub-steps with the enemies' moving colliders, animation,
//                            the numbers' own updates and the destroy flush; everything
//                            else in the scene (lobby, UI, spawner) included.
//
// The field is set up once: the enemies are spawned from their templates and
// configured through the same four messages the spawner sends, walked in to their
// loop, and given their conditions and numbers; the spawner's own waves are stopped so
// that the count stays at 100. Hit points are raised so nothing dies while it runs.

#include <benchmark/benchmark.h>

#include <vector>

#include "battle/damage_numbers.hpp"
#include "battle/effect_relays.hpp"
#include "battle/enemy_normal.hpp"
#include "battle/item_manager.hpp"
#include "battle/wave_manager_lobby.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "shell/register.hpp"

namespace {

constexpr int kEnemies = 100;
constexpr int kKinds = 12;

struct Field {
  std::unique_ptr<engine::Game> game;
  std::vector<battle::Enemy_Normal*> enemies;

  Field() {
    engine::GameConfig config;
    config.game_data = BRIMHOLD_DATA_DIR;
    config.first_scene = "0_Logo";
    game = std::make_unique<engine::Game>(config, shell::register_game_components);
    game->boot();
    game->step();
    game->world().load_scene_now("GamePlay");
    game->step();
    engine::World& world = game->world();
    battle::Wave_Manager_Lobby& spawner = *battle::Wave_Manager_Lobby::instance;
    spawner.stop_all_routines();
    spawner.Now_Wave = 1;
    const engine::Vec3 origin = spawner.Pos_Enemy_Make->world_position();
    for (int i = 0; i < kEnemies; ++i) {
      const int key = i % kKinds + 1;
      const float offset = 1.0f - 2.0f * static_cast<float>(i) / kEnemies;
      engine::Object& e =
          world.spawn("enemy_" + std::to_string(key), origin + engine::Vec3{offset, 0, 0}, 0);
      engine::send(e, "setnumb_Index", key);
      engine::send(e, "Set_Lv", 100);
      engine::send(e, "Crate_This");
      engine::send(e, "Set_Start_X_pos", offset);
      enemies.push_back(e.get<battle::Enemy_Normal>());
    }
    // Walk in and spread round the loop.
    game->run_seconds(6);
    battle::ItemManager& items = *battle::ItemManager::instance;
    // Conditions land over most of a second, so the Fire ticks spread over the frames.
    int landed = 0;
    for (battle::Enemy_Normal* e : enemies) {
      if (++landed % 2 == 0) game->step();
      e->HP = e->MAX_HP = 1e15;
      e->Resist = 0;
      e->Immune.clear();
      for (int condition : {3, 10, 14}) e->Condition_Hit(condition, 1e6f);
      engine::send(e->object(), "GetDamage", 1);
      engine::Object* number =
          items.Make_Number(items.Sprite_Number[4], e->object().world_position(), 1234);
      if (auto* life = number ? number->get<battle::Des_Second>() : nullptr) life->DesTime = 1e6f;
    }
    game->run_frames(2);
  }

  bool sound() const {
    for (const battle::Enemy_Normal* e : enemies) {
      if (e->Death_Bool || e->Move_State < 1) return false;
    }
    return true;
  }
};

void BM_HundredEnemiesFrame(benchmark::State& state) {
  Field field;
  if (!field.sound()) state.SkipWithError("the field did not walk in");
  for (auto _ : state) field.game->step();
  // What the field held at the end: every enemy still walking with its three conditions.
  int walking = 0, conditions = 0;
  for (const battle::Enemy_Normal* e : field.enemies) {
    if (!e->Death_Bool && e->Bool_Move && !e->Speed_Move) ++walking;
    for (bool on : e->conditions.BOOL_CONDITION) conditions += on ? 1 : 0;
  }
  int numbers = 0;
  for (const auto& root : field.game->world().scene_roots()) {
    if (root->active() && (root->get<battle::Img_Text>() || root->get<battle::Img_Text_Cri>())) {
      ++numbers;
    }
  }
  state.counters["walking"] = walking;
  state.counters["numbers"] = numbers;
  state.counters["conditions"] = conditions;
  state.counters["objects"] = static_cast<double>(field.game->world().object_count());
}
BENCHMARK(BM_HundredEnemiesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
