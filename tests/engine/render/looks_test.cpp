// The looks as image operations: silhouettes and the dissolve cut.

#include <gtest/gtest.h>

#include "engine/render/looks.hpp"
#include "engine/render/painter.hpp"

namespace engine {
namespace {

// The radius of 28 in a 64 pixel square leaves a transparent border, so the tests see both covered
// and empty pixels.
Image disc() {
  Image image = make_image(64, 64);
  Painter(image).fill_circle({32, 32}, 28, Color{0.2f, 0.6f, 0.4f, 1});
  return image;
}

// Alpha is the fourth byte of a pixel, hence the start at 3. A value above 0 counts, so half
// covered edge pixels are included.
double share_with_alpha(const Image& image) {
  std::size_t n = 0, total = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
    n += image.rgba[i] > 0 ? 1 : 0;
    ++total;
  }
  return static_cast<double>(n) / static_cast<double>(total);
}

TEST(Looks, SilhouetteIsWhiteWhereTheImageIs) {
  const Image src = disc();
  const Image s = silhouette_of(src);
  ASSERT_EQ(s.rgba.size(), src.rgba.size());
  for (std::size_t i = 0; i < s.rgba.size(); i += 4) {
    EXPECT_EQ(s.rgba[i + 3], src.rgba[i + 3]);
    if (s.rgba[i + 3] > 0) {
      // The bitwise and is 255 only if each of the three channels is 255.
      EXPECT_EQ(s.rgba[i] & s.rgba[i + 1] & s.rgba[i + 2], 255);
    }
  }
  EXPECT_NE(s.id, src.id);
}

TEST(Looks, DissolveCutsMoreAsPowerGrows) {
  const Image src = disc();
  const double whole = share_with_alpha(src);
  EXPECT_EQ(dissolve_of(src, {0, Color::white(), 0.1f, 1}).rgba, src.rgba)
      << "power 0 leaves the image";
  EXPECT_EQ(share_with_alpha(dissolve_of(src, {1, Color::white(), 0.1f, 1})), 0)
      << "power 1 cuts all";
  // Starting from the uncut share makes the lowest power prove a cut too. The share is then taken
  // relative to the disc: power 0.5 must leave between 0.3 and 0.7 of it.
  double previous = whole;
  for (float power : {0.25f, 0.5f, 0.75f}) {
    const double left = share_with_alpha(dissolve_of(src, {power, Color::white(), 0, 4}));
    EXPECT_LT(left, previous) << power;
    EXPECT_NEAR(left / whole, 1 - power, 0.2) << "the cut share follows the power roughly";
    previous = left;
  }
}

TEST(Looks, DissolveEdgeAndOffset) {
  const Image src = disc();
  const Dissolve d{0.4f, Color::rgb(0xff8000), 0.08f, 2};
  const Image cut = dissolve_of(src, d);
  std::size_t edge = 0;
  for (std::size_t i = 0; i < cut.rgba.size(); i += 4) {
    // 0xff8000 as bytes. The disc's own red is about 51, so its pixels cannot be mistaken for the
    // edge.
    const bool orange = cut.rgba[i] == 255 && cut.rgba[i + 1] == 128 && cut.rgba[i + 2] == 0;
    edge += orange && cut.rgba[i + 3] > 0 ? 1 : 0;
  }
  EXPECT_GT(edge, 20u) << "a band of edge colour borders the cut";
  EXPECT_EQ(dissolve_of(src, d).rgba, cut.rgba) << "same offset, same pattern";
  Dissolve other = d;
  other.noise_offset = 3;
  EXPECT_NE(dissolve_of(src, other).rgba, cut.rgba) << "another offset, another pattern";
}

// 0.5 and 0.503 are close enough to share a key, 0.53 is not. Resetting b to a before each further
// change keeps the difference to one field.
TEST(Looks, QuantisedDissolvesShareAKey) {
  const Dissolve a{0.5f, Color::white(), 0.05f, 2};
  Dissolve b = a;
  b.power = 0.503f;
  EXPECT_EQ(dissolve_key(a), dissolve_key(b));
  b.power = 0.53f;
  EXPECT_NE(dissolve_key(a), dissolve_key(b));
  b = a;
  b.edge_color = Color::rgb(0xff0000);
  EXPECT_NE(dissolve_key(a), dissolve_key(b));
  b = a;
  b.noise_offset = 3;
  EXPECT_NE(dissolve_key(a), dissolve_key(b));
}

}  // namespace
}  // namespace engine
