// The field camera: mapping world units to canvas pixels and back, and which
// camera is the main one.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "render_fixture.hpp"

namespace engine {
namespace {

// Each view is checked both ways. The canvas centre is (360, 640) and a unit is 640 / size pixels,
// so size 6.4 gives 100 px: (1, 2) lands at 360 + 100 and 640 - 200.
TEST(CameraView, MapsThroughAMovedResizedView) {
  struct Case {
    CameraView view;
    Vec3 world;
    Vec2 canvas;
  };
  const Case cases[] = {
      {{{0, 0}, 6.4f}, {0, 0, 0}, {360, 640}},
      {{{0, 0}, 6.4f}, {1, 2, 0}, {460, 440}},           // 100 px a unit, y up
      {{{2, -1}, 3.2f}, {2, -1, 5}, {360, 640}},         // centred on the camera; z ignored
      {{{2, -1}, 3.2f}, {3, 0, 0}, {560, 440}},          // 200 px a unit
      {{{-1.5f, 4}, 12.8f}, {-1.5f, 0, 0}, {360, 840}},  // 50 px a unit
  };
  for (const Case& c : cases) {
    const Vec2 p = c.view.world_to_canvas(c.world);
    EXPECT_FLOAT_EQ(p.x, c.canvas.x);
    EXPECT_FLOAT_EQ(p.y, c.canvas.y);
    // The way back starts from the computed pixel and yields x and y alone, so the z of 5 in the
    // third case is not compared.
    const Vec2 back = c.view.canvas_to_world(p);
    EXPECT_NEAR(back.x, c.world.x, 1e-4f);
    EXPECT_NEAR(back.y, c.world.y, 1e-4f);
  }
}

// The parent at (1, 1) and the child's local (1, -2) put the camera at (2, -1) in the world; the
// expected pixels depend on that sum.
TEST(Camera, ViewFollowsItsObjectAndSize) {
  render_test::Stage stage;
  Object& rig = stage.world.create_object("Rig");
  rig.transform().position = {1, 1, 0};
  Object& eye = stage.world.create_object("Eye", &rig);
  eye.transform().position = {1, -2, -10};
  auto& camera = eye.add_component<Camera>();
  camera.set_size(3.2f);

  // At size 3.2 a unit is 200 px, so the view reaches 360 / 200 = 1.8 units sideways and 3.2 up
  // from its centre: this is the top right corner.
  const Vec2 corner = camera.world_to_canvas({2.0f + 1.8f, -1.0f + 3.2f, 0});
  EXPECT_FLOAT_EQ(corner.x, 720);
  EXPECT_FLOAT_EQ(corner.y, 0);
  const Vec2 w = camera.canvas_to_world({0, 1280});
  EXPECT_FLOAT_EQ(w.x, 2.0f - 1.8f);
  EXPECT_FLOAT_EQ(w.y, -1.0f - 3.2f);

  log().set_capture(true);
  log().clear_captured();
  // The count runs on across tests, so the check compares with its value before the two refused
  // sizes.
  const auto errors = log().count(LogLevel::Error);
  camera.set_size(0);
  camera.set_size(-3);
  EXPECT_EQ(log().count(LogLevel::Error), errors + 2);
  EXPECT_EQ(camera.size(), 3.2f);
  log().set_capture(false);
}

TEST(CameraRegistry, TheMainCameraIsTheFirstShownOneMarkedMain) {
  render_test::Stage stage;
  CameraRegistry& cameras = stage.services.cameras();
  EXPECT_EQ(cameras.main_camera(), nullptr);
  EXPECT_FLOAT_EQ(main_view_of(stage.world).size, 6.4f);

  // Each camera gets its own x, so the centre of the main view tells which one supplied it.
  auto make = [&](const char* name, float x, bool main) -> Camera& {
    Object& o = stage.world.create_object(name);
    o.transform().position = {x, 0, 0};
    auto& c = o.add_component<Camera>();
    c.set_main(main);
    return c;
  };
  // Created first but not marked: being first is not enough.
  make("Side", 5, false);
  Camera& first = make("First", 1, true);
  Camera& second = make("Second", 2, true);
  EXPECT_EQ(cameras.main_camera(), &first);
  EXPECT_FLOAT_EQ(main_view_of(stage.world).center.x, 1);

  first.object().set_active(false);
  EXPECT_EQ(cameras.main_camera(), &second);
  first.object().set_active(true);
  EXPECT_EQ(cameras.main_camera(), &first) << "order is creation order, not showing order";
  first.set_main(false);
  EXPECT_EQ(cameras.main_camera(), &second);

  // Two cameras remain, but neither is marked, so the view falls back to the default centre.
  stage.world.destroy_now(second.object());
  EXPECT_EQ(cameras.main_camera(), nullptr);
  EXPECT_FLOAT_EQ(main_view_of(stage.world).center.x, 0);
}

}  // namespace
}  // namespace engine
