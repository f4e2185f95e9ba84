/*
 * Sets glibc's heap limits and starts the early reads of fonts, store and tables.
 */
#include "shell/start_ahead.hpp"

#include <malloc.h>

#include "engine/platform/sqlite_pref_store.hpp"
#include "tables/data_table_manager.hpp"

namespace shell {

void tune_allocator() {
#if defined(__GLIBC__)
  // The shifts give bytes: 16 << 20 is 16777216, or 16 MiB.
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

std::future<engine::FontSet> start_reading_ahead(const engine::GameConfig& config) {
  auto fonts = engine::start_finding_fonts();
  // Without a store directory there is no file to open.
  if (config.store_dir) engine::SqlitePrefStore::open_ahead(*config.store_dir / "prefs.sqlite3");
  tables::read_tables_ahead(config.game_data);
  return fonts;
}

}  // namespace shell
