// Widgets as drawn: label layout and its invalidation, alpha and depth down the
// hierarchy, sliced sprites, and tweens over time.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/settings_io.hpp"
#include "engine/data/data_reader.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "engine/ui/tween.hpp"
#include "engine/ui/ui_root.hpp"
#include "ui_fixture.hpp"

using engine::Color;
using engine::Object;
using engine::Vec2;

namespace {

using UiWidgetTest = uitest::UiTest;

// Adds a ready-made label to the shared UI fixture. The pixel counts in these tests follow from
// the fixture's text engine, where a character is half the font size wide, rounded down: 12 px at
// size 24, and 10 px at size 21.
class LabelTest : public uitest::UiTest {
 protected:
  // The label belongs to the object it is added to, so callers hold only a reference. The group is
  // called "label", which gives the path "UI/label" that the error-line test looks for.
  engine::Label& label_with(std::string_view content) {
    auto& label = group("label").add_component<engine::Label>();
    label.set_size(200, 40);
    label.set_text(content);
    return label;
  }
};

// Both counters are read after the first metrics() call, so the layout for "Gold 10" is already in
// them. Setting an equal text must then leave both alone, while a different one adds exactly one
// layout.
TEST_F(LabelTest, SettingTheSameTextCostsNoLayoutAndANewTextRedrawsIt) {
  engine::Label& label = label_with("Gold 10");
  EXPECT_EQ(label.metrics().width, 7 * 12);
  const auto layouts = label.layouts_made();
  const int measures = text.measures;

  label.set_text("Gold 10");
  EXPECT_EQ(label.metrics().width, 7 * 12);
  EXPECT_EQ(label.layouts_made(), layouts);
  EXPECT_EQ(text.measures, measures);

  label.set_text("Gold 1000");
  EXPECT_EQ(label.metrics().width, 9 * 12);
  EXPECT_EQ(label.layouts_made(), layouts + 1);
  draw();
  EXPECT_EQ(text.rendered.back(), "Gold 1000");

  // "Gold 1000" is 9 * 12 = 108 px wide, so it no longer fits in 60 px, while its two words of 48
  // px do, one to a line.
  label.set_size(60, 40);  // a new width wraps anew
  EXPECT_EQ(label.metrics().lines, 2);
}

// Ten characters at size 22 take 10 * 11 = 110 px, more than the 100 px available; at 21 they take
// 10 * 10 = 100 px and just fit. Going back to Wrap must give the full 24 again, so shrinking may
// not overwrite the label's own size.
TEST_F(LabelTest, ShrinkPicksTheLargestSizeThatFitsTheRectangle) {
  engine::Label& label = label_with("abcdefghij");
  label.set_size(100, 24);
  label.set_overflow(engine::Label::Overflow::Shrink);
  // 24 px wraps to two lines (48 high); 22 still does; 21 fits on one line.
  EXPECT_EQ(label.draw_style(text).size, 21);
  label.set_overflow(engine::Label::Overflow::Wrap);
  EXPECT_EQ(label.draw_style(text).size, 24);
}

TEST_F(LabelTest, ShrinkWithWholeWordsBreaksNoWord) {
  // "cdefghijkl" is 120 px wide at 24 px: plain shrinking may break it over two lines,
  // whole words shrink until it fits one line of 100 px (10 px a character: 21 px).
  engine::Label& label = label_with("ab cdefghijkl");
  // 48 px is room for two lines at size 24, so here the width of the long word decides the size,
  // not the height.
  label.set_size(100, 48);
  label.set_overflow(engine::Label::Overflow::Shrink);
  // Taken before whole words are switched on, so the two sizes come from the same text and
  // rectangle and differ only by that setting.
  const int plain = label.draw_style(text).size;
  label.set_whole_words(true);
  EXPECT_EQ(label.draw_style(text).size, 21);
  EXPECT_GT(plain, 21);
  // Words that fit change nothing; blank-free text must fit one line.
  label.set_text("ab cd");
  EXPECT_EQ(label.draw_style(text).size, 24);
  // Twelve characters without a blank count as one word: size 18 needs 12 * 9 = 108 px, size 17
  // needs 12 * 8 = 96 px, so 17 is the largest that fits 100 px.
  label.set_text("abcdefghijkl");
  EXPECT_EQ(label.draw_style(text).size, 17);
}

// The label is 200 px wide around canvas point (360, 640), so its edges lie 100 px to either side.
// The 48 px text starts at -100 when left-aligned, at -24 when centred and at 100 - 48 = 52 when
// right-aligned.
TEST_F(LabelTest, TheTextSitsInTheRectangleByItsAlignment) {
  engine::Label& label = label_with("abcd");  // 48 x 24 at 24 px
  struct Case {
    engine::TextAlign align;
    float left;
  };
  for (const Case c : {Case{engine::TextAlign::Left, -100}, Case{engine::TextAlign::Center, -24},
                       Case{engine::TextAlign::Right, 52}}) {
    label.set_align(c.align);
    const auto& q = draw().quads().at(0);
    EXPECT_FLOAT_EQ(q.corners[0].x, 360 + c.left);
    EXPECT_FLOAT_EQ(q.corners[0].y, 640 - 12);  // vertically centred
  }
}

// Two coverage layers in a 40 x 20 block: "ab" at the top left in red, "c" at
// (25, 8) in half-transparent blue.
class TwoLayerText final : public engine::TextEngine {
 public:
  // The size is the same for whatever text and style come in, so the expected quads depend only on
  // where the label puts the block.
  engine::TextMetrics measure(std::string_view, const engine::TextStyle&) override {
    return {40, 20, 1};
  }
  const engine::Image& render(std::string_view, const engine::TextStyle&) override { return m_a; }
  const engine::TextLayers& render_layers(std::string_view, const engine::TextStyle&) override {
    return m_layers;
  }

 private:
  // Builds a fully covered alpha-only image with an id of its own, so any transparency in the
  // resulting quads comes from the tint and the label.
  static engine::Image layer(int w, int h) {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.format = engine::PixelFormat::Alpha;
    image.alpha.assign(static_cast<std::size_t>(w * h), 255);
    image.id = engine::Image::next_id();
    return image;
  }
  // These have to stay declared before m_layers: members are initialised in declaration order, and
  // m_layers keeps pointers to both images. A copy of this object would still point at the images
  // of the one it was copied from.
  engine::Image m_a = layer(20, 12), m_c = layer(10, 10);
  engine::TextLayers m_layers{
      40, 20, {{&m_a, Color::rgb(0xff0000), 0, 0}, {&m_c, Color{0, 0, 1, 0.5f}, 25, 8}}};
};

// The label's centre is canvas (360, 640), so the 40 x 20 block starts at (340, 630). The second
// layer adds its offset (25, 8) to that and lands at (365, 638); its own alpha of 0.5 times the
// label's 0.5 gives 0.25.
TEST_F(LabelTest, EachTextLayerIsAQuadInItsPlaceAndTint) {
  engine::Label& label = label_with("abc");  // 200 x 40, centred: the block at (-20, -10)
  label.set_alpha(0.5f);
  TwoLayerText layered;
  // A separate canvas is needed because draw() uses the fixture's text engine, and this test has
  // to supply its own layers. The list is then sorted by hand before the quads are read.
  uitest::FakeDrawContext canvas(layered);
  drawables.draw_all(canvas);
  canvas.list().sort();
  const auto& quads = canvas.list().quads();
  ASSERT_EQ(quads.size(), 2u);
  // Canvas y runs down; the block's top-left is canvas (340, 630).
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, 340);
  EXPECT_FLOAT_EQ(quads[0].corners[0].y, 630);
  EXPECT_FLOAT_EQ(quads[0].corners[2].x, 360);
  EXPECT_FLOAT_EQ(quads[0].corners[2].y, 642);
  EXPECT_FLOAT_EQ(quads[1].corners[0].x, 365);
  EXPECT_FLOAT_EQ(quads[1].corners[0].y, 638);
  EXPECT_FLOAT_EQ(quads[1].corners[2].x, 375);
  EXPECT_FLOAT_EQ(quads[1].corners[2].y, 648);
  EXPECT_EQ(quads[0].color, (Color{1, 0, 0, 0.5f})) << "tint times the label's alpha";
  EXPECT_EQ(quads[1].color, (Color{0, 0, 1, 0.25f}));
  EXPECT_EQ(quads[0].image->format, engine::PixelFormat::Alpha);
}

// Applies a JSON text to a component as its settings. Text that is not valid data throws from
// parse_data, whereas a value the component refuses is logged and the call returns, which the
// bad-setting test relies on.
void read(engine::Component& c, std::string_view settings) {
  engine::read_settings(c, engine::parse_data(settings, "t"), engine::DataContext("t"), {});
}

TEST_F(LabelTest, SettingsReadColoursChoicesAndPairsAsTextAndDumpingChangesNothing) {
  engine::Label& label = label_with("");
  read(label, R"({"text": "Hi", "color": "FF8000", "alpha": 0.5, "align": "right",
                  "overflow": "shrink", "pivot": [0, 1]})");
  EXPECT_EQ(label.text(), "Hi");
  EXPECT_EQ(label.color(), Color::rgb(0xff8000).with_alpha(0.5f));
  EXPECT_EQ(label.align(), engine::TextAlign::Right);
  EXPECT_EQ(label.overflow(), engine::Label::Overflow::Shrink);
  EXPECT_EQ(label.pivot().y, 1);

  // Times 255 the channels are 76.5, 153 and 229.5, which the dump rounds to 4d, 99 and e6. The
  // label must still hold the exact floats afterwards, so writing the text may not store the
  // rounded colour back.
  const Color between{0.3f, 0.6f, 0.9f, 1};  // not a whole 8-bit value
  label.set_color(between);
  EXPECT_EQ(engine::setting_text(label, "color"), std::optional<std::string>("\"4d99e6\""));
  EXPECT_EQ(label.color(), between);
}

// The three texts fail in different ways: a colour that is not hex digits, a choice outside the
// list, and a pair with one number. The closing checks compare with the defaults, so a value that
// was partly applied would show.
TEST_F(LabelTest, ABadSettingIsAnErrorLineNamingTheObjectAndChangesNothing) {
  engine::Label& label = label_with("");
  engine::log().set_capture(true);
  for (const char* bad : {R"({"color": "red"})", R"({"align": "middle"})", R"({"pivot": [1]})"}) {
    // Emptied on each round, so that a line left by the previous bad text cannot satisfy the check
    // for this one.
    engine::log().clear_captured();
    read(label, bad);
    EXPECT_TRUE(engine::log().has_captured("Label on \"UI/label\"")) << bad;
  }
  engine::log().clear_captured();
  // The log outlives this test, so capturing is switched off again for the tests that run after
  // it.
  engine::log().set_capture(false);
  EXPECT_EQ(label.color(), Color::white());
  EXPECT_EQ(label.align(), engine::TextAlign::Center);
  EXPECT_EQ(label.pivot().x, 0.5f);
}

TEST_F(UiWidgetTest, AlphaMultipliesDownPanelsAndWidgetsButColourDoesNot) {
  Object& g = group("group");
  g.add_component<engine::Panel>().set_alpha(0.5f);
  engine::SpriteWidget& parent = sprite("parent", {0, 0}, {100, 100}, 0, &g);
  parent.set_alpha(0.5f);
  // The alpha in a colour replaces the widget's alpha and is no second factor. The parent
  // therefore ends at 0.5 * 0.5 (panel) = 0.25, not 0.125, and the child at 0.25 * 0.8 = 0.2.
  parent.set_color(Color::rgb(0x00ff00).with_alpha(0.5f));
  engine::SpriteWidget& child = sprite("child", {0, 0}, {50, 50}, 0, &parent.object());
  child.set_color(Color::rgb(0xff0000).with_alpha(0.8f));
  EXPECT_FLOAT_EQ(child.final_alpha(), 0.2f);

  const auto& quads = draw().quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[0].color.a, 0.25f);
  EXPECT_EQ(quads[1].color.with_alpha(1), Color::rgb(0xff0000));
  EXPECT_FLOAT_EQ(quads[1].color.a, 0.2f);
}

// "high" is created first but has depth 1, so it must come after the parent and child at depth 0.
// The popup's sprite has depth -50 of its own and 100 from its panel, which makes 50 and puts it
// last.
TEST_F(UiWidgetTest, ChildrenDrawAboveParentsAndDepthWinsOverCreation) {
  sprite("high", {0, 0}, {10, 10}, 1);
  engine::SpriteWidget& parent = sprite("parent", {0, 0}, {10, 10});
  sprite("child", {0, 0}, {10, 10}, 0, &parent.object());
  Object& popup = group("popup");
  popup.add_component<engine::Panel>().set_depth(100);
  sprite("in_popup", {0, 0}, {10, 10}, -50, &popup);
  const auto& quads = draw().quads();
  ASSERT_EQ(quads.size(), 4u);
  // The quads are told apart by the address of their image, and each sprite shows an image named
  // after itself.
  const engine::Image& parent_image = context.sprite("parent");
  const engine::Image& child_image = context.sprite("child");
  const engine::Image& high_image = context.sprite("high");
  const engine::Image& popup_image = context.sprite("in_popup");
  EXPECT_EQ(quads[0].image, &parent_image);
  EXPECT_EQ(quads[1].image, &child_image);
  EXPECT_EQ(quads[2].image, &high_image);
  EXPECT_EQ(quads[3].image, &popup_image);
  EXPECT_EQ(quads[3].depth, 50);
}

// The border cuts the 16 x 8 image into a 3 x 3 grid. The corners keep their pixel size, so the
// middle piece is 100 - 4 - 4 = 92 px wide on screen but reads only 16 - 8 = 8 by 8 - 4 = 4 px of
// the image. Image rows count from the top, so the bottom border starts at row 6.
TEST_F(UiWidgetTest, ASlicedSpriteKeepsItsBordersAndStretchesTheRest) {
  engine::SpriteWidget& s = sprite("frame", {0, 0}, {100, 50});
  s.set_kind(engine::SpriteWidget::Kind::Sliced);
  s.set_border({4, 2, 4, 2});  // of the 16 x 8 image
  const auto& quads = draw().quads();
  ASSERT_EQ(quads.size(), 9u);
  // The first quad is the bottom-left corner: 4 x 2 on screen and in the image.
  const auto& corner = quads[0];
  EXPECT_FLOAT_EQ(corner.corners[1].x - corner.corners[0].x, 4);
  EXPECT_FLOAT_EQ(corner.corners[3].y - corner.corners[0].y, 2);
  EXPECT_EQ(corner.source, (engine::Rect{0, 6, 4, 2}));
  const auto& centre = quads[4];
  EXPECT_FLOAT_EQ(centre.corners[1].x - centre.corners[0].x, 92);
  EXPECT_EQ(centre.source, (engine::Rect{4, 2, 8, 4}));

  // Without its centre the frame loses one of the nine quads and keeps the eight around it.
  s.set_fill_center(false);
  EXPECT_EQ(draw().size(), 8u);
}

// The panel is centred at canvas x 360 + 100 = 460, so a 200 x 100 clip starts at 460 - 100 = 360
// and 640 - 50 = 590. The sprite is larger than the clip on both axes, and its quad carries the
// clip rectangle.
TEST_F(UiWidgetTest, AClippingPanelClipsItsWidgetsQuads) {
  Object& view = group("view");
  view.transform().position = {100, 0, 0};
  auto& panel = view.add_component<engine::Panel>();
  panel.set_clipping(true);
  panel.set_clip({200, 100});
  sprite("inside", {0, 0}, {500, 500}, 0, &view);
  const auto& q = draw().quads().at(0);
  EXPECT_EQ(q.clip, (engine::Rect{360, 590, 200, 100}));
}

// ---- tweens --------------------------------------------------------------------

struct StyleCase {
  const char* name;
  engine::Tween::Style style;
  // The expected x for a move from 0 to 100 that lasts one second. Once stops at 100, Loop is a
  // quarter into its second run at 25, and PingPong is a quarter of the way back at 75.
  float x_at_1_25;
};

// The fixture already derives from a gtest test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class TweenStyleTest : public UiWidgetTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(TweenStyleTest, AfterOneAndAQuarterDurations) {
  Object& o = group("moving");
  auto& t = o.add_component<engine::TweenPosition>();
  t.from = {0, 0, 0};
  t.to = {100, 0, 0};
  t.set_style(GetParam().style);
  t.play_from_start();
  // A frame is 1/64 s, so 64 frames make one duration and 80 make one and a quarter.
  frames(80);  // 1.25 s
  EXPECT_NEAR(o.transform().position.x, GetParam().x_at_1_25, 1e-3f);
}

// The last argument turns the case name into the test's suffix; gtest needs these names to be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Styles, TweenStyleTest,
                         ::testing::Values(StyleCase{"Once", engine::Tween::Style::Once, 100},
                                           StyleCase{"Loop", engine::Tween::Style::Loop, 25},
                                           StyleCase{"PingPong", engine::Tween::Style::PingPong,
                                                     75}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiWidgetTest, ATweenShowsItsStartAtOnceWaitsItsDelayAndRestartsWhenShown) {
  Object& o = group("moving");
  // Hidden while it is set up, so the tween starts only when the object is shown, with its ends
  // and delay already in place.
  o.set_active(false);
  auto& t = o.add_component<engine::TweenPosition>();
  t.from = {0, 10, 0};
  t.to = {100, 10, 0};
  t.set_delay(0.5f);
  // A position away from both ends, so the check right after showing proves that the tween wrote
  // its start value.
  o.transform().position = {-7, -7, 0};
  o.set_active(true);
  EXPECT_EQ(o.transform().position.x, 0);  // the start value, before any frame
  frames(32);                              // the delay
  EXPECT_EQ(o.transform().position.x, 0);
  frames(16);  // a quarter in
  EXPECT_FLOAT_EQ(o.transform().position.x, 25);
  // 16 + 64 = 80 frames after the delay is past the one-second duration, so the position must stop
  // at the end value and the tween report that it has finished.
  frames(64);
  EXPECT_FLOAT_EQ(o.transform().position.x, 100);
  EXPECT_TRUE(t.finished());

  // Hiding and showing again starts a finished tween over: its start value is back at once and
  // finished() is false.
  o.set_active(false);
  o.set_active(true);
  EXPECT_EQ(o.transform().position.x, 0);
  EXPECT_FALSE(t.finished());
}

TEST_F(UiWidgetTest, ScaledTweensStandStillWhilePausedAndRealTimeOnesRunOn) {
  Object& a = group("scaled");
  auto& scaled = a.add_component<engine::TweenScale>();
  scaled.from = {0, 0, 1};
  scaled.to = {2, 2, 1};
  Object& b = group("real");
  auto& real = b.add_component<engine::TweenScale>();
  real.from = {0, 0, 1};
  real.to = {2, 2, 1};
  real.set_real_time(true);
  scaled.play_from_start();
  real.play_from_start();
  // At time scale 0 the frames still pass in real time: 32 of them are 0.5 s, which takes the
  // real-time tween halfway from 0 to 2, while the other stays at its start.
  world.time().set_time_scale(0);
  frames(32);
  EXPECT_EQ(a.transform().scale.x, 0);
  EXPECT_FLOAT_EQ(b.transform().scale.x, 1);
}

// The sprite and the panel sit on one object, and a single alpha tween has to change both. Neither
// tween is started by hand; being added to an active object is enough.
TEST_F(UiWidgetTest, AlphaAndColourTweensChangeEveryVisualOfTheirObject) {
  engine::SpriteWidget& s = sprite("fading", {0, 0}, {10, 10});
  auto& panel = s.object().add_component<engine::Panel>();
  auto& fade = s.object().add_component<engine::TweenAlpha>();
  fade.from = 1;
  fade.to = 0;
  frames(16);
  EXPECT_FLOAT_EQ(s.alpha(), 0.75f);
  EXPECT_FLOAT_EQ(panel.alpha(), 0.75f);

  // The colour tween writes alpha as well, so the fade is stopped first; otherwise both would set
  // the same value in each frame.
  fade.set_enabled(false);
  auto& tint = s.object().add_component<engine::TweenColor>();
  tint.from = Color::rgb(0x000000);
  tint.to = Color::rgb(0xffffff).with_alpha(0.5f);
  tint.set_ease(engine::Tween::Ease::EaseIn);
  // EaseIn squares the progress here: 0.5 becomes 0.25. Red goes from 0 to 1 and reads 0.25, while
  // alpha goes from 1 to 0.5 and reads 0.875.
  frames(32);  // half way, eased to a quarter
  EXPECT_FLOAT_EQ(s.color().r, 0.25f);
  EXPECT_FLOAT_EQ(s.color().a, 1 - 0.5f * 0.25f);
}

}  // namespace
