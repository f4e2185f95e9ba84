#pragma once
// Registers the component types of the content tables with a factory.

#include "engine/core/factory.hpp"

namespace tables {

void register_tables_components(engine::ComponentFactory& factory);

}  // namespace tables
