#pragma once
// Every component type of the SDK layer, for the factory that builds scenes.

#include "engine/core/factory.hpp"

namespace Tavix {

void register_sdk_components(engine::ComponentFactory& factory);

}  // namespace Tavix
