// The SDL_ttf engine with the fonts fontconfig finds on this machine: measuring
// without a window, wrapping, the CJK and Thai fallbacks, colour runs in the
// rendered pixels, and the cache.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <vector>

#include "engine/render/font_finder.hpp"
#include "engine/render/ttf_text_engine.hpp"

using engine::Image;
using engine::TextStyle;
using engine::TtfTextEngine;

namespace {

// The font search runs once, on the first call, and the tests share its result. The reference
// stays valid until the program ends.
const engine::FontSet& machine_fonts() {
  static const engine::FontSet fonts = engine::find_fonts();
  return fonts;
}

class TtfTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a null
    // engine.
    ASSERT_FALSE(machine_fonts().empty()) << "fontconfig found no font";
    // A new engine for each test, so each starts with an empty cache and ids from one test mean
    // nothing in the next.
    engine = std::make_unique<TtfTextEngine>(machine_fonts());
  }
  TextStyle style(int size = 24, int max_width = 0) const {
    TextStyle s;
    s.size = size;
    s.max_width = max_width;
    return s;
  }
  // The member has the same name as the namespace. Writing engine:: in the tests still reaches the
  // namespace, because lookup of a name before :: ignores variables.
  std::unique_ptr<TtfTextEngine> engine;
};

// Pixels drawn (alpha above zero) in columns [from, to).
int drawn(const Image& image, int from, int to) {
  int count = 0;
  // Goes through image.height rows but steps by image.width, so a copy with a smaller height
  // counts just its upper part, as AlignmentMovesShortLinesInsideTheWidestOne does. from and to
  // are not clamped and must lie within 0 and image.width.
  for (int y = 0; y < image.height; ++y)
    for (int x = from; x < to; ++x)
      count += image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] > 0;
  return count;
}

TEST_F(TtfTextTest, MeasuresWithoutAnyVideo) {
  // SDL_WasInit returns the mask of the subsystems that are running, so 0 means that video was not
  // started before the measuring below.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  const auto short_text = engine->measure("Lv 1", style());
  const auto long_text = engine->measure("Lv 1000", style());
  EXPECT_GT(short_text.width, 0);
  EXPECT_GT(long_text.width, short_text.width);
  EXPECT_EQ(long_text.lines, 1);
  EXPECT_GE(long_text.height, 24);
  EXPECT_GT(engine->measure("Lv 1", style(48)).width, short_text.width);
}

TEST_F(TtfTextTest, WrapsWithinMaxWidth) {
  const char* text = "Defeat the boss of this stage to unlock the next chapter";
  const auto unwrapped = engine->measure(text, style());
  // The text has to be wider than the limit to begin with, or the wrapped measurement would prove
  // nothing.
  ASSERT_GT(unwrapped.width, 200);
  const auto wrapped = engine->measure(text, style(24, 200));
  EXPECT_GT(wrapped.lines, 1);
  EXPECT_LE(wrapped.width, 200);
  EXPECT_GT(wrapped.height, unwrapped.height);
}

TEST_F(TtfTextTest, CjkUsesACjkFaceInEverySlotAndWrapsWithoutSpaces) {
  for (int slot = 0; slot < engine::kFontSlotCount; ++slot) {
    // The family is matched by the part "CJK" because the regional variant may differ from slot to
    // slot; any of them will do here.
    EXPECT_NE(engine->face_for(slot, U'最').family.find("CJK"), std::string::npos) << slot;
    EXPECT_NE(engine->face_for(slot, U'秒').family.find("CJK"), std::string::npos) << slot;
  }
  // For a Latin letter the slot decides: the English slot has a Latin face, while the Korean slot
  // takes A from its own CJK face. The two exact names need these families installed on the
  // machine.
  EXPECT_EQ(engine->face_for(engine::kFontEnglish, U'A').family, "Noto Sans");
  EXPECT_EQ(engine->face_for(engine::kFontKorean, U'A').family, "Noto Sans CJK KR");
  TextStyle s = style();
  s.font = engine::kFontGerman;
  EXPECT_GT(engine->measure("最大 : 10 秒", s).width, 0);
  // The 16 characters below contain no space, so each break has to fall between two characters.
  // With a full-width character about as wide as the size, 24, roughly four fit in 100 px, which
  // gives more than the two lines asked for.
  s.max_width = 100;
  const auto wrapped = engine->measure("攻撃力が上がる最大攻撃力が上がる", s);
  EXPECT_GT(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, 100);
}

TEST_F(TtfTextTest, ThaiIsShapedWithTheThaiFace) {
  // Thai puts vowels and tone marks above and below the consonants, so placing one glyph after
  // another by advance is not enough to set it.
  EXPECT_TRUE(engine->shapes_text());
  EXPECT_EQ(engine->face_for(engine::kFontEnglish, U'ส').script, "Thai");
  const Image& image = engine->render("สวัสดีครับ", style());
  ASSERT_FALSE(image.empty());
  // A low bar that rules out a blank image. That the glyphs come from a Thai face is what the
  // script check above covers.
  EXPECT_GT(drawn(image, 0, image.width), 50);
}

TEST_F(TtfTextTest, EachColourRunIsDrawnInItsColour) {
  const Image& image = engine->render("[ff0000]MMMM[-][0000ff]MMMM[-]", style(40));
  ASSERT_FALSE(image.empty());
  // Both runs are the same four letters, so the colour changes near the middle. A tenth of the
  // width on each side of it is skipped, so that no check depends on the exact column of the
  // change.
  const int half = image.width / 2, margin = image.width / 10;
  int red = 0, blue = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
      if (p[3] == 0 || (x > half - margin && x < half + margin)) continue;
      const bool left = x < half;
      // The colour must be exact even on soft edges: the image holds straight colour and leaves
      // the coverage to alpha. A half covered red pixel is (255, 0, 0, 128), not (128, 0, 0, 128).
      EXPECT_EQ(p[0], left ? 255 : 0);
      EXPECT_EQ(p[1], 0);
      EXPECT_EQ(p[2], left ? 0 : 255);
      (left ? red : blue) += p[3] == 255;
    }
  }
  // Counts fully opaque pixels. Without these two checks an image with nothing drawn would pass,
  // since the loop skips transparent pixels.
  EXPECT_GT(red, 100);
  EXPECT_GT(blue, 100);
}

// Glyphs set from the cache land where SDL_ttf's own string rendering puts them
// (DejaVu Sans: no contextual kerning, so the two must agree), including a first
// glyph that hangs out to the left.
TEST_F(TtfTextTest, CachedGlyphsMatchSdlStringRendering) {
  engine::FontSet dejavu;
  for (const auto& face : machine_fonts().faces)
    if (face.family == "DejaVu Sans") dejavu.faces.push_back(face);
  // Exactly one such face is needed: with none there is nothing to render, and with several the
  // engine and the reference might use different ones.
  ASSERT_EQ(dejavu.faces.size(), 1u);
  // The single slot lists face 0, the one face in this set, so no fallback font can take part in
  // the comparison.
  dejavu.slots.push_back({0});
  TtfTextEngine own(dejavu);
  const char* text = "jumping fox 0123";
  const Image& image = own.render(text, style());

  // Opens the same file and face index at size 24, the default of style(), so that both renderings
  // start from the same glyphs.
  TTF_Font* font = TTF_OpenFontIndex(dejavu.faces[0].file.c_str(), 24, dejavu.faces[0].index);
  ASSERT_NE(font, nullptr);
  SDL_Surface* reference = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
  ASSERT_NE(reference, nullptr);
  // The loop below reads whole 32-bit pixels and takes alpha from the top byte, which holds for
  // this format.
  ASSERT_EQ(reference->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(image.width, reference->w);
  ASSERT_EQ(image.height, reference->h);
  int worst = 0;
  for (int y = 0; y < reference->h; ++y) {
    // pitch is in bytes and may include padding, so the row is found through a byte pointer before
    // the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(reference->pixels) + y * reference->pitch);
    // A width mismatch does not stop the test, so the loop keeps to the columns both images have.
    // The heights are asserted, so y needs no such limit.
    for (int x = 0; x < std::min(image.width, reference->w); ++x) {
      const int ours = image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
      // White text carries its shape in alpha, so comparing coverage is enough. The largest
      // difference is kept and checked once, which allows for rounding and avoids one failure per
      // pixel.
      worst = std::max(worst, std::abs(ours - static_cast<int>(row[x] >> 24)));
    }
  }
  EXPECT_LE(worst, 2);
  SDL_FreeSurface(reference);
  TTF_CloseFont(font);
}

// The layers, each coverage tinted by its colour and put over the ones before,
// show what render()'s image shows: compared premultiplied, pixel by pixel.
TEST_F(TtfTextTest, LayersShowWhatTheImageShows) {
  struct Case {
    const char* text;
    int max_width;
    engine::TextAlign align;
  };
  // The texts cover one colour, changes along a line, nested codes where each [-] goes back to the
  // colour before, wrapping with centred lines, and fallback fonts within one line.
  const Case cases[] = {
      {"Lv 1000", 0, engine::TextAlign::Left},
      {"Gold [ffcc00]12,345[-] and [66ff33]green[-] again", 0, engine::TextAlign::Left},
      {"[ff0000]red [00ff00]green [0000ff]blue[-] green[-] red", 0, engine::TextAlign::Center},
      {"A long line that wraps inside the width, [99ccff]centred[-] in the block", 180,
       engine::TextAlign::Center},
      {"最大 : 12 秒 สวัสดีครับ", 0, engine::TextAlign::Right},
  };
  for (const Case& c : cases) {
    TextStyle s = style(24, c.max_width);
    s.align = c.align;
    // A base colour other than white, with blue unlike red and green, so that a forgotten base
    // tint or swapped channels would show.
    s.color = engine::Color{0.9f, 0.9f, 0.8f, 1};
    const Image& image = engine->render(c.text, s);
    // image is still read below, so this call must leave the image from render() for the same text
    // and style in place.
    const engine::TextLayers& layers = engine->render_layers(c.text, s);
    ASSERT_EQ(layers.width, image.width) << c.text;
    ASSERT_EQ(layers.height, image.height) << c.text;
    // Premultiplied r, g, b, a of the layers put together.
    std::vector<float> shown(static_cast<std::size_t>(image.width * image.height) * 4, 0);
    // The order matters, because each layer is put over the result of those before it.
    for (const engine::TextLayer& layer : layers.layers) {
      ASSERT_EQ(layer.image->format, engine::PixelFormat::Alpha) << c.text;
      for (int y = 0; y < layer.image->height; ++y) {
        for (int x = 0; x < layer.image->width; ++x) {
          // Coverage from 0 to 255 becomes 0 to 1 and is scaled by the tint's alpha: 128 with a
          // tint alpha of 0.5 gives about 0.25.
          const float a = layer.image->alpha[static_cast<std::size_t>(y * layer.image->width + x)] /
                          255.0f * layer.tint.a;
          // layer.x and layer.y place the cut-out layer in the full image. There is no bounds
          // check, so a layer has to lie inside the image.
          float* p =
              &shown[(static_cast<std::size_t>(y + layer.y) * image.width + x + layer.x) * 4];
          const float tint[3] = {layer.tint.r, layer.tint.g, layer.tint.b};
          // Source over destination in premultiplied form. Red at a = 0.5 over opaque blue (0, 0,
          // 1, 1) gives (0.5, 0, 0.5, 1), with the last value from the alpha line below.
          for (int k = 0; k < 3; ++k) p[k] = tint[k] * a + p[k] * (1 - a);
          p[3] = a + p[3] * (1 - a);
        }
      }
    }
    int worst = 0;
    for (std::size_t i = 0; i < shown.size(); i += 4) {
      const float a = image.rgba[i + 3] / 255.0f;
      for (int k = 0; k < 4; ++k) {
        // The image holds straight colour, so r, g and b are multiplied by alpha before comparing.
        // The colour stored in a fully transparent pixel then makes no difference.
        const float expected = k < 3 ? image.rgba[i + k] / 255.0f * a : a;
        worst = std::max(worst,
                         static_cast<int>(std::lround(std::fabs(shown[i + k] - expected) * 255)));
      }
    }
    EXPECT_LE(worst, 3) << c.text;
  }
}

TEST_F(TtfTextTest, LayersAreOnePerColourCutToTheirInk) {
  const engine::TextLayers& layers =
      engine->render_layers("[ff0000]MMMM[-] [0000ff]MMMM[-]", style(40));
  // The space between the runs is in the base colour but has no ink, so it adds no third layer.
  ASSERT_EQ(layers.layers.size(), 2u);
  const engine::TextLayer& red = layers.layers[0];
  const engine::TextLayer& blue = layers.layers[1];
  EXPECT_EQ(red.tint, engine::Color::rgb(0xff0000));
  EXPECT_EQ(blue.tint, engine::Color::rgb(0x0000ff));
  EXPECT_LE(red.x + red.image->width, blue.x) << "the red run ends before the blue one starts";
  EXPECT_LT(red.image->height, layers.height) << "cut to the ink, not the line box";
  EXPECT_NE(red.image->id, blue.image->id);
  EXPECT_TRUE(engine->render_layers("[ff0000]   [-]", style()).layers.empty())
      << "spaces draw nothing";
}

TEST_F(TtfTextTest, SpacesOnlyGiveAClearImage) {
  const Image& image = engine->render("[ff0000]   [-]", style());
  // Unlike render_layers, which gives no layers for spaces, render still gives an image with a
  // size, fully transparent.
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(drawn(image, 0, image.width), 0);
}

TEST_F(TtfTextTest, BaseAlphaScalesCoverage) {
  TextStyle s = style(40);
  s.color = engine::Color::white().with_alpha(0.5f);
  const Image& image = engine->render("MM", s);
  std::uint8_t most = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) most = std::max(most, image.rgba[i]);
  // Full coverage at half alpha is 0.5 * 255 = 127.5, rounded up to 128. Size 40 makes the strokes
  // of the M thick enough to contain fully covered pixels, so the peak shows the base alpha and
  // not a soft edge.
  EXPECT_EQ(most, 128);
}

TEST_F(TtfTextTest, CacheKeepsTheIdUntilTheTextChanges) {
  const std::uint64_t first = engine->render("1200", style()).id;
  EXPECT_NE(first, 0u);
  EXPECT_EQ(engine->render("1200", style()).id, first);
  // The text was used in the frame that ends here, so it must outlive the call with its id
  // unchanged.
  engine->end_frame();
  EXPECT_EQ(engine->render("1200", style()).id, first);
  const std::uint64_t changed = engine->render("1201", style()).id;
  EXPECT_NE(changed, first);
  EXPECT_NE(changed, 0u);
}

TEST_F(TtfTextTest, AlignmentMovesShortLinesInsideTheWidestOne) {
  TextStyle s = style(32);
  s.align = engine::TextAlign::Right;
  const Image& image = engine->render("i\nMMMMMM", s);
  const auto metrics = engine->measure("i\nMMMMMM", s);
  ASSERT_EQ(metrics.lines, 2);
  // The first line's "i" sits at the right end: nothing drawn on its left half.
  Image top = image;
  // Lowering the height of the copy leaves the pixels alone and hides the lower rows from drawn().
  // With two lines of equal height, what remains is the first line.
  top.height = image.height / 2;
  EXPECT_EQ(drawn(top, 0, image.width / 2), 0);
  EXPECT_GT(drawn(top, image.width / 2, image.width), 0);
}

}  // namespace
