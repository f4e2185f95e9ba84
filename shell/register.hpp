#pragma once
// Every component type of the game, for the factory that builds scenes.

#include "engine/core/factory.hpp"

namespace shell {

void register_game_components(engine::ComponentFactory& factory);

}  // namespace shell
