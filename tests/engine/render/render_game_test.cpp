// Drawing in the headless game: nothing is built or decoded unless a frame is
// asked for or a backend is attached; the main camera maps the pointer.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_library.hpp"
#include "engine/render/video.hpp"
#include "engine/runtime/game.hpp"

namespace engine {
namespace {

const std::filesystem::path kField =
    std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "tests/engine/render/fixtures/field";

GameConfig field(std::string first_scene = {}) {
  GameConfig c;
  c.game_data = kField;
  c.first_scene = std::move(first_scene);
  return c;
}

TEST(RenderInGame, HeadlessRunsBuildNoDrawListUntilAsked) {
  Game game(field(), nullptr);
  game.boot();
  game.run_frames(30);
  EXPECT_EQ(game.render().frames_built(), 0u);
  // Counted before the calls to get() below, which would themselves load a sprite and so hide an
  // early load.
  EXPECT_EQ(game.sprites().size(), 0u) << "no image decoded or drawn";

  const DrawList& list = game.render().draw_frame_now();
  EXPECT_EQ(game.render().frames_built(), 1u);
  EXPECT_EQ(game.sprites().size(), 2u);
  ASSERT_EQ(list.size(), 6u) << "turret, gem and four particles; no text engine, no label";
  // The turret comes last in the list, after the gem and the particles, and so is drawn on top of
  // them.
  const DrawQuad& turret = list.quads().back();
  EXPECT_EQ(turret.depth, 3);
  EXPECT_EQ(turret.color, (Color{1, 0.5f, 0.5f, 1}));
  EXPECT_EQ(turret.image, &game.sprites().get("t_4"));
  // One unit at 200 px a unit, centred: the camera looks at (0, 3).
  EXPECT_NEAR(turret.corners[0].x, 260, 1e-3f);
  EXPECT_NEAR(turret.corners[0].y, 540, 1e-3f);
  EXPECT_NEAR(turret.corners[2].x, 460, 1e-3f);
  EXPECT_NEAR(turret.corners[2].y, 740, 1e-3f);
  // Found by the address of its image: the library keeps one image per name, so the quad and this
  // request share it.
  const auto gem = std::find_if(list.quads().begin(), list.quads().end(), [&](const DrawQuad& q) {
    return q.image == &game.sprites().get("m_2");
  });
  ASSERT_NE(gem, list.quads().end());
  // Corner 0 is normally the left one; lying to the right of corner 1, it mirrors the sprite.
  EXPECT_GT(gem->corners[0].x, gem->corners[1].x) << "flipped on x";
  EXPECT_TRUE(game.errors().empty());
}

TEST(RenderInGame, AnAttachedBackendGetsEveryFrame) {
  Game game(field(), nullptr);
  game.boot();
  NullVideo video;
  game.render().attach(&video);
  game.run_frames(10);
  EXPECT_EQ(video.frames(), 10u);
  EXPECT_EQ(video.last_quads(), 6u);
  // Detaching stops the building as well as the showing: the five frames that follow leave both
  // counts at 10. It also comes before the video goes, which is destroyed ahead of the game.
  game.render().attach(nullptr);
  game.run_frames(5);
  EXPECT_EQ(video.frames(), 10u);
  EXPECT_EQ(game.render().frames_built(), 10u);
}

TEST(RenderInGame, CanvasMappingUsesTheMainCamera) {
  Game game(field(), nullptr);
  game.boot();
  struct Case {
    Vec3 world;
    Vec2 canvas;
  };
  // The camera looks at (0, 3) with 200 px a unit. The last point lies 1.8 left and 3.2 up, so 360
  // - 360 and 640 - 640 give the canvas corner (0, 0).
  for (const Case& c :
       {Case{{0, 3, 0}, {360, 640}}, Case{{1, 3, 0}, {560, 640}}, Case{{-1.8f, 6.2f, 0}, {0, 0}}}) {
    const Vec2 p = game.canvas_of(c.world);
    EXPECT_NEAR(p.x, c.canvas.x, 1e-3f);
    EXPECT_NEAR(p.y, c.canvas.y, 1e-3f);
    const Vec2 w = game.world_of(p);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
  }

  // A second game in another scene, to show the mapping without a camera.
  Game plain(field("Plain"), nullptr);
  plain.boot();
  const Vec2 p = plain.canvas_of({1, 2, 0});
  EXPECT_FLOAT_EQ(p.x, 460) << "no camera: the default view, 100 px a unit";
  EXPECT_FLOAT_EQ(p.y, 440);
  // The faulty setting is recorded as an error and does not stop the boot; the mapping above
  // already worked.
  ASSERT_EQ(plain.errors().size(), 1u);
  EXPECT_NE(plain.errors()[0].find("\"Odd\": color must hold 3 or 4 numbers"), std::string::npos)
      << plain.errors()[0];
}

}  // namespace
}  // namespace engine
