#pragma once
// Registers the component types of the lobby battle with a factory.

#include "engine/core/factory.hpp"

namespace battle {

void register_battle_components(engine::ComponentFactory& factory);

}  // namespace battle
