// The answer of fontconfig is kept in the user's cache folder and used again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/world.hpp"
#include "engine/render/text_service.hpp"

namespace {

namespace fs = std::filesystem;

TEST(FontCacheTest, ASecondStartReadsTheCacheAndADamagedCacheIsAskedAgain) {
  const fs::path dir = fs::temp_directory_path() / "brimhold_font_cache";
  // Leftovers of an earlier run would let the first start read a cache instead of asking
  // fontconfig.
  fs::remove_all(dir);
  const char* old = std::getenv("XDG_CACHE_HOME");
  // Copied because setenv may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  setenv("XDG_CACHE_HOME", dir.c_str(), 1);

  engine::TextStyle style;
  style.size = 24;
  // Each call builds a new world and text engine, which stands for a new start of the program.
  auto width_now = [&] {
    engine::World world;
    auto text = engine::install_text_engine(world);
    return world.service<engine::TextEngine>()->measure("Hold 最大 สวัสดี", style).width;
  };
  const int first = width_now();
  const fs::path cache = dir / "brimhold" / "fonts.tsv";
  ASSERT_TRUE(fs::exists(cache));
  EXPECT_EQ(width_now(), first) << "the cached fonts measure the same";
  {
    std::ofstream out(cache, std::ios::trunc);
    // The file is well formed but names a font that does not exist, so the entry itself has to be
    // checked.
    out << "brimhold fonts 1\nface\tX\t/no/such/font.ttf\t0\t\t1\nslot\t0\n";
  }
  EXPECT_EQ(width_now(), first) << "a stale cache is replaced by a fresh answer";

  if (old) {
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
  fs::remove_all(dir);
}

}  // namespace
