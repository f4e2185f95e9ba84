#include "modes/register.hpp"

#include "modes/game_script_battle.hpp"

namespace modes {

void register_modes_components(engine::ComponentFactory& factory) {
  factory.add<GameScript_Battle>();
}

}  // namespace modes
