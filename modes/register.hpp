#pragma once
// Registers the component types of the mode battles with a factory.

#include "engine/core/factory.hpp"

namespace modes {

void register_modes_components(engine::ComponentFactory& factory);

}  // namespace modes
