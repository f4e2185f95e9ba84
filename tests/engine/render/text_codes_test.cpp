// Colour codes in label text: "[rrggbb]" pushes a colour, "[-]" pops it, anything
// else in brackets is literal.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/text_engine.hpp"

using engine::Color;
using engine::ColourRun;

namespace engine {
// Failures name the run's text and colour rather than dumping bytes (internal
// linkage: other test files may print runs their own way).
static void PrintTo(const ColourRun& run, std::ostream* os) {
  *os << '"' << run.text << "\" rgba(" << int{run.color.r8()} << ',' << int{run.color.g8()} << ','
      << int{run.color.b8()} << ',' << int{run.color.a8()} << ')';
}
}  // namespace engine

namespace {

constexpr Color kBase = Color::white();
constexpr Color kGreen = Color::rgb(0x99ff00);
constexpr Color kLime = Color::rgb(0x99ff66);
constexpr Color kRed = Color::rgb(0xff0000);
constexpr Color kBlue = Color::rgb(0x0000ff);

struct Case {
  const char* text;
  std::vector<ColourRun> runs;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ColourRunsTest : public ::testing::TestWithParam<Case> {};

TEST_P(ColourRunsTest, SplitsAtCodes) {
  const Case& c = GetParam();
  EXPECT_EQ(engine::parse_colour_runs(c.text, kBase), c.runs);
}

TEST_P(ColourRunsTest, StripKeepsExactlyTheRunText) {
  const Case& c = GetParam();
  std::string plain;
  for (const ColourRun& run : c.runs) plain += run.text;
  EXPECT_EQ(engine::strip_colour_codes(c.text), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourRunsTest,
    ::testing::Values(
        Case{"", {}}, Case{"Lv 5", {{"Lv 5", kBase}}}, Case{"[99ff00]+10%", {{"+10%", kGreen}}},
        Case{"Max [99ff00]10[-] s", {{"Max ", kBase}, {"10", kGreen}, {" s", kBase}}},
        Case{"[99FF66]UP[-]", {{"UP", kLime}}},
        Case{"a[ff0000]b[0000ff]c[-]d[-]e",
             {{"a", kBase}, {"b", kRed}, {"c", kBlue}, {"d", kRed}, {"e", kBase}}},
        // Unknown brackets, a code cut short, eight digits, a bad digit: all literal.
        Case{"[b]bold[/b] [x]", {{"[b]bold[/b] [x]", kBase}}},
        Case{"[99ff00", {{"[99ff00", kBase}}}, Case{"x[99ff00ff]y", {{"x[99ff00ff]y", kBase}}},
        Case{"[99fg00]z", {{"[99fg00]z", kBase}}},
        Case{"[[99ff00]x", {{"[", kBase}, {"x", kGreen}}},
        // "[-]" with nothing to pop is a code that changes nothing.
        Case{"[-]x[-]", {{"x", kBase}}},
        // Codes that colour nothing leave no empty runs; equal neighbours merge.
        Case{"[99ff00][-]", {}}, Case{"[ff0000]a[-][ff0000]b", {{"ab", kRed}}},
        Case{"最大 : [99ff00]10[-] 秒", {{"最大 : ", kBase}, {"10", kGreen}, {" 秒", kBase}}}));

TEST(ColourRuns, CodeColoursKeepTheBaseAlpha) {
  const auto runs = engine::parse_colour_runs("a[99ff00]b", Color::white().with_alpha(0.5f));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].color, kGreen.with_alpha(0.5f));
}

}  // namespace
