#pragma once
// The game's own start-up check, run by the logo driver before it goes on: every
// content table loaded whole, the tables meet the content rules (tables/
// content_check.hpp: no empty, header-only or short table, every row and index a
// rule reads is there), and every list of names in the scene and template files
// that a table column indexes holds an entry for every value of that column.
//
// A failed check stops the start: the problems are logged as errors, the start
// state of the run is marked failed (a headless run then ends with exit status 1)
// and the logo keeps showing the first problem.

#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace shell {

// Every problem that stops the start, first the one to show; empty when the game
// may go on.
std::vector<std::string> start_problems(engine::World& world);

// Runs the check; on a problem logs it, marks the start failed and returns the
// message to show. Returns an empty text when the start may go on.
std::string check_start(engine::World& world);

}  // namespace shell
