// World text and particles: what they add to the draw list.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/text_mesh.hpp"
#include "render_fixture.hpp"
#include "settings_text.hpp"

namespace engine {
namespace {

// A power of two, so steps add up without rounding: 32 of them make exactly half a second.
constexpr double kStep = 1.0 / 64;

class TextMeshTest : public ::testing::Test {
 protected:
  // The world gets a pointer to the fixture's own text engine, which must therefore outlive it.
  void SetUp() override { stage.world.set_service<TextEngine>(&text); }

  // The sort order of 7 is expected again as the quad's depth, and the colour in the style the
  // text engine receives.
  TextMesh& mesh(const char* what, TextAlign align) {
    Object& o = stage.world.create_object("Number");
    o.transform().position = {1, 1, 0};
    auto& m = o.add_component<TextMesh>();
    m.set_text(what);
    m.set_alignment(align);
    m.set_color({1, 0.5f, 0, 1});
    m.set_sort_order(7);
    return m;
  }
  // Builds a frame at once and hands on a reference; a test that needs a quad beyond a later draw
  // takes a copy of it.
  const DrawList& draw() { return stage.services.render().draw_frame_now(); }

  // Declared before the stage so that it is destroyed after it: the world holds a pointer to this
  // engine.
  render_test::FakeText text;
  render_test::Stage stage;
};

TEST_F(TextMeshTest, AlignmentPlacesTheTextAroundItsObject) {
  // Default view, 100 px a unit: (1, 1) is canvas (460, 540); "12345" at 0.32
  // units renders 80 x 32 px.
  struct Case {
    TextAlign align;
    float left;
  };
  // The object's pixel x of 460 is the left edge, the middle or the right edge of the 80 px text,
  // which gives 460, 460 - 40 and 460 - 80. Vertically the text is centred on 540 for each
  // alignment, 16 px either way.
  for (const Case& c :
       {Case{TextAlign::Left, 460}, Case{TextAlign::Center, 420}, Case{TextAlign::Right, 380}}) {
    TextMesh& m = mesh("12345", c.align);
    const DrawList& list = draw();
    ASSERT_EQ(list.size(), 1u);
    const DrawQuad& q = list.quads()[0];
    EXPECT_NEAR(q.corners[0].x, c.left, 1e-3f);
    EXPECT_NEAR(q.corners[0].y, 524, 1e-3f);
    EXPECT_NEAR(q.corners[2].x, c.left + 80, 1e-3f);
    EXPECT_NEAR(q.corners[2].y, 556, 1e-3f);
    EXPECT_EQ(q.depth, 7);
    EXPECT_EQ(q.image, &text.image);
    EXPECT_EQ(text.last_style.align, c.align);
    // Takes the text out again, so the next alignment also finds a list of one quad.
    stage.world.destroy_now(m.object());
  }
}

TEST_F(TextMeshTest, RendersAtTheCameraScaleAndOnlyTintsForAlpha) {
  TextMesh& m = mesh("99", TextAlign::Center);
  draw();
  EXPECT_EQ(text.last_style.size, 32);
  EXPECT_EQ(text.last_style.color, (Color{1, 0.5f, 0, 1}));

  // Both changes must reach the quad without changing the style: "99" at 32 px is 2 x 32 / 2 = 32
  // px wide, and the doubled scale stretches that to 64.
  m.set_visual_alpha(0.25f);
  m.object().transform().scale = {2, 2, 1};
  const DrawQuad q = draw().quads()[0];
  EXPECT_EQ(text.last_style.size, 32) << "scaling the object does not render a bigger text";
  EXPECT_EQ(text.last_style.color.a, 1) << "fading does not render the text again";
  // The text's own colour is already in the rendered image, so the quad stays white and carries
  // just the fade.
  EXPECT_EQ(q.color, (Color{1, 1, 1, 0.25f}));
  EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 64, 1e-3f);

  // Zoomed in twice: rendered at twice the pixels, same size in the world.
  Object& eye = stage.world.create_object("Camera");
  eye.transform().position = {1, 1, 0};
  auto& camera = eye.add_component<Camera>();
  camera.set_main(true);
  camera.set_size(3.2f);
  // Back to scale 1, so the larger size on the canvas comes from the camera alone: 0.32 units at
  // 200 px a unit ask for a 64 px text.
  m.object().transform().scale = {1, 1, 1};
  const DrawQuad zoomed = draw().quads()[0];
  EXPECT_EQ(text.last_style.size, 64);
  EXPECT_NEAR(zoomed.corners[1].x - zoomed.corners[0].x, 0.32f * 200, 1e-3f);
  EXPECT_EQ(text.frames_ended, 3) << "each drawn frame ends the text engine's frame";
}

// No text engine is registered on this stage. Two frames are drawn but one warning is expected, so
// the message must not repeat with each frame.
TEST(TextMesh, WithoutATextEngineNothingIsDrawnAndAWarningSaysSo) {
  render_test::Stage stage;
  Object& o = stage.world.create_object("Label");
  o.add_component<TextMesh>().set_text("hello");
  log().set_capture(true);
  log().clear_captured();
  const auto warnings = log().count(LogLevel::Warning);
  EXPECT_EQ(stage.services.render().draw_frame_now().size(), 0u);
  EXPECT_EQ(stage.services.render().draw_frame_now().size(), 0u);
  EXPECT_EQ(log().count(LogLevel::Warning), warnings + 1);
  log().set_capture(false);
}

class ParticleTest : public ::testing::Test {
 protected:
  // The object is made inactive so that a test can apply settings before the emitter starts;
  // activating it afterwards sets off the burst with those settings.
  ParticleEmitter& emitter(Vec3 at) {
    Object& o = stage.world.create_object("Sparks");
    o.transform().position = at;
    o.set_active(false);
    return o.add_component<ParticleEmitter>();
  }
  // Adding 0.5 before the cast rounds to the nearest whole number of frames, so a quotient a hair
  // below 32 still runs 32 and not 31.
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) stage.world.frame(kStep);
  }
  render_test::Stage stage;
};

TEST_F(ParticleTest, BurstRateLifetimeAndDrawsOfTheirOwn) {
  ParticleEmitter& burst = emitter({2, 3, 0});
  render_test::apply_settings(burst, R"({"burst": 5, "lifetime": [0.5]})");
  burst.object().set_active(true);
  // No frame has run yet: the burst comes with the activation itself.
  ASSERT_EQ(burst.particles().size(), 5u);
  for (const Particle& p : burst.particles()) {
    EXPECT_FLOAT_EQ(p.position.x, 2);
    EXPECT_FLOAT_EQ(p.position.y, 3);
  }
  run(0.5);
  EXPECT_TRUE(burst.particles().empty());

  ParticleEmitter& stream = emitter({0, 0, 0});
  // The lifetime of 5 outlasts the 2 second run, so no particle has died when they are counted and
  // the number shows what was emitted.
  render_test::apply_settings(stream, R"({"rate": 10, "duration": 1, "lifetime": [5]})");
  stream.object().set_active(true);
  run(2);
  EXPECT_EQ(stream.particles().size(), 10u) << "ten a second for one second";
  // Neither of the world's generators may be touched, or showing particles would shift the numbers
  // other users of them get.
  EXPECT_EQ(stage.world.random().draws(), 0u);
  EXPECT_EQ(stage.world.cosmetic_random().draws(), 0u) << "the looks draw from their own generator";
  const std::vector<Particle> flying = stream.particles();
  EXPECT_NE(flying[0].velocity.x, flying[1].velocity.x) << "each particle goes its own way";

  stream.object().set_active(false);
  EXPECT_TRUE(stream.particles().empty()) << "hiding clears the particles";
}

// One particle with fixed speed, angle and lifetime, so that its state at half its life can be
// worked out by hand.
TEST_F(ParticleTest, GravityColourAndSizeOverLife) {
  ParticleEmitter& e = emitter({0, 0, 0});
  render_test::apply_settings(
      e, R"({"burst": 1, "lifetime": [1], "speed": [2], "angle": 90, "spread": 0,
                               "gravity": 4, "size": [0.2, 0], "start_color": [1, 1, 1, 1],
                               "end_color": [0, 0, 0, 0]})");
  e.object().set_active(true);
  run(0.5);
  ASSERT_EQ(e.particles().size(), 1u);
  const Particle p = e.particles()[0];
  EXPECT_NEAR(p.velocity.x, 0, 1e-4f);
  EXPECT_NEAR(p.velocity.y, 0, 1e-4f) << "2 up, slowed by 4 a second for half a second";
  // 1 up less 0.5 for gravity leaves 0.5. Moving in steps misses the exact curve by up to 0.5 x 4
  // x 0.5 / 64, about 0.016, which the tolerance allows.
  EXPECT_NEAR(p.position.y, 2 * 0.5f - 0.5f * 4 * 0.25f, 0.02f);

  const DrawList& list = stage.services.render().draw_frame_now();
  ASSERT_EQ(list.size(), 1u);
  const DrawQuad& q = list.quads()[0];
  EXPECT_NEAR(q.color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(q.color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 10, 1e-3f)
      << "half way from 0.2 to 0 units, at 100 px a unit";
  EXPECT_EQ(q.image, nullptr) << "no sprite: solid squares";

  const Vec2 before = p.position;
  // The particle is at the top of its flight with no speed, but gravity would still pull it 0.125
  // units down in a quarter second, so an equal y does show that it is frozen.
  stage.world.time().set_time_scale(0);
  run(0.25);
  EXPECT_EQ(e.particles()[0].position.y, before.y) << "frozen at time scale 0";
}

}  // namespace
}  // namespace engine
