/*
 * Hands the factory the mode controller, the map manager and the three enemy types; a new mode
 * component needs its own line here.
 */
#include "modes/register.hpp"

#include "modes/battle_map_manager.hpp"
#include "modes/game_script_battle.hpp"
#include "modes/mode_enemies.hpp"

namespace modes {

void register_modes_components(engine::ComponentFactory& factory) {
  factory.add<GameScript_Battle>();
  factory.add<Battle_Map_Manager>();
  factory.add<E_Battle>();
  factory.add<E_Battle_Drone>();
  factory.add<E_Battle_Bossraid>();
}

}  // namespace modes
