#pragma once
// The "player" part of a run report: what the record says about the player.

#include <nlohmann/json.hpp>

#include "engine/core/world.hpp"

namespace shell {

// {"level", "exp", "stage", "gold", "gem", "redgem", "pupple", "kills", "tickets":
// {"defense", "raid"}} from the live record; an empty object when there is none.
nlohmann::ordered_json player_summary(engine::World& world);

}  // namespace shell
