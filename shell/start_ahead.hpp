#pragma once
// What a start does before its Game is made, shared by the game's main and the
// boot benchmark (which boots the same game in-process and must time what it does).

#include <future>

#include "engine/render/text_service.hpp"
#include "engine/runtime/game.hpp"

namespace shell {

// A start allocates some ten megabytes on four threads, in many small steps: the
// parsed data files, the objects of the scenes, the tables. By default each thread's
// heap grows a page at a time (a kernel call each), blocks from 128 KB up are mapped
// and unmapped on their own (each unmapping interrupts every other core the process
// runs on), and freed memory at the top of a heap goes back to the kernel only to be
// asked for again. Heaps grow in large steps instead (address space only: a page is
// given memory when it is first touched) and keep what they freed. First thing in main.
void tune_allocator();

// Starts the reads a start does beside the rest of it, from before the game's own
// workers start: the fonts are looked for, the store file (STORE_DIR/prefs.sqlite3, as
// Game opens it) is opened and checked, the first frame's tables are read. Call just
// before making the Game of this configuration; the fonts go to install_text_engine.
std::future<engine::FontSet> start_reading_ahead(const engine::GameConfig& config);

}  // namespace shell
