#pragma once
// The one argument a by-name message carries. Several values travel as one list.

#include <string>
#include <variant>
#include <vector>

#include "engine/core/ref.hpp"

namespace engine {

class Object;

using Arg = std::variant<std::monostate, int, float, double, std::string, Ref<Object>,
                         std::vector<int>, std::vector<float>>;

// "none", "int", "float", ... for log lines about mismatched sends.
const char* arg_kind_name(const Arg& arg);

}  // namespace engine
