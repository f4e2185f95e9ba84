// Line layout (breaks, alignment, mixed fonts on one baseline) and the text
// cache, through a grid measurer and the fixed-advance engine.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/fixed_text_engine.hpp"
#include "engine/render/text_layout.hpp"

using engine::Color;
using engine::FixedTextEngine;
using engine::TextAlign;
using engine::TextLayout;
using engine::TextMetrics;
using engine::TextStyle;

namespace {

// Every character 10 px wide. ASCII is font 0 (ascent 8, height 10), everything
// else font 1 (ascent 12, height 16), which also has ASCII spaces.
class GridMeasurer final : public engine::TextMeasurer {
 public:
  int font_for(char32_t c) override { return c < 128 ? 0 : 1; }
  // Decides whether a character may stay in the font of the text before it. A space passes for
  // both fonts, while other ASCII passes for font 0 and everything from 128 up for font 1.
  // SpacesStayInTheFontBeforeThem depends on that overlap.
  bool has_glyph(int font, char32_t c) override {
    return font == 1 ? c == U' ' || c >= 128 : c < 128;
  }
  engine::TextExtent extent(int, std::string_view text) override {
    int count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) engine::decode_utf8(text, at);
    return {count * 10, 0, count * 10};
  }
  engine::FontMetrics metrics(int font) override {
    return font == 0 ? engine::FontMetrics{8, 10} : engine::FontMetrics{12, 16};
  }
  int default_font() override { return 0; }
};

// Runs one text through a fresh layouter, so no state passes from one test to the next. The
// measurer dies on return; lines_of can ask another one for the same ascents because GridMeasurer
// holds no state.
TextLayout lay_out(std::string_view text, const TextStyle& style) {
  GridMeasurer measurer;
  engine::TextLayouter layouter;
  TextLayout layout;
  layouter.lay_out(text, style, measurer, layout);
  return layout;
}

struct Line {
  std::string text;
  int width = 0;
};

// The lines of a layout, told apart by their baselines.
std::vector<Line> lines_of(const TextLayout& layout) {
  GridMeasurer measurer;
  // The map is sorted by baseline, so the lines come out from top to bottom whatever the order of
  // the pieces. A line without pieces gets no entry, which would show up as a mismatch with
  // metrics.lines in WrapTest.
  std::map<int, Line> by_baseline;
  for (const auto& piece : layout.pieces) {
    // A piece's y is its top edge, which differs between fonts on the same line; adding the ascent
    // gives the shared baseline. In "ab最" the two pieces give 4 + 8 and 0 + 12, both 12, and so
    // end up in one Line.
    Line& line = by_baseline[piece.y + measurer.metrics(piece.font).ascent];
    line.text += layout.text_of(piece);
    // Overwritten by each piece, so the last one sets the width. This needs the pieces of a line
    // in left-to-right order, and it is a right edge counted from x 0, not the sum of the
    // advances.
    line.width = piece.x + piece.advance;
  }
  std::vector<Line> lines;
  for (auto& [baseline, line] : by_baseline) lines.push_back(line);
  return lines;
}

struct WrapCase {
  const char* text;
  int max_width;
  std::vector<std::string> lines;
  // GoogleTest finds this by argument-dependent lookup and prints the text and width of a failing
  // case instead of the raw bytes of the struct.
  friend void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" in " << c.max_width;
  }
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksWhereAllowedAndFits) {
  const WrapCase& c = GetParam();
  TextStyle style;
  style.max_width = c.max_width;
  const TextLayout layout = lay_out(c.text, style);
  std::vector<std::string> texts;
  for (const Line& line : lines_of(layout)) {
    texts.push_back(line.text);
    // A max_width of 0 means no limit, so comparing a line's width with it would fail for any
    // text.
    if (c.max_width > 0) {
      EXPECT_LE(line.width, c.max_width) << line.text;
    }
  }
  EXPECT_EQ(texts, c.lines);
  // The layout's own count is checked apart from lines_of, which would merge two lines that
  // wrongly shared a baseline.
  EXPECT_EQ(layout.metrics.lines, static_cast<int>(c.lines.size()));
}

// At 10 px a character the limits can be checked by counting. "aaa bbb" is 7 characters and fits
// in 70 exactly, so the limit is inclusive. In "ab   cd" the three spaces at the break vanish from
// both lines. An accented e takes 20 of the 25 px, so the next e has to wrap. "攻撃" would fit in
// 20, but "。" would then start a line, so 撃 moves down with it.
INSTANTIATE_TEST_SUITE_P(
    Table, WrapTest,
    ::testing::Values(WrapCase{"no wrap at all", 0, {"no wrap at all"}},
                      WrapCase{"aaa bbb ccc", 70, {"aaa bbb", "ccc"}},
                      WrapCase{"ab   cd", 30, {"ab", "cd"}},
                      WrapCase{"ab cd\nef", 20, {"ab", "cd", "ef"}},
                      // A word wider than the line breaks between characters...
                      WrapCase{"aaaaaaa", 30, {"aaa", "aaa", "a"}},
                      // ...but never before a combining mark.
                      WrapCase{"e\u0301e\u0301e\u0301", 25, {"e\u0301", "e\u0301", "e\u0301"}},
                      // CJK breaks between characters, keeping closing marks and
                      // opening brackets with their neighbours.
                      WrapCase{"最大攻撃力", 30, {"最大攻", "撃力"}},
                      WrapCase{"攻撃。力", 20, {"攻", "撃。", "力"}},
                      WrapCase{"(最大)", 20, {"(最", "大)"}},
                      WrapCase{"Lv 10 最大", 50, {"Lv 10", "最大"}}));

TEST(TextLayout, MixedFontsShareOneBaseline) {
  const TextLayout layout = lay_out("ab最", TextStyle{});
  // One piece for each stretch of a single font: "ab" in font 0, then "最" in font 1, starting at x
  // 20 after two 10 px characters.
  ASSERT_EQ(layout.pieces.size(), 2u);
  EXPECT_EQ(layout.pieces[0].y, 4);  // ascent 8 under the line's ascent 12
  EXPECT_EQ(layout.pieces[1].y, 0);
  EXPECT_EQ(layout.pieces[1].x, 20);
  EXPECT_EQ(layout.metrics.width, 30);
  EXPECT_EQ(layout.metrics.height, 16);  // 12 above the baseline, 4 below
}

TEST(TextLayout, SpacesStayInTheFontBeforeThem) {
  // font_for gives font 0 for the space, yet font 1 has one as well. Keeping the space in font 1
  // leaves one piece; following font_for alone would cut the text into three.
  const TextLayout layout = lay_out("最大 秒", TextStyle{});
  ASSERT_EQ(layout.pieces.size(), 1u);
  EXPECT_EQ(layout.pieces[0].font, 1);
}

TEST(TextLayout, AlignsEachLineInTheWidestLine) {
  const std::pair<TextAlign, int> cases[] = {
      {TextAlign::Left, 0}, {TextAlign::Center, 10}, {TextAlign::Right, 20}};
  for (const auto& [align, x] : cases) {
    TextStyle style;
    style.align = align;
    // No max_width is set, so the 30 px of "bbb" is the width to align in. "a" takes 10 of it and
    // leaves 20: none of that goes in front for Left, half for Center and all of it for Right.
    const TextLayout layout = lay_out("a\nbbb", style);
    ASSERT_EQ(layout.pieces.size(), 2u);
    EXPECT_EQ(layout.pieces[0].x, x);
    EXPECT_EQ(layout.pieces[1].x, 0);
  }
}

struct MetricsCase {
  const char* text;
  int spacing_y;
  bool colour_codes;
  TextMetrics metrics;
};

TEST(FixedTextEngine, MeasuresHalfTheSizePerCharacterAndTheSizePerLine) {
  // Each character is 10 px wide at size 20. A carriage return adds no width, and a trailing
  // newline opens a second, empty line. spacing_y goes between lines and not after the last: 3 *
  // 20 + 2 * 5 = 70. With colour codes off, the 8 characters of "[99ff00]" and the 3 of "[-]"
  // count like the 2 of "ab", so 13 * 10 = 130.
  const MetricsCase cases[] = {
      {"", 0, true, {0, 0, 0}},
      {"abc", 0, true, {30, 20, 1}},
      {"ab\ncde", 0, true, {30, 40, 2}},
      {"a\r\nb", 0, true, {10, 40, 2}},
      {"a\n", 0, true, {10, 40, 2}},
      {"a\nb\nc", 5, true, {10, 70, 3}},
      {"最大", 0, true, {20, 20, 1}},
      {"[99ff00]ab[-]", 0, true, {20, 20, 1}},
      {"[99ff00]ab[-]", 0, false, {130, 20, 1}},
  };
  FixedTextEngine engine;
  for (const MetricsCase& c : cases) {
    TextStyle style;
    style.size = 20;
    style.spacing_y = c.spacing_y;
    style.colour_codes = c.colour_codes;
    const TextMetrics m = engine.measure(c.text, style);
    EXPECT_EQ(m.width, c.metrics.width) << c.text;
    EXPECT_EQ(m.height, c.metrics.height) << c.text;
    EXPECT_EQ(m.lines, c.metrics.lines) << c.text;
  }
}

std::array<std::uint8_t, 4> pixel(const engine::Image& image, int x, int y) {
  // Rows are packed without padding, 4 bytes a pixel. The cast comes before the multiplication so
  // that it is done in size_t. Nothing checks x and y, so the caller asserts the image size first.
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

TEST(FixedTextEngine, DrawsABoxPerCharacterInItsRunColour) {
  FixedTextEngine engine;
  TextStyle style;
  style.size = 20;
  // The code takes no room, so four characters of 10 px are left: a in columns 0 to 9, b in 10 to
  // 19, the space in 20 to 29 and c in 30 to 39. The pixels read below are taken from the middle
  // of each cell.
  const engine::Image& image = engine.render("a[ff0000]b c", style);
  ASSERT_EQ(image.width, 40);
  ASSERT_EQ(image.height, 20);
  using Px = std::array<std::uint8_t, 4>;
  EXPECT_EQ(pixel(image, 5, 10), (Px{255, 255, 255, 255}));
  EXPECT_EQ(pixel(image, 15, 10), (Px{255, 0, 0, 255}));
  EXPECT_EQ(pixel(image, 25, 10)[3], 0);  // the space
  EXPECT_EQ(pixel(image, 35, 19), (Px{255, 0, 0, 255}));
}

TEST(TextCache, SameTextAndStyleKeepTheirImage) {
  FixedTextEngine engine;
  TextStyle style;
  // Ids are compared by value, so each one is copied out before the next render call.
  const std::uint64_t first = engine.render("100", style).id;
  EXPECT_NE(first, 0u);
  EXPECT_EQ(engine.render("100", style).id, first);
  const std::uint64_t changed = engine.render("101", style).id;
  EXPECT_NE(changed, first);
  // The colour is part of what identifies a cached text: the same "101" in another colour has to
  // get another image.
  style.color = Color::rgb(0x99ff00);
  EXPECT_NE(engine.render("101", style).id, changed);
  // Empty text has id 0, which is why the id of a drawn text is checked to be nonzero above.
  EXPECT_EQ(engine.render("", style).id, 0u);
}

TEST(TextCache, EndFrameDropsOnlyTextsUnusedInTheFrame) {
  FixedTextEngine engine;
  const TextStyle style;
  const std::uint64_t kept = engine.render("kept", style).id;
  const std::uint64_t dropped = engine.render("dropped", style).id;
  // Both texts were rendered in the frame that ends here. After it just "kept" is rendered again,
  // and that use is what tells the two apart at the next end_frame.
  engine.end_frame();
  EXPECT_EQ(engine.render("kept", style).id, kept);
  engine.end_frame();  // "dropped" was not used in this frame
  EXPECT_EQ(engine.cached_texts(), 1u);
  EXPECT_EQ(engine.render("kept", style).id, kept);
  // A text rendered again after being dropped gets a new id, not its old one back.
  EXPECT_NE(engine.render("dropped", style).id, dropped);
}

TEST(TextCache, MeasuringWithoutFramesStaysBoundedAndKeepsImages) {
  FixedTextEngine engine;
  const TextStyle style;
  const engine::Image& image = engine.render("drawn", style);
  const std::uint64_t id = image.id;
  // end_frame is not called here, so the cache has to limit itself while measuring. Three times
  // the limit makes sure the bound is really reached.
  for (std::size_t i = 0; i < 3 * engine::TextCache::kMaxMeasuredOnly; ++i) {
    std::string text = "n";
    text += std::to_string(i);
    engine.measure(text, style);
  }
  // The extra 1 is "drawn", which has an image and so does not count as measured only.
  EXPECT_LE(engine.cached_texts(), engine::TextCache::kMaxMeasuredOnly + 1);
  EXPECT_EQ(image.id, id);
  // Compares addresses: the reference taken before the loop must still be the cached image itself,
  // not an equal one rendered again.
  EXPECT_EQ(&engine.render("drawn", style), &image);
}

}  // namespace
