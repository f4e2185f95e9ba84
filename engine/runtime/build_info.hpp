#pragma once
// The build's identity.

namespace engine {

// The build's version ("0.1"), from the project's version in CMake.
const char* build_version();

}  // namespace engine
