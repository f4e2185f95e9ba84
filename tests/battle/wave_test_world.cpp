/*
 * Loads the "GamePlay" scene with an empty board and steps the game until the spawner's state fits
 * the wanted wave. The listing helpers read the spawner's own references and leave out objects
 * already marked for destruction. The kill helpers go through them, so a hit is sent just to what
 * is still live.
 */
#include "battle/wave_test_world.hpp"

#include <cmath>

#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace battletest {

WaveWorld::WaveWorld(const std::function<void(lobbytest::MainSceneWorld&)>& before_scene)
    : m_main("GamePlay", before_scene) {
  m_main.clear_board();  // the waves meet no turret unless a test places one
}

bool WaveWorld::run_to_wave(int wave, double max_seconds) {
  return game().run_until(
      [&] {
        auto& s = spawner();
        if (s.Now_Wave != wave || s.transition_running()) return false;
        // Wave 10 is ready once the boss is up; other waves need at least one live ordinary enemy.
        return wave == 10 ? boss() != nullptr : !enemies().empty();
      },
      max_seconds);
}

std::vector<battle::Enemy_Normal*> WaveWorld::enemies() {
  std::vector<battle::Enemy_Normal*> out;
  for (auto& ref : spawner().enemy_in) {
    if (!ref || ref->destroy_marked()) continue;
    if (auto* e = ref->get<battle::Enemy_Normal>()) out.push_back(e);
  }
  return out;
}

battle::Enemy_Normal_Boss* WaveWorld::boss() {
  auto& ref = spawner().OB_BOSS_OUT;
  if (!ref || ref->destroy_marked()) return nullptr;
  return ref->get<battle::Enemy_Normal_Boss>();
}

void WaveWorld::kill_wave() {
  for (auto* e : enemies()) {
    // Rounded up because the message carries an integer: 2.5 hit points need a hit of 3, where a
    // bare cast would send 2.
    engine::send(e->object(), "GetDamage", static_cast<int>(std::ceil(e->HP)));
  }
}

void WaveWorld::kill_boss() {
  if (auto* b = boss()) engine::send(b->object(), "GetDamage", static_cast<int>(std::ceil(b->HP)));
}

int WaveWorld::enemies_on_field() {
  int n = 0;
  for (auto* o : world().find_all_with_tag("ENEMY")) {
    if (!o->destroy_marked()) ++n;
  }
  return n;
}

}  // namespace battletest
