#pragma once
// Registers the component types of the rule book with a factory.

#include "engine/core/factory.hpp"

namespace rules {

void register_rules_components(engine::ComponentFactory& factory);

}  // namespace rules
