#pragma once
// Applies settings written as JSON text to a component, the way a scene file
// would, for tests that build their objects in code.

#include <string_view>

#include "engine/core/component.hpp"

namespace render_test {

// Throws engine::DataError on a problem, as a scene load would.
void apply_settings(engine::Component& component, std::string_view json);

}  // namespace render_test
