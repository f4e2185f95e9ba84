// The overlay as drawn: above everything, in call order within a depth, and gone
// when not asked for again.

#include "engine/ui/overlay.hpp"

#include <gtest/gtest.h>

#include "ui_fixture.hpp"

namespace {

using OverlayTest = uitest::UiTest;

TEST_F(OverlayTest, DrawsAboveTheWidgetsInCallOrderWithinADepthUntilNotAskedAgain) {
  sprite("under", {0, 0}, {720, 1280}, 1000);
  frame();
  auto& overlay = ui.overlay();
  overlay.fill({0, 0, 720, 100}, engine::Color::black(), 5);
  overlay.button({310, 0, 100, 50}, "Delete");
  engine::TextStyle style;
  style.align = engine::TextAlign::Right;
  const engine::Rect line{50, 100, 400, 20};
  overlay.label(line, "line", style, engine::VerticalAlign::Middle);

  const auto& quads = draw().quads();
  // The widget; at depth 0 the button's face, its text and the label; the fill.
  ASSERT_EQ(quads.size(), 5u);
  EXPECT_EQ(quads[0].layer, engine::DrawLayer::Ui);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(quads[i].layer, engine::DrawLayer::Overlay);
  EXPECT_EQ(quads[1].image, nullptr);
  EXPECT_EQ(quads[1].corners[0].x, 310);
  // "Delete" at 25 px (half the height): 6 characters of 12 px, centred.
  EXPECT_FLOAT_EQ(quads[2].corners[0].x, 310 + (100 - 72) / 2.0f);
  // "line" at 24 px: right-aligned, centred on the 20 px line, clipped to it.
  EXPECT_FLOAT_EQ(quads[3].corners[0].x, 50 + 400 - 48);
  EXPECT_FLOAT_EQ(quads[3].corners[0].y, 98);
  EXPECT_EQ(quads[3].clip, line);
  EXPECT_EQ(quads[4].depth, 5);

  frame();
  EXPECT_EQ(draw().size(), 1u);
}

TEST_F(OverlayTest, MeasuresThroughTheWorldsTextEngine) {
  EXPECT_EQ(ui.overlay().measure("暂时没有广告！", 48).width, 7 * 24);
}

}  // namespace
