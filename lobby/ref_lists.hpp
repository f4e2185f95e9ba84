#pragma once
// Entry i of a list of scene references, or nullptr when i is outside the list or the
// entry is unset or gone: the fight's own lookup (battle/list_access.hpp).

#include "battle/list_access.hpp"

namespace lobby {

using battle::at;

}  // namespace lobby
