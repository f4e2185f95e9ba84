// The offscreen backend's rasteriser against expected pixels: one table of
// small scenes, each with the pixels it must show; and the properties a table
// cannot show (front-to-back drawing agreeing with back-to-front blending,
// turned copies drawing what the turned quad draws, triangles meeting without
// gaps, caches letting go).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/painter.hpp"
#include "engine/render/soft_raster.hpp"

namespace engine {
namespace {

// Channels are ints rather than bytes, so the differences taken in near() can go below zero.
struct Rgb {
  int r, g, b;
};

// Lets a failed check print the pixel it found beside the one it expected.
std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Reads a pixel from rows of 4 bytes a pixel and drops the alpha. The position must lie inside the
// image, as nothing here checks it.
Rgb at(const Image& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)) *
                        4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// The tolerance holds for each channel by itself, not for their sum.
bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

Image solid(int w, int h, Color c) {
  Image image = make_image(w, h);
  Painter(image).clear(c);
  return image;
}

// Left half red, right half blue.
Image halves(int w, int h) {
  // For an odd width the right part takes the extra column: 37 splits into 18 and 19, so no column
  // stays empty.
  Image image = make_image(w, h);
  Painter p(image);
  p.fill_rect({0, 0, static_cast<float>(w / 2), static_cast<float>(h)}, Color::rgb(0xff0000));
  p.fill_rect({static_cast<float>(w / 2), 0, static_cast<float>(w - w / 2), static_cast<float>(h)},
              Color::rgb(0x0000ff));
  return image;
}

// A text-like coverage image: full coverage on the left half, half on the right.
Image coverage(int w, int h) {
  // Filled in by hand: a coverage image has one byte a pixel in alpha, and its rgba stays empty.
  Image image;
  image.width = w;
  image.height = h;
  image.format = PixelFormat::Alpha;
  image.alpha.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.alpha[static_cast<std::size_t>(y * w + x)] = x < w / 2 ? 255 : 128;
  // Built without make_image(), so it has to take an id of its own here.
  image.id = Image::next_id();
  return image;
}

// Corners of a w by h rectangle turned about its centre, in the order top left, top right, bottom
// right, bottom left before the turn. With y pointing down, a positive angle turns clockwise on
// the canvas.
std::array<Vec2, 4> turned(Vec2 centre, float w, float h, float degrees) {
  const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  auto p = [&](float x, float y) {
    return Vec2{centre.x + x * c - y * s, centre.y + x * s + y * c};
  };
  return {p(-w / 2, -h / 2), p(w / 2, -h / 2), p(w / 2, h / 2), p(-w / 2, h / 2)};
}

// Small frames, canvas pixels as they are (no letterbox).
Image draw(const DrawList& list, int w = 200, int h = 200) {
  // A new rasteriser for each call, so nothing cached by an earlier scene can affect the result.
  // The list is drawn in the order it has; callers with several quads sort it first.
  SoftRaster raster(w, h);
  raster.draw(list, Letterbox{});
  return raster.capture();
}

// The images the scenes draw; they outlive the lists that point at them.
struct Images {
  Image red = solid(10, 10, Color::rgb(0xff0000));
  Image white = solid(10, 10, Color::white());
  Image split = halves(20, 10);
  Image text = coverage(20, 10);
  // A 6 x 6 square inside a transparent margin of 2 pixels, for looks that must respect the shape
  // of an image.
  Image dot = [] {
    Image image = make_image(10, 10);
    Painter(image).fill_rect({2, 2, 6, 6}, Color::rgb(0xff0000));
    return image;
  }();
};

// The tolerance is 0 unless given, so a probe without one demands the exact colour.
struct Probe {
  int x, y;
  Rgb expected;
  int tolerance = 0;
};

// One row of the table: build fills an empty list, what names the scene in a failure, and the
// probes are read from the finished frame.
struct Scene {
  const char* what;
  std::function<void(DrawList&, const Images&)> build;
  std::vector<Probe> probes;
};

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kGreen{0, 255, 0};

class SoftRasterScenes : public ::testing::TestWithParam<Scene> {};

TEST_P(SoftRasterScenes, ShowTheExpectedPixels) {
  const Scene& scene = GetParam();
  const Images images;
  DrawList list;
  scene.build(list, images);
  // Puts the quads in the order of their layers and depths before drawing; scenes with overlapping
  // quads rely on it.
  list.sort();
  const Image out = draw(list);
  for (const Probe& p : scene.probes) {
    EXPECT_TRUE(near(at(out, p.x, p.y), p.expected, p.tolerance))
        << scene.what << " at (" << p.x << ", " << p.y << "): " << at(out, p.x, p.y)
        << ", expected " << p.expected;
  }
}

const Scene kScenes[] = {
    {"an opaque quad covers exactly its pixels",
     [](DrawList& l, const Images& i) {
       // Position and size: columns 20 to 59 and rows 30 to 79 are covered, and the pixels just
       // past either end stay black.
       l.add_rect({20, 30, 40, 50}, &i.red, Color::white(), DrawLayer::Field, 0);
     },
     {{20, 30, kRed},
      {59, 79, kRed},
      {19, 30, kBlack},
      {60, 50, kBlack},
      {40, 29, kBlack},
      {40, 80, kBlack}}},
    {"half alpha blends over what is below",
     [](DrawList& l, const Images& i) {
       l.add_rect({0, 0, 100, 100}, nullptr, Color::rgb(0x0000ff), DrawLayer::Field, 0);
       // Half of white plus half of blue gives 127.5 in red and green and a full 255 in blue; the
       // tolerance of 1 covers the rounding.
       l.add_rect({0, 0, 50, 100}, &i.white, Color::white().with_alpha(0.5f), DrawLayer::Field, 1);
     },
     {{25, 50, {128, 128, 255}, 1}, {75, 50, kBlue}}},
    {"the quad colour tints the texels",
     [](DrawList& l, const Images& i) {
       l.add_rect({10, 10, 50, 50}, &i.white, Color{0.5f, 1, 0, 1}, DrawLayer::Field, 0);
     },
     {{30, 30, {128, 255, 0}, 1}}},
    {"corners in reverse order flip the texture",
     [](DrawList& l, const Images& i) {
       DrawQuad q;
       q.image = &i.split;
       // Corner 0 takes the image's top left, corner 1 its top right, and so on round. With corner
       // 0 at x 100 the red left half shows on the right.
       q.corners = {Vec2{100, 0}, {0, 0}, {0, 50}, {100, 50}};  // mirrored on x
       l.add(q);
       // The image's top edge now runs up the left side, from (0, 150) to (0, 100), so red lies at
       // the bottom and blue above it.
       q.corners = {Vec2{0, 150}, {0, 100}, {50, 100}, {50, 150}};  // a quarter turn
       l.add(q);
     },
     {{20, 25, kBlue}, {80, 25, kRed}, {25, 140, kRed}, {25, 110, kBlue}}},
    {"scaling samples the nearest texel",
     [](DrawList& l, const Images& i) {
       // 20 texels over 200 pixels make 10 pixels a texel: pixel 99 falls in texel 9, the last red
       // one, and pixel 100 in texel 10, the first blue one.
       DrawQuad& q = l.add_rect({0, 0, 200, 40}, &i.split, Color::white(), DrawLayer::Field, 0);
       q.look = Look::Dissolve;  // drawn from the image itself, not from a resized copy
       q.dissolve.power = 0;
       DrawQuad& half = l.add_rect({0, 50, 100, 20}, &i.split, Color::white(), DrawLayer::Field, 0);
       // The source is given in texels of the image. Pixel 1 being blue shows that nothing from
       // left of the source rectangle gets in.
       half.source = {10, 0, 10, 10};  // the blue half only
     },
     {{99, 20, kRed}, {100, 20, kBlue}, {1, 60, kBlue}, {98, 60, kBlue}, {100, 60, kBlack}}},
    {"a clip rectangle limits the quad",
     [](DrawList& l, const Images& i) {
       // The clip is a position and a size too, so columns 50 to 79 and rows 60 to 99 remain of a
       // quad that fills the frame.
       l.add_rect({0, 0, 200, 200}, &i.red, Color::white(), DrawLayer::Ui, 0).clip = {50, 60, 30,
                                                                                      40};
     },
     {{50, 60, kRed},
      {79, 99, kRed},
      {49, 70, kBlack},
      {80, 70, kBlack},
      {60, 59, kBlack},
      {60, 100, kBlack}}},
    {"a turned quad covers the pixels whose centres are inside it",
     [](DrawList& l, const Images& i) {
       DrawQuad q;
       q.image = &i.red;
       // The corner on the vertical axis is 50 x 1.414 = 70.7 px away, so y 32, at 68 px, is
       // inside and y 28, at 72, is outside. (55, 55) would be covered if the quad were not
       // turned.
       q.corners = turned({100, 100}, 100, 100, 45);
       l.add(q);
     },
     // The square's corners are 70.7 px from the centre along the axes.
     {{100, 100, kRed},
      {100, 32, kRed},
      {168, 100, kRed},
      {100, 28, kBlack},
      {172, 100, kBlack},
      {55, 55, kBlack},
      {145, 145, kBlack}}},
    {"flash shows the shape in the quad colour",
     [](DrawList& l, const Images& i) {
       DrawQuad& q =
           l.add_rect({0, 0, 100, 100}, &i.dot, Color::rgb(0x00ff00), DrawLayer::Field, 0);
       // The red of the image is replaced by the quad's green, but its alpha still counts: at 10
       // pixels a texel the margin is 20 pixels wide, so (5, 5) stays black.
       q.look = Look::Flash;
     },
     {{50, 50, kGreen}, {5, 5, kBlack}, {95, 95, kBlack}}},
    {"dissolve at power 1 cuts everything, at 0 nothing",
     [](DrawList& l, const Images& i) {
       DrawQuad& gone = l.add_rect({0, 0, 90, 90}, &i.dot, Color::white(), DrawLayer::Field, 0);
       gone.look = Look::Dissolve;
       gone.dissolve.power = 1;
       DrawQuad& kept = l.add_rect({100, 0, 90, 90}, &i.dot, Color::white(), DrawLayer::Field, 0);
       kept.look = Look::Dissolve;
       kept.dissolve.power = 0;
     },
     {{45, 45, kBlack}, {145, 45, kRed}}},
    {"additive quads add their colour",
     [](DrawList& l, const Images& i) {
       // The blue below must stay at 255 under the additive red; ordinary blending at half alpha
       // would halve it.
       l.add_rect({0, 0, 100, 100}, nullptr, Color::rgb(0x0000ff), DrawLayer::Field, 0);
       l.add_rect({0, 0, 100, 100}, &i.red, Color::white().with_alpha(0.5f), DrawLayer::Field, 1)
           .additive = true;
       // 128 + 160 = 288 must stop at 255 rather than wrap round to a dark value.
       l.add_rect({100, 0, 100, 100}, nullptr, Color::rgb(0x808080), DrawLayer::Field, 0);
       l.add_rect({100, 0, 100, 100}, nullptr, Color::rgb(0xa0a0a0), DrawLayer::Field, 1).additive =
           true;
     },
     {{50, 50, {128, 0, 255}, 1}, {150, 50, kWhite}}},
    {"coverage images show the quad colour at their coverage",
     [](DrawList& l, const Images& i) {
       // Drawn at its own size, so x 5 has full coverage and x 15 has 128 of 255: 204 becomes 102.
       // Full coverage at half alpha comes to the same colour.
       l.add_rect({0, 0, 20, 10}, &i.text, Color::rgb(0xffcc00), DrawLayer::Ui, 0);
       l.add_rect({0, 20, 20, 10}, &i.text, Color::rgb(0xffcc00).with_alpha(0.5f), DrawLayer::Ui,
                  0);
     },
     {{5, 5, {255, 204, 0}}, {15, 5, {128, 102, 0}, 1}, {5, 25, {128, 102, 0}, 1}}},
    {"a solid rectangle fills from its truncated corner, at least a pixel wide",
     [](DrawList& l, const Images&) {
       // Position and width are cut separately: 10 and 20 cover columns 10 to 29. Cutting the
       // right edge, 31.3, would have filled column 30 as well.
       l.add_rect({10.7f, 10.2f, 20.6f, 5}, nullptr, Color::white(), DrawLayer::Field, 0);
       // The width of 0.4 would be cut to 0; it is raised to 1, so column 50 is filled and 51 is
       // not.
       l.add_rect({50.5f, 10, 0.4f, 5}, nullptr, Color::white(), DrawLayer::Field, 0);
     },
     {{10, 10, kWhite}, {29, 14, kWhite}, {30, 12, kBlack}, {50, 12, kWhite}, {51, 12, kBlack}}},
};

// Each scene becomes a test of its own, so one that fails does not keep the others from running.
INSTANTIATE_TEST_SUITE_P(Table, SoftRasterScenes, ::testing::ValuesIn(kScenes));

// Quads are drawn front to back; stacked translucent quads must give what
// blending them back to front over black gives.
TEST(SoftRaster, FrontToBackAgreesWithBlendingBackToFront) {
  struct Layer {
    Color colour;
    bool additive;
  };
  const Layer layers[] = {{Color{0.9f, 0.2f, 0.1f, 0.6f}, false},
                          {Color{0.1f, 0.8f, 0.3f, 0.5f}, false},
                          {Color{0.2f, 0.2f, 0.9f, 0.3f}, true},
                          {Color{1.0f, 1.0f, 0.2f, 0.25f}, false}};
  DrawList list;
  // The reference result in floats, without rounding between layers. Red goes 0.54, 0.32, 0.38,
  // 0.535 through the four layers, which is 136 as a byte.
  float r = 0, g = 0, b = 0;  // back to front, over black
  int depth = 0;
  for (const Layer& layer : layers) {
    list.add_rect({0, 0, 40, 40}, nullptr, layer.colour, DrawLayer::Field, depth++).additive =
        layer.additive;
    const Color c = layer.colour;
    // An additive layer keeps all of what lies below it; an ordinary one keeps the part its alpha
    // leaves.
    const float keep = layer.additive ? 1.0f : 1.0f - c.a;
    r = std::min(1.0f, c.r * c.a + r * keep);
    g = std::min(1.0f, c.g * c.a + g * keep);
    b = std::min(1.0f, c.b * c.a + b * keep);
  }
  list.sort();
  const Image out = draw(list, 40, 40);
  const Rgb expected{static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
                     static_cast<int>(std::lround(b * 255))};
  // The tolerance of 3 leaves room for rounding to bytes across four layers.
  EXPECT_TRUE(near(at(out, 20, 20), expected, 3)) << at(out, 20, 20) << " vs " << expected;
}

// A whole image at a steady turn is drawn from a turned copy from its second
// frame on; the copy must show the very pixels the turned quad shows.
TEST(SoftRaster, TurnedCopiesShowWhatTheTurnedQuadShows) {
  // Odd sides and fractional centres put the edges off the pixel grid, where a copy is most likely
  // to differ from the quad.
  Image sprite = halves(37, 23);
  // A step of 16 bytes gives every fourth pixel an alpha of 90. It is done before the first draw,
  // so the pixels do not change once the rasteriser has seen the image.
  for (std::size_t i = 3; i < sprite.rgba.size(); i += 16) sprite.rgba[i] = 90;  // some alpha
  DrawList list;
  // A background for the translucent pixels, so that errors in blending the copies show up as
  // well.
  list.add_rect({0, 0, 200, 200}, nullptr, Color::rgb(0x204060), DrawLayer::Field, 0);
  for (int k = 0; k < 4; ++k) {
    DrawQuad q;
    q.image = &sprite;
    q.corners = turned({40.0f + static_cast<float>(k) * 41.3f, 100.5f}, 37, 23,
                       17.0f + static_cast<float>(k) * 50.0f);
    q.color = Color{1, 0.8f, 0.6f, 0.9f};
    q.layer = DrawLayer::Field;
    q.depth = 1;
    list.add(q);
  }
  list.sort();
  SoftRaster raster(200, 200);
  const Letterbox box = Letterbox{};
  raster.draw(list, box);
  // Taken after a single frame, before turned copies exist, and so the reference for the later
  // capture.
  const Image direct = raster.capture();
  const std::size_t before = raster.cached_textures();
  raster.draw(list, box);
  raster.draw(list, box);
  EXPECT_GT(raster.cached_textures(), before) << "the second frame made turned copies";
  const Image copied = raster.capture();
  int differ = 0;
  // Counts bytes rather than pixels: at most 4 of the frame's 160000 may differ.
  for (std::size_t i = 0; i < direct.rgba.size(); ++i) differ += direct.rgba[i] != copied.rgba[i];
  EXPECT_LE(differ, 4) << "at most rounding at an edge";
}

// A quad that is no rectangle is two triangles; along their shared diagonal no
// pixel is missed and none is drawn twice.
TEST(SoftRaster, TrianglesOfAQuadMeetWithoutGapsOrOverlap) {
  DrawList list;
  DrawQuad q;
  // Uneven on purpose, with fractional corners. The area checked below lies wholly inside and is
  // crossed by either diagonal, so the test does not depend on which one the split uses.
  q.corners = {Vec2{10.3f, 12.1f}, {180.6f, 30.4f}, {150.2f, 170.9f}, {20.8f, 140.5f}};
  q.color = Color::white().with_alpha(0.5f);
  list.add(q);
  const Image out = draw(list);
  // Inside, every pixel is blended exactly once: one value only.
  for (int y = 40; y < 130; ++y) {
    // White at half alpha gives 128 when drawn once; a missed pixel would be 0 and one drawn twice
    // about 191. The assertion stops at the first bad pixel instead of reporting thousands.
    for (int x = 40; x < 140; ++x) ASSERT_EQ(at(out, x, y).r, 128) << x << ", " << y;
  }
}

TEST(SoftRaster, CopiesForChangingSizesDoNotPileUp) {
  const Image sprite = halves(8, 8);
  // One rasteriser lives through all the frames, while the list is new in each; what piles up
  // could only be in its cache.
  SoftRaster raster(100, 100);
  for (int frame = 0; frame < 120; ++frame) {
    DrawList list;
    // Sides run from 20 to 79 and then repeat. A copy kept for each size would bring the count to
    // 60, so the limit of 3 means copies no longer in use are dropped.
    const float side = 20.0f + static_cast<float>(frame % 60);
    list.add_rect({10, 10, side, side}, &sprite, Color::white(), DrawLayer::Field, 0);
    DrawQuad& spinning = list.add(DrawQuad{});
    spinning.image = &sprite;
    // A new angle each frame, so no turned copy could serve a second time.
    spinning.corners = turned({50, 50}, 30, 30, static_cast<float>(frame) * 7.0f);
    raster.draw(list, Letterbox{});
  }
  EXPECT_LE(raster.cached_textures(), 3u);
}

TEST(SoftRaster, NeedsAPositiveSize) {
  EXPECT_THROW(SoftRaster(0, 10), std::invalid_argument);
  EXPECT_THROW(SoftRaster(10, -1), std::invalid_argument);
  // Nothing has been drawn, and the probe is the last pixel of the 3 x 2 frame. The image is taken
  // by value, so it outlasts the temporary rasteriser.
  const Image black = SoftRaster(3, 2).capture();
  EXPECT_TRUE(near(at(black, 2, 1), kBlack, 0)) << "black before the first frame";
}

}  // namespace
}  // namespace engine
