// A row of sprites from one component: where each glyph lands for each alignment,
// the badge, glyphs outside the art, tints, the fade-out and hiding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_row.hpp"
#include "render_fixture.hpp"
#include "settings_text.hpp"

namespace engine {
namespace {

class SpriteRowTest : public ::testing::Test {
 protected:
  // In pixels, the object is at (360, 640) and the anchor lies 100 right and 20 up from it, at
  // (460, 620). Glyphs are 20 by 40 and their centres 50 apart. A glyph's value is its index in
  // the sprite list.
  void SetUp() override {
    // 200 px a unit, world (1, 1) at the canvas centre (360, 640).
    Object& eye = stage.world.create_object("Camera");
    eye.transform().position = {1, 1, -10};
    auto& camera = eye.add_component<Camera>();
    camera.set_size(3.2f);
    camera.set_main(true);

    Object& o = stage.world.create_object("Number");
    o.transform().position = {1, 1, 0};
    row = &o.add_component<SpriteRow>();
    row->set_sprites({"digit_0", "digit_1", "digit_2"});
    row->set_size({0.1f, 0.2f});
    row->set_spacing(0.25f);
    row->set_anchor({0.5f, 0.1f});
    row->set_sort_order(3);
  }

  const DrawList& draw() { return stage.services.render().draw_frame_now(); }
  // Returns the stored image's address, which the tests compare with a quad's image pointer.
  const Image* art(const char* name) { return &stage.services.sprites().get(name); }

  render_test::Stage stage;
  // Belongs to the object in the stage's world; it is set in SetUp and never deleted here.
  SpriteRow* row = nullptr;
};

// Centre of a quad in canvas pixels.
Vec2 centre(const DrawQuad& q) {
  // The midpoint of two opposite corners stays the centre when the quad is turned or flipped.
  return {(q.corners[0].x + q.corners[2].x) * 0.5f, (q.corners[0].y + q.corners[2].y) * 0.5f};
}

// Left puts the first glyph on the anchor, Right the last and Center the middle of the row. With
// {2, 9, -1, 1} aligned right the places are 310, 360, 410 and 460; 9 and -1 leave the middle two
// empty.
TEST_F(SpriteRowTest, GlyphsSitSideBySideFromTheAnchorAsAligned) {
  struct Case {
    TextAlign align;
    std::vector<int> glyphs;
    std::vector<float> xs;  // canvas x of each quad drawn
    std::vector<const char*> art;
  };
  // Anchor x 0.5 from the object at world x 1: canvas 460; a step of 0.25 is 50 px.
  const Case cases[] = {
      {TextAlign::Left, {2, 0, 1}, {460, 510, 560}, {"digit_2", "digit_0", "digit_1"}},
      {TextAlign::Center, {2, 0, 1}, {410, 460, 510}, {"digit_2", "digit_0", "digit_1"}},
      {TextAlign::Right, {2, 0, 1}, {360, 410, 460}, {"digit_2", "digit_0", "digit_1"}},
      {TextAlign::Right, {1}, {460}, {"digit_1"}},
      // A glyph outside the art keeps its place and draws nothing.
      {TextAlign::Right, {2, 9, -1, 1}, {310, 460}, {"digit_2", "digit_1"}},
      {TextAlign::Right, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.glyphs) + " align " + std::to_string(int(c.align)));
    row->set_align(c.align);
    row->set_glyphs(c.glyphs);
    const DrawList& list = draw();
    // Must stop the case on a mismatch, since the loop below indexes the quads by the expected
    // count.
    ASSERT_EQ(list.size(), c.xs.size());
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      const DrawQuad& q = list.quads()[i];
      EXPECT_NEAR(centre(q).x, c.xs[i], 1e-3f);
      EXPECT_NEAR(centre(q).y, 620, 1e-3f) << "anchor y 0.1 up";
      EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 20, 1e-3f);
      EXPECT_NEAR(q.corners[2].y - q.corners[1].y, 40, 1e-3f);
      EXPECT_EQ(q.image, art(c.art[i]));
      EXPECT_EQ(q.depth, 3);
      EXPECT_EQ(q.layer, DrawLayer::Field);
    }
  }
}

TEST_F(SpriteRowTest, TheBadgeHasItsOwnPlaceAndTheRowRisesAndTurnsAsAWhole) {
  row->set_glyphs(std::vector<int>{1, 2});
  row->set_align(TextAlign::Left);
  row->set_badge("mark_critical");
  // Measured from the object, not from the row's anchor: 360 - 40 = 320 and 640 - 60 = 580.
  row->set_badge_offset({-0.2f, 0.3f});
  render_test::apply_settings(*row, R"({"badge_size": [0.1, 0.06], "badge_sort_order": 7})");
  const DrawList& list = draw();
  ASSERT_EQ(list.size(), 3u);
  const DrawQuad& badge = list.quads()[2];  // the deepest sorts last
  EXPECT_EQ(badge.image, art("mark_critical"));
  EXPECT_EQ(badge.depth, 7);
  EXPECT_NEAR(centre(badge).x, 320, 1e-3f);
  EXPECT_NEAR(centre(badge).y, 580, 1e-3f);
  EXPECT_NEAR(badge.corners[1].x - badge.corners[0].x, 20, 1e-3f);
  EXPECT_NEAR(badge.corners[2].y - badge.corners[1].y, 12, 1e-3f);

  // Drawn risen half way through its rise: 0.4 x 0.75 = 0.3 up, 60 px; the badge too.
  const double now = stage.world.time().time();
  row->set_rise(now - 0.5, now + 0.5, 0.4f);
  {
    const DrawList& risen = draw();
    EXPECT_NEAR(centre(risen.quads()[0]).y, 560, 1e-3f);
    EXPECT_NEAR(centre(risen.quads()[2]).y, 520, 1e-3f);
  }
  EXPECT_EQ(row->object().transform().position.y, 1.0f) << "the object stays";
  // The rise would otherwise add to the turned positions checked next.
  row->clear_rise();

  // A quarter turn counter-clockwise: the row runs upwards from the anchor.
  row->object().transform().rotation = 90;
  // The turn is about the object and carries the anchor along: the offset (0.5, 0.1) becomes
  // (-0.1, 0.5), so the first glyph lands at 360 - 20 = 340 and 640 - 100 = 540. The next is 50 px
  // further up, at 490.
  const DrawList& turned = draw();
  ASSERT_EQ(turned.size(), 3u);
  EXPECT_NEAR(centre(turned.quads()[0]).x, 340, 1e-3f);
  EXPECT_NEAR(centre(turned.quads()[0]).y, 540, 1e-3f);
  EXPECT_NEAR(centre(turned.quads()[1]).y, 490, 1e-3f);
}

TEST_F(SpriteRowTest, TintsFadeAndHidingReachEveryGlyphAndTheBadge) {
  row->set_glyphs(std::vector<int>{0, 1});
  row->set_badge("mark_critical");
  row->set_badge_sort_order(4);
  row->set_color({1, 0.5f, 0.5f, 0.8f});
  row->set_glyph_tint(1, {1, 0, 0, 1});
  // Draws a new frame on each call and lists the alphas in draw order: the two glyphs at depth 3,
  // then the badge at depth 4.
  auto alphas = [&] {
    std::vector<float> out;
    for (const DrawQuad& q : draw().quads()) out.push_back(q.color.a);
    return out;
  };
  {
    const DrawList& list = draw();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.quads()[0].color, (Color{1, 0.5f, 0.5f, 0.8f}));
    EXPECT_EQ(list.quads()[1].color, (Color{1, 0, 0, 0.8f})) << "its own tint on the row's";
    EXPECT_EQ(list.quads()[2].color, Color::white()) << "the badge keeps its colour";
  }
  // Setting glyphs drops the tints, even when the values are the same as before, so a tint has to
  // be set after the glyphs.
  row->set_glyphs(std::vector<int>{0, 1});
  EXPECT_EQ(draw().quads()[1].color, (Color{1, 0.5f, 0.5f, 0.8f})) << "new glyphs, no tint";

  const double now = stage.world.time().time();
  row->set_fade_out(now - 1, now + 1);
  // Half way through the fade the row has 0.8 x 0.5 = 0.4, and the badge, whose own alpha is 1,
  // has 0.5.
  EXPECT_EQ(alphas(), (std::vector<float>{0.4f, 0.4f, 0.5f}));
  row->set_fade_out(now - 2, now);
  EXPECT_TRUE(alphas().empty()) << "faded out";
  row->clear_fade_out();
  // Sets the alpha rather than scaling it: the row's 0.8 becomes 0.5, not 0.4, and the badge
  // follows.
  row->set_visual_alpha(0.5f);
  EXPECT_EQ(alphas(), (std::vector<float>{0.5f, 0.5f, 0.5f}));

  // Counted before hiding, so the check holds whatever else is registered.
  const std::size_t shown = stage.services.drawables().size();
  row->object().set_active(false);
  EXPECT_TRUE(alphas().empty());
  EXPECT_EQ(stage.services.drawables().size(), shown - 1) << "one drawable for the whole row";
  row->object().set_active(true);
  EXPECT_EQ(alphas().size(), 3u);
}

}  // namespace
}  // namespace engine
