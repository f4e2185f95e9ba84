#include "modes/register.hpp"

#include "modes/battle_map_manager.hpp"
#include "modes/game_script_battle.hpp"

namespace modes {

void register_modes_components(engine::ComponentFactory& factory) {
  factory.add<GameScript_Battle>();
  factory.add<Battle_Map_Manager>();
}

}  // namespace modes
