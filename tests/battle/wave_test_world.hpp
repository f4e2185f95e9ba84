#pragma once
// The main scene with its wave spawner, for the spawner's and the enemies' tests:
// helpers to run the fight to a wave, to list the live enemies and to kill them by
// message, as a turret's bullets would.

#include <functional>
#include <vector>

#include "battle/enemy_normal.hpp"
#include "battle/wave_manager_lobby.hpp"
#include "lobby/main_scene_world.hpp"

namespace battletest {

class WaveWorld {
 public:
  // `before_scene` runs before "GamePlay" loads (to set the record's stage or the
  // stored wave).
  explicit WaveWorld(const std::function<void(lobbytest::MainSceneWorld&)>& before_scene = {});

  lobbytest::MainSceneWorld& main() { return m_main; }
  engine::Game& game() { return m_main.game(); }
  engine::World& world() { return m_main.game().world(); }
  battle::Wave_Manager_Lobby& spawner() { return *battle::Wave_Manager_Lobby::instance; }

  // Runs until the spawner is on `wave` with its enemies spawned and no transition
  // running; false after `max_seconds`.
  bool run_to_wave(int wave, double max_seconds = 30);
  // Live enemies of the current wave (ordinary) and the boss, if up.
  std::vector<battle::Enemy_Normal*> enemies();
  battle::Enemy_Normal_Boss* boss();
  // Sends each live enemy of the wave a hit as large as its hit points.
  void kill_wave();
  void kill_boss();
  // Every live object with the enemy tag.
  int enemies_on_field();

 private:
  lobbytest::MainSceneWorld m_main;
};

}  // namespace battletest
