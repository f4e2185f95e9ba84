#pragma once
// Registers the component types of the player record and its clock with a factory.

#include "engine/core/factory.hpp"

namespace save {

void register_save_components(engine::ComponentFactory& factory);

}  // namespace save
