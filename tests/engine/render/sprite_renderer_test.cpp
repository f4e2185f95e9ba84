// World sprites in the draw list: where their corners land through the camera
// and the hierarchy, flips, rotations, sort order, and the looks.

#include <gtest/gtest.h>

#include <array>

#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "render_fixture.hpp"

namespace engine {
namespace {

using Corners = std::array<Vec2, 4>;

// Corners are compared index by index, in the order top left, top right, bottom right, bottom left
// of an unflipped, unturned sprite. A flip or a turn therefore shows up as a changed order, even
// where the covered rectangle is the same.
void expect_corners(const DrawQuad& q, const Corners& want, const char* what) {
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(q.corners[i].x, want[i].x, 1e-3f) << what << " corner " << i;
    EXPECT_NEAR(q.corners[i].y, want[i].y, 1e-3f) << what << " corner " << i;
  }
}

class SpriteRendererTest : public ::testing::Test {
 protected:
  // The scale follows from the camera size: 3.2 units span the 640 px from the canvas centre to
  // its edge, and 640 / 3.2 = 200. Canvas y grows downwards, so world y 0 lands at 640 + 200 =
  // 840. The expected pixels in the tests below rest on these numbers.
  void SetUp() override {
    // 200 px a unit, world (1, 1) at the canvas centre (360, 640).
    Object& eye = stage.world.create_object("Camera");
    eye.transform().position = {1, 1, -10};
    auto& camera = eye.add_component<Camera>();
    camera.set_size(3.2f);
    camera.set_main(true);
  }

  // The position is local to the parent when one is given. The returned renderer belongs to an
  // object in the stage's world, so tests may keep the reference and change it between draws.
  SpriteRenderer& sprite(const char* name, Vec3 at, Vec2 size, int order,
                         Object* parent = nullptr) {
    Object& o = stage.world.create_object(name, parent);
    o.transform().position = at;
    auto& s = o.add_component<SpriteRenderer>();
    s.set_sprite("t_1");
    s.set_size(size);
    s.set_sort_order(order);
    return s;
  }

  // Draws a frame on the spot, so changes made just before the call show in the list it returns.
  const DrawList& draw() { return stage.services.render().draw_frame_now(); }

  render_test::Stage stage;
};

// Six sprites go in with shuffled sort orders and one of them is inactive, so five quads must come
// out sorted by order rather than by creation.
TEST_F(SpriteRendererTest, AKnownSceneGivesExactCornersInSortOrder) {
  sprite("Plain", {1, 1, 0}, {1, 0.5f}, 5);
  sprite("Flipped", {2, 1, 0}, {1, 0.5f}, -1).set_flip_x(true);
  sprite("Turned", {1, 2, 0}, {1, 0.5f}, 2).object().transform().rotation = 90;
  Object& big = stage.world.create_object("Big");
  big.transform().scale = {2, 2, 1};
  // The local (0.5, 0.5) under scale 2 becomes world (1, 1), the canvas centre, and the size 0.5
  // becomes one unit or 200 px. That gives 260 to 460 across and 540 to 740 down, with the flip
  // putting the first corner at the bottom.
  sprite("Upside", {0.5f, 0.5f, 0}, {0.5f, 0.5f}, 0, &big).set_flip_y(true);
  // A size of zero means the image's own size: 1.28 units x 200 = 256 px, so 128 px to each side
  // of (360, 840).
  sprite("Native", {1, 0, 0}, {0, 0}, 3);  // the image's 128 px / 100 = 1.28 units
  sprite("Hidden", {0, 0, 0}, {1, 1}, 9).object().set_active(false);

  const DrawList& list = draw();
  ASSERT_EQ(list.size(), 5u);
  std::vector<int> depths;
  for (const DrawQuad& q : list.quads()) depths.push_back(q.depth);
  EXPECT_EQ(depths, (std::vector<int>{-1, 0, 2, 3, 5}));

  const auto& q = list.quads();
  // Flipped on x: the source's left edge shows on the right.
  expect_corners(q[0], {{{660, 590}, {460, 590}, {460, 690}, {660, 690}}}, "flipped");
  // Parent scale 2 doubles position and size; flipped on y.
  expect_corners(q[1], {{{260, 740}, {460, 740}, {460, 540}, {260, 540}}}, "scaled, flipped on y");
  // A quarter turn counter-clockwise: the top edge now faces left.
  expect_corners(q[2], {{{310, 540}, {310, 340}, {410, 340}, {410, 540}}}, "turned");
  expect_corners(q[3], {{{232, 712}, {488, 712}, {488, 968}, {232, 968}}}, "native size");
  expect_corners(q[4], {{{260, 590}, {460, 590}, {460, 690}, {260, 690}}}, "plain");
  for (const DrawQuad& quad : q) {
    EXPECT_EQ(quad.layer, DrawLayer::Field);
    EXPECT_EQ(quad.look, Look::Normal);
    // This is an ASSERT because the next line reads through the pointer.
    ASSERT_NE(quad.image, nullptr);
    EXPECT_EQ(quad.image->width, 128);
  }
}

TEST_F(SpriteRendererTest, YRotationSquashesTheWidthOnly) {
  SpriteRenderer& s = sprite("Spin", {1, 1, 0}, {1, 0.5f}, 0);
  // The sprite is 200 px wide unturned, so half of it leaves 100 px, from 310 to 410, while the
  // height stays 100 px.
  s.object().transform().rotation_y = 60;  // cos 60 = 0.5
  Object& child = stage.world.create_object("Child", &s.object());
  // No size is set, so the child draws at its image's own 0.64 units, 128 px. If it took over the
  // parent's y rotation it would measure 64 px.
  child.add_component<SpriteRenderer>().set_sprite("m_1");
  const DrawList& list = draw();
  ASSERT_EQ(list.size(), 2u);
  expect_corners(list.quads()[0], {{{310, 590}, {410, 590}, {410, 690}, {310, 690}}}, "squashed");
  // The y rotation is the object's look only: a child keeps its full width.
  EXPECT_NEAR(list.quads()[1].corners[1].x - list.quads()[1].corners[0].x, 0.64f * 200, 1e-3f);
}

// One sprite may add one or two quads, depending on its effects. A partial flash draws the sprite
// and then a silhouette over it, a flash of alpha 1 replaces the sprite, and a dissolve replaces
// both.
TEST_F(SpriteRendererTest, ColourAlphaAndLooks) {
  SpriteRenderer& s = sprite("Hit", {1, 1, 0}, {1, 1}, 4);
  s.set_color({1, 0.5f, 0.25f, 0.8f});

  struct Case {
    const char* what;
    std::optional<Color> flash;
    std::optional<Dissolve> dissolve;
    std::vector<Look> looks;
  };
  const Dissolve half{0.5f, Color::rgb(0xff8800), 0.1f, 3};
  const std::vector<Case> cases = {
      {"plain", std::nullopt, std::nullopt, {Look::Normal}},
      {"half flash: sprite, then its silhouette",
       Color{1, 0, 0, 0.5f},
       std::nullopt,
       {Look::Normal, Look::Flash}},
      {"full flash: the silhouette only", Color{1, 1, 1, 1}, std::nullopt, {Look::Flash}},
      {"dissolve", std::nullopt, half, {Look::Dissolve}},
      {"dissolve wins over flash", Color{1, 1, 1, 1}, half, {Look::Dissolve}},
  };
  for (const Case& c : cases) {
    // The same sprite runs through all the cases, so both effects are cleared first; otherwise the
    // half flash would still be on in the dissolve case.
    s.clear_flash();
    s.clear_dissolve();
    if (c.flash) s.set_flash(*c.flash);
    if (c.dissolve) s.set_dissolve(*c.dissolve);
    const DrawList& list = draw();
    std::vector<Look> looks;
    for (const DrawQuad& q : list.quads()) looks.push_back(q.look);
    EXPECT_EQ(looks, c.looks) << c.what;
    for (const DrawQuad& q : list.quads()) {
      EXPECT_EQ(q.depth, 4) << c.what;
      if (q.look == Look::Normal) {
        EXPECT_EQ(q.color, (Color{1, 0.5f, 0.25f, 0.8f})) << c.what;
      }
      if (q.look == Look::Flash) {
        // The silhouette takes its red, green and blue from the flash but fades with the sprite:
        // the half flash gives 0.5 x 0.8 = 0.4.
        EXPECT_EQ(q.color, (Color{c.flash->r, c.flash->g, c.flash->b, c.flash->a * 0.8f}))
            << c.what;
      }
      if (q.look == Look::Dissolve) {
        EXPECT_EQ(q.dissolve.power, 0.5f);
        EXPECT_EQ(q.dissolve.noise_offset, 3);
      }
    }
  }
  s.clear_dissolve();
  s.clear_flash();
  s.set_visual_alpha(0);
  EXPECT_EQ(draw().size(), 0u) << "a fully transparent sprite adds nothing";
}

// The clock stands still here; the fade and rise windows are moved around the current time
// instead. A window from one second ago to one second ahead is thus half way through.
TEST_F(SpriteRendererTest, AFadeOutAndARiseDrawOnTheWorldsClock) {
  SpriteRenderer& s = sprite("Number", {1, 1, 0}, {1, 1}, 4);
  s.set_color({1, 1, 1, 0.8f});
  const double now = stage.world.time().time();
  s.set_fade_out(now + 1, now + 3);
  struct Case {
    double at;
    float alpha;  // drawn, 0 for nothing drawn
  };
  for (const Case& c : {Case{0, 0.8f}, Case{1, 0.8f}, Case{2, 0.4f}, Case{2.5, 0.2f}, Case{3, 0}}) {
    SCOPED_TRACE(c.at);
    // The share is 1 until the start, then falls evenly to 0 at the end. At 2.5 s in the window
    // from 1 to 3 a quarter is left, and 0.25 x 0.8 = 0.2.
    EXPECT_FLOAT_EQ(s.fade_share(now + c.at) * 0.8f, c.alpha);
  }
  EXPECT_EQ(s.color().a, 0.8f) << "the colour itself is left as it is";
  const DrawList& list = draw();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.quads()[0].color.a, 0.8f) << "before its start";
  s.set_fade_out(now - 1, now + 1);
  EXPECT_FLOAT_EQ(draw().quads()[0].color.a, 0.4f);
  // The end itself counts as over: the share is 0 at exactly that time, and the sprite adds no
  // quad.
  s.set_fade_out(now - 2, now);
  EXPECT_EQ(draw().size(), 0u) << "over";
  s.clear_fade_out();
  EXPECT_EQ(draw().size(), 1u);
  // An eased rise on the same clock: 0.5 x 0.75 = 0.375 up half way (75 px), all of
  // 0.5 from its end on; the object stays where it is.
  auto centre_y = [&] {
    // Opposite corners average to the centre. Two frames are drawn for one value, which agree
    // because the clock does not move between them.
    return (draw().quads()[0].corners[0].y + draw().quads()[0].corners[2].y) / 2;
  };
  s.set_rise(now - 1, now + 1, 0.5f);
  EXPECT_NEAR(centre_y(), 640 - 75, 1e-3f);
  s.set_rise(now - 2, now, 0.5f);
  EXPECT_NEAR(centre_y(), 640 - 100, 1e-3f);
  EXPECT_EQ(s.object().transform().position.y, 1.0f);
}

TEST_F(SpriteRendererTest, DissolveOffsetComesFromTheCosmeticSource) {
  SpriteRenderer& s = sprite("Dying", {1, 1, 0}, {1, 1}, 0);
  // Fixes the next cosmetic draw at 7, so the picked offset can be checked exactly.
  stage.world.cosmetic_random().force({7});
  EXPECT_EQ(s.pick_dissolve_offset(), 7);
  ASSERT_TRUE(s.dissolve());
  EXPECT_EQ(s.dissolve()->noise_offset, 7);
  EXPECT_EQ(s.dissolve()->power, 0) << "a picked offset starts a dissolve at power 0";
  for (int i = 0; i < 50; ++i) {
    const float v = s.pick_dissolve_offset();
    // Offsets are whole numbers from 1 to 10; the round trip through int rejects fractions.
    EXPECT_TRUE(v >= 1 && v <= 10 && v == static_cast<float>(static_cast<int>(v))) << v;
  }
  // Effects must not use the gameplay source, or showing a dissolve would shift the random
  // sequence that gameplay sees.
  EXPECT_EQ(stage.world.random().draws(), 0u) << "gameplay draws are untouched";
}

TEST_F(SpriteRendererTest, VisualSetsSpriteAndColour) {
  SpriteRenderer& s = sprite("Icon", {1, 1, 0}, {0, 0}, 0);
  Visual& v = s;
  v.set_visual_sprite("icon_gold");
  v.set_visual_color({0, 1, 0, 1});
  // Replaces the alpha alone; the green set just before it stays.
  v.set_visual_alpha(0.25f);
  EXPECT_EQ(v.visual_color(), (Color{0, 1, 0, 0.25f}));
  const DrawList& list = draw();
  ASSERT_EQ(list.size(), 1u);
  // Compares addresses, so the quad must point at the very image the sprite store hands out.
  EXPECT_EQ(list.quads()[0].image, &stage.services.sprites().get("icon_gold"));
  EXPECT_EQ(list.quads()[0].color, (Color{0, 1, 0, 0.25f}));
}

// Stands for the UI overlay: a drawable that is no component.
class Marker final : public Drawable {
 public:
  // The null image tells this quad apart from a sprite's, and the layer and depth match the sprite
  // it is tested against.
  void draw(DrawContext& context) override {
    context.list().add_rect({0, 0, 10, 10}, nullptr, Color::rgb(0xff00ff), DrawLayer::Field, 4);
  }
};

TEST_F(SpriteRendererTest, SpritesShownAndHiddenInAnyOrderStillDrawInObjectOrder) {
  // Equal sort orders draw in object order; the registry's order must survive
  // drawables leaving and joining out of turn.
  std::vector<SpriteRenderer*> row;
  // The sprites stand 100 px apart and are 40 px wide, so the left edges rise with the creation
  // order and can stand for it in the check below.
  for (int i = 0; i < 6; ++i)
    row.push_back(&sprite("Row", {0.5f * static_cast<float>(i), 1, 0}, {0.2f, 0.2f}, 0));
  // A drawable can leave through its object or through its own switch; both ways are used, and a
  // frame is drawn with the gaps in place.
  row[1]->object().set_active(false);
  row[4]->set_enabled(false);
  draw();
  row[1]->object().set_active(true);
  row[0]->set_enabled(false);
  row[0]->set_enabled(true);
  row[4]->set_enabled(true);
  row[4]->set_enabled(true);  // twice: still one entry
  const DrawList& list = draw();
  ASSERT_EQ(list.size(), 6u);
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_LT(list.quads()[i - 1].corners[0].x, list.quads()[i].corners[0].x) << i;
  }
  EXPECT_EQ(stage.services.drawables().size(), 6u);
}

TEST_F(SpriteRendererTest, FinalDrawablesDrawAfterTheRegisteredOnes) {
  Marker marker;
  RenderSystem& render = stage.services.render();
  render.add_final(marker);
  render.add_final(marker);
  // The marker was added before this sprite existed, so neither depth nor the order of adding can
  // explain why it comes last.
  sprite("Late", {1, 1, 0}, {1, 1}, 4);  // same layer and depth as the marker
  const DrawList& list = draw();
  ASSERT_EQ(list.size(), 2u) << "added twice, drawn once";
  EXPECT_NE(list.quads()[0].image, nullptr);
  EXPECT_EQ(list.quads()[1].image, nullptr) << "the final drawable's quad comes last";
  // One removal undoes both adds. The marker dies at the end of the test body, before the
  // fixture's stage, so it has to leave the render system here.
  render.remove_final(marker);
  EXPECT_EQ(draw().size(), 1u);
}

}  // namespace
}  // namespace engine
