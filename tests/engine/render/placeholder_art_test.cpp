// Placeholder art and the sprite library: names resolve to art files when there
// are any, otherwise to deterministic drawings that differ per prefix and number.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/temp_folder.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/placeholder_art.hpp"
#include "engine/render/sprite_library.hpp"

namespace engine {
namespace {

// Share of pixels that differ clearly (by more than 48 in some channel).
double differing_share(const Image& a, const Image& b) {
  // Images of different sizes count as wholly different; the loop below indexes both with one
  // offset and needs equal sizes.
  if (a.width != b.width || a.height != b.height) return 1.0;
  std::size_t differ = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    for (std::size_t k = 0; k < 4; ++k) {
      if (std::abs(int{a.rgba[i + k]} - int{b.rgba[i + k]}) > 48) {
        ++differ;
        // One channel is enough; stopping here counts a pixel once however many of its channels
        // differ.
        break;
      }
    }
  }
  return static_cast<double>(differ) / static_cast<double>(a.rgba.size() / 4);
}

// The limit of 200 leaves out soft edges and shadows, so the share speaks for nearly solid pixels.
// The image must have at least one pixel.
double opaque_share(const Image& image) {
  std::size_t opaque = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) opaque += image.rgba[i] > 200 ? 1 : 0;
  return static_cast<double>(opaque) / static_cast<double>(image.rgba.size() / 4);
}

TEST(PlaceholderArt, NamesAreReadByPrefix) {
  using K = PlaceholderKind;
  // A number of -1 stands for a name without one; lit is false for the off forms and for the
  // closed chest.
  struct Case {
    const char* name;
    K kind;
    int number;
    bool lit;
  };
  // A known prefix is not enough: "digit_" lacks its number and "zombie_arm" has none after the z,
  // so both become boxes, as does "chest_lid". For the runes the last number counts, so "Rune_1_9"
  // gives 9, and the 1 or 2 before it picks the kind. Button names match with a small or a capital
  // b.
  const Case cases[] = {
      {"t_12", K::Turret, 12, true},
      {"m_3", K::Material, 3, true},
      {"bc_7", K::BattleCar, 7, true},
      {"z4", K::ZombieBoss, 4, true},
      {"ss2", K::SpikeBoss, 2, true},
      {"MAP_5", K::MapTile, 5, true},
      {"Rune_1_9", K::RoundRune, 9, true},
      {"Rune_2_9", K::HexRune, 9, true},
      {"btn_bg_black_on", K::Button, -1, true},
      {"btn_bg_black_off", K::Button, -1, false},
      {"list_off_b", K::Button, -1, false},
      {"Btn_On", K::Button, -1, true},
      {"Btn_Off", K::Button, -1, false},
      {"icon_gold", K::Icon, -1, true},
      {"star_full", K::StarFull, -1, true},
      {"star_full_2", K::StarFull, 2, true},
      {"star_empty", K::StarEmpty, -1, true},
      {"chest_close", K::Chest, -1, false},
      {"chest_open", K::Chest, -1, true},
      {"chest_lid", K::Box, -1, true},
      {"digit_7", K::Digit, 7, true},
      {"digit_", K::Box, -1, true},
      {"zombie_arm", K::Box, -1, true},
      {"sign", K::Box, -1, true},
  };
  for (const Case& c : cases) {
    const PlaceholderName n = parse_placeholder_name(c.name);
    EXPECT_EQ(n.kind, c.kind) << c.name;
    EXPECT_EQ(n.number, c.number) << c.name;
    EXPECT_EQ(n.lit, c.lit) << c.name;
  }
}

// Pixels depend on the name alone, while ids do not: two drawings of one name are equal in content
// but remain separate images. The opaque share guards against two equal but empty drawings.
TEST(PlaceholderArt, SameNameSamePixels) {
  for (const char* name : {"t_3", "bc_1", "btn_ok_on", "MAP_2", "whatever"}) {
    const Image a = draw_placeholder(name), b = draw_placeholder(name);
    EXPECT_EQ(a.rgba, b.rgba) << name;
    EXPECT_NE(a.id, b.id) << "each drawing is its own image";
    EXPECT_GT(opaque_share(a), 0.08) << name << " shows something solid";
  }
}

// Eight prefixes with five numbers and fourteen single names make 54 drawings, and each is
// compared with each other one.
TEST(PlaceholderArt, NumbersAndPrefixesGiveDistinctArt) {
  const std::vector<std::string> prefixes = {"t_", "m_",   "bc_",     "z",
                                             "ss", "MAP_", "Rune_1_", "Rune_2_"};
  std::vector<std::pair<std::string, Image>> all;
  for (const auto& prefix : prefixes) {
    // 1, 11 and 21 share their last digit, so art that varied by that digit alone would fail here.
    for (int n : {1, 2, 3, 11, 21}) {
      std::string name = prefix;
      name += std::to_string(n);
      all.emplace_back(name, draw_placeholder(name));
    }
  }
  for (const char* name : {"icon_gold", "icon_gem", "icon_redgem", "icon_heart", "star_full",
                           "star_full_2", "star_empty", "crate", "barrel", "chest_close",
                           "chest_open", "digit_0", "digit_1", "digit_8"}) {
    all.emplace_back(name, draw_placeholder(name));
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Starting after i takes each pair once and never compares a drawing with itself.
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      // Pairs of different sizes pass outright with a share of 1; for equal sizes more than one
      // pixel in a hundred must differ clearly.
      EXPECT_GT(differing_share(all[i].second, all[j].second), 0.01)
          << all[i].first << " and " << all[j].first << " look alike";
    }
  }
}

TEST(PlaceholderArt, OnAndOffButtonsAreVisiblyDifferent) {
  for (const auto& [on, off] :
       std::vector<std::pair<const char*, const char*>>{{"btn_bg_black_on", "btn_bg_black_off"},
                                                        {"list_on_b", "list_off_b"},
                                                        {"Btn_On", "Btn_Off"}}) {
    const Image a = draw_placeholder(on), b = draw_placeholder(off);
    // With unequal widths the share would be 1 whatever was drawn, and the next check would show
    // nothing.
    ASSERT_EQ(a.width, b.width);
    EXPECT_GT(differing_share(a, b), 0.25) << on << " / " << off;
  }
  EXPECT_EQ(draw_placeholder("list_on_b").width, 320);
  // 4.76 units at 100 px a unit make 476 pixels.
  EXPECT_EQ(draw_placeholder("MAP_1").height, 476) << "a map tile is 4.76 units tall";
}

TEST(Painter, DigitsAreWholePixelCells) {
  Image image = make_image(20, 10);
  Painter p(image);
  // A digit 5 high is 3 wide, so centring gives (10 - 1.5, 5 - 2.5) = (8.5, 2.5), which rounds to
  // (9, 3). Without the rounding the cells would straddle pixels and show partial alpha.
  p.number("1", {10, 5}, 5, Color::white(), 0, Color::black());
  // "1" is 010 / 110 / 010 / 010 / 111 in 1-pixel cells; centred on (10, 5) it
  // starts at (9, 3) once rounded to whole pixels.
  auto on = [&](int x, int y) {
    // Reads the alpha byte in a row of 20 pixels; just full coverage counts as on, so a blurred
    // cell fails.
    return image.rgba[(static_cast<std::size_t>(y) * 20 + static_cast<std::size_t>(x)) * 4 + 3] ==
           255;
  };
  const char* rows[] = {".#.", "##.", ".#.", ".#.", "###"};
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 3; ++col) {
      EXPECT_EQ(on(9 + col, 3 + row), rows[row][col] == '#') << "cell " << col << "," << row;
    }
  }
  // Two digits of 3 pixels and a gap of 1 between them.
  EXPECT_FLOAT_EQ(Painter::number_width("12", 5), 7);
}

class SpriteLibraryTest : public ::testing::Test {
 protected:
  // The art folder sits one level down, which leaves room beside it for a file the library must
  // not reach.
  void SetUp() override { std::filesystem::create_directories(folder.path() / "art"); }
  Image solid(int w, int h, Color c) {
    Image image = make_image(w, h);
    Painter(image).clear(c);
    return image;
  }
  // Each test gets its own fixture and so its own folder; files written by one are not seen by the
  // next.
  testing_support::TempFolder folder;
};

TEST_F(SpriteLibraryTest, ArtFilesOverridePlaceholdersAndNothingLoadsUntilAsked) {
  // A size of 4 x 2 tells the file from the turret placeholder, which is 128 wide.
  const Image red = solid(4, 2, Color::rgb(0xff0000));
  ASSERT_TRUE(save_png(red, folder.path() / "art" / "t_1.png"));
  SpriteLibrary library(folder.path() / "art");
  EXPECT_EQ(library.size(), 0u);
  EXPECT_TRUE(library.has_art("t_1"));
  EXPECT_FALSE(library.has_art("t_2"));

  // Held across the request for "t_2" below: the address check then shows that adding a sprite
  // does not move those already kept.
  const Image& loaded = library.get("t_1");
  EXPECT_EQ(loaded.width, 4);
  EXPECT_EQ(loaded.rgba, red.rgba);
  EXPECT_EQ(library.get("t_2").width, 128) << "no file: the turret placeholder";
  EXPECT_EQ(&library.get("t_1"), &loaded) << "kept: same image, same id";
  // "t_1" was asked for twice but counts once.
  EXPECT_EQ(library.size(), 2u);
}

TEST_F(SpriteLibraryTest, BadFilesAndUnsafeNamesFallBackToPlaceholders) {
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the library looks for it.
  std::ofstream(folder.path() / "art" / "broken.png") << "not a png";
  // A real, readable image just outside the art folder: had the name with ".." been followed, the
  // width below would be 3 and not the placeholder's 96.
  ASSERT_TRUE(save_png(solid(3, 3, Color::white()), folder.path() / "secret.png"));
  SpriteLibrary library(folder.path() / "art");
  // Capture starts before the request because the message about the broken file is logged while it
  // is served.
  log().set_capture(true);
  log().clear_captured();
  EXPECT_EQ(library.get("broken").rgba, draw_placeholder("broken").rgba);
  EXPECT_TRUE(log().has_captured("broken.png"));
  log().set_capture(false);
  EXPECT_FALSE(library.has_art("../secret"));
  EXPECT_EQ(library.get("../secret").width, 96) << "never read from outside the art folder";
  EXPECT_EQ(library.get("").width, 96);
}

}  // namespace
}  // namespace engine
