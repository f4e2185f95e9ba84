// The SDL backends without a display: the offscreen renderer's pixels, the
// letterbox, and SDL events turned into input.

#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <array>
#include <optional>
#include <string>

#include "engine/core/object.hpp"
#include "engine/platform/temp_folder.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/offscreen_video.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/window_video.hpp"
#include "render_fixture.hpp"

namespace engine {
namespace {

// Leaves alpha out, so kBlack matches any pixel whose colour bytes are zero. The channels are int,
// not bytes, so that they print as numbers and not as characters.
struct Rgb {
  int r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};

// GoogleTest uses this to show both colours when an EXPECT_EQ on pixels fails.
std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb at(const Image& image, int x, int y) {
  // Both factors are cast first so that the index is computed in size_t. There is no bounds check,
  // so x and y have to be inside the image.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)) *
                        4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kWhite{255, 255, 255};

Image solid(int w, int h, Color c) {
  Image image = make_image(w, h);
  Painter(image).clear(c);
  return image;
}

// Sets or clears an environment variable for one test, then puts it back.
class EnvOverride final {
 public:
  // A null value removes the variable instead of setting it. The name is kept as a pointer, not
  // copied, so it must outlive the object; the string literals used here do.
  EnvOverride(const char* name, const char* value) : m_name(name) {
    // The old value is copied before the change because the pointer from getenv may not survive
    // setenv or unsetenv. An unset variable leaves m_old empty, which keeps it apart from one set
    // to an empty string.
    if (const char* old = getenv(name)) m_old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Puts back the old value, or removes the variable again if it was not set before.
  ~EnvOverride() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  // A copy would restore the variable a second time, possibly while the first object is still
  // meant to hold the override.
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(OffscreenVideo, AScreenshotNeedsNoDisplayAndShowsTheSpriteInPlace) {
  // Declared first and so destroyed last: the overrides stay in force for the whole life of the
  // video below.
  const EnvOverride no_x("DISPLAY", nullptr), no_wayland("WAYLAND_DISPLAY", nullptr),
      dummy("SDL_VIDEODRIVER", "dummy");
  testing_support::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "art");
  ASSERT_TRUE(save_png(solid(100, 100, Color::rgb(0xff0000)), folder.path() / "art" / "block.png"));

  render_test::Stage stage(folder.path() / "art");
  Object& o = stage.world.create_object("Block");
  // One unit is 100 canvas pixels and y points up in the world but down on the canvas, whose
  // centre is (360, 640). So x is 360 + 1 * 100 and y is 640 + 2 * 100.
  o.transform().position = {1, -2, 0};  // canvas (460, 840) in the default view
  o.add_component<SpriteRenderer>().set_sprite("block");

  OffscreenVideo video;
  // The video has to be attached before the frame runs, since it is that frame's picture that gets
  // saved.
  stage.services.render().attach(&video);
  stage.world.frame(1.0 / 64);
  EXPECT_EQ(video.frames(), 1u);
  const auto file = folder.path() / "shot.png";
  ASSERT_TRUE(video.save_png(file));

  // Reads the saved file back, so the checks cover the PNG on disk as well as the rendering.
  const auto shot = load_image_file(file);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 720);
  ASSERT_EQ(shot->height, 1280);
  // The sprite is 100 px wide and centred on (460, 840), so it covers x 410 to 509 and y 790 to
  // 889. The red points lie just inside those limits, and 408 and 892 just outside.
  EXPECT_EQ(at(*shot, 460, 840), kRed);
  EXPECT_EQ(at(*shot, 411, 791), kRed) << "top-left corner of the 100 px square";
  EXPECT_EQ(at(*shot, 508, 888), kRed) << "bottom-right corner";
  EXPECT_EQ(at(*shot, 408, 840), kBlack);
  EXPECT_EQ(at(*shot, 460, 892), kBlack);
  EXPECT_EQ(at(*shot, 100, 100), kBlack);
}

class QuadPixels : public ::testing::Test {
 protected:
  Image show(const DrawList& list, int w = 720, int h = 1280) {
    // w and h are the output size, while the quads stay in canvas coordinates; a size of another
    // shape brings in the letterbox. Each call has its own video, and the captured image is
    // returned by value, so it outlives it.
    OffscreenVideo video(w, h);
    video.present(list);
    return video.capture();
  }
  DrawList list;
};

TEST_F(QuadPixels, SolidQuadsClipsAndAdditiveBlending) {
  // A null image makes a solid quad in the given colour.
  list.add_rect({100, 100, 50, 50}, nullptr, Color::rgb(0x00ff00), DrawLayer::Field, 0);
  list.add_rect({300, 300, 100, 100}, nullptr, Color::rgb(0x0000ff), DrawLayer::Field, 0);
  // The last argument puts this quad above the blue one with the same rectangle. Additive blending
  // gives (0, 0, 255) + (255, 0, 0) = (255, 0, 255); ordinary blending would leave plain red.
  list.add_rect({300, 300, 100, 100}, nullptr, Color::rgb(0xff0000), DrawLayer::Field, 1).additive =
      true;
  // The quad covers 500 to 699 both ways and the clip lets through 550 to 599. (575, 575) is
  // inside both, (520, 520) inside the quad alone.
  list.add_rect({500, 500, 200, 200}, nullptr, Color::white(), DrawLayer::Ui, 0).clip = {550, 550,
                                                                                         50, 50};
  const Image out = show(list);
  EXPECT_EQ(at(out, 125, 125), kGreen);
  EXPECT_EQ(at(out, 99, 125), kBlack);
  EXPECT_EQ(at(out, 350, 350), (Rgb{255, 0, 255})) << "red added onto blue";
  EXPECT_EQ(at(out, 575, 575), kWhite);
  EXPECT_EQ(at(out, 520, 520), kBlack) << "outside the clip";
}

TEST_F(QuadPixels, TexturesKeepTheirOrientationFlippedAndTurned) {
  // The red left half and blue right half show which way the texture runs. The quads point to this
  // image, so it must live until show() has presented them.
  Image halves = make_image(64, 32);
  Painter p(halves);
  p.fill_rect({0, 0, 32, 32}, Color::rgb(0xff0000));
  p.fill_rect({32, 0, 32, 32}, Color::rgb(0x0000ff));
  // Corners of the source's top-left, top-right, bottom-right, bottom-left.
  struct Case {
    const char* what;
    std::array<Vec2, 4> corners;
  };
  const float c = 0.8660254f, s = 0.5f;  // 30 degrees
  // The cases lie in separate places, so one picture serves them all. The turned quad is 100 by 50
  // around (500, 500): its top-left offset (-50, -25) turns into (-50c + 25s, -50s - 25c), about
  // (-31, -47).
  const Case cases[] = {
      {"upright", {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}}},
      {"flipped on x", {{{300, 0}, {200, 0}, {200, 50}, {300, 50}}}},
      {"flipped on y", {{{400, 50}, {500, 50}, {500, 0}, {400, 0}}}},
      {"quarter turn", {{{0, 300}, {0, 200}, {50, 200}, {50, 300}}}},
      {"quarter turn, mirrored", {{{100, 200}, {100, 300}, {150, 300}, {150, 200}}}},
      {"half turn", {{{300, 250}, {200, 250}, {200, 200}, {300, 200}}}},
      {"turned 30 degrees",
       {{{500 - 50 * c + 25 * s, 500 - 50 * s - 25 * c},
         {500 + 50 * c + 25 * s, 500 + 50 * s - 25 * c},
         {500 + 50 * c - 25 * s, 500 + 50 * s + 25 * c},
         {500 - 50 * c - 25 * s, 500 - 50 * s + 25 * c}}}},
  };
  for (const Case& k : cases) {
    DrawQuad q;
    q.image = &halves;
    q.corners = k.corners;
    list.add(q);
  }
  const Image out = show(list);
  for (const Case& k : cases) {
    const auto& v = k.corners;
    // Maps a position in the texture, as fractions of its width and height, to the output: from
    // the first corner, u runs towards the second and w towards the fourth. This is enough because
    // each quad is a parallelogram.
    auto point = [&](float u, float w) {
      return Vec2{v[0].x + u * (v[1].x - v[0].x) + w * (v[3].x - v[0].x),
                  v[0].y + u * (v[1].y - v[0].y) + w * (v[3].y - v[0].y)};
    };
    // The middles of the two halves, well away from the seam and the edges. For "flipped on x" the
    // left one is 300 - 0.25 * 100 = 275, on the right side of the quad, and must still be red.
    const Vec2 left = point(0.25f, 0.5f), right = point(0.75f, 0.5f);
    EXPECT_EQ(at(out, static_cast<int>(left.x), static_cast<int>(left.y)), kRed) << k.what;
    EXPECT_EQ(at(out, static_cast<int>(right.x), static_cast<int>(right.y)), kBlue) << k.what;
  }
  // The point is (10, -40) from the centre. Turned back by 30 degrees that is about (-11, -40),
  // beyond the half height of 25, although the upright box around the quad reaches up to -47.
  EXPECT_EQ(at(out, 510, 460), kBlack) << "outside the turned quad, inside its bounds";
}

TEST_F(QuadPixels, FlashShowsTheShapeInTheTintAndDissolveCuts) {
  Image dot = make_image(10, 10);
  // Leaves a transparent border of 2 texels. At 100 px a texel is 10 px wide, so (5, 5) falls in
  // the border and (50, 50) in the red square.
  Painter(dot).fill_rect({2, 2, 6, 6}, Color::rgb(0xff0000));
  DrawQuad& flash =
      list.add_rect({0, 0, 100, 100}, &dot, Color::rgb(0x00ff00), DrawLayer::Field, 0);
  // Flash takes the shape from the texture's alpha and the colour from the tint. Multiplying red
  // by the green tint would give black instead. Each reference from add_rect is used before the
  // next call, so it does not matter whether adding moves earlier quads.
  flash.look = Look::Flash;
  DrawQuad& gone = list.add_rect({200, 0, 100, 100}, &dot, Color::white(), DrawLayer::Field, 0);
  gone.look = Look::Dissolve;
  // A power of 1 cuts the quad away completely, and 0 leaves it whole.
  gone.dissolve.power = 1;
  DrawQuad& kept = list.add_rect({400, 0, 100, 100}, &dot, Color::white(), DrawLayer::Field, 0);
  kept.look = Look::Dissolve;
  kept.dissolve.power = 0;
  const Image out = show(list);
  EXPECT_EQ(at(out, 50, 50), kGreen);
  EXPECT_EQ(at(out, 5, 5), kBlack) << "transparent texels stay transparent";
  EXPECT_EQ(at(out, 250, 50), kBlack);
  EXPECT_EQ(at(out, 450, 50), kRed);
}

TEST_F(QuadPixels, ScaledTexturesFillTheirQuadAndResizedCopiesDoNotPileUp) {
  Image halves = make_image(4, 4);
  Painter p(halves);
  p.fill_rect({0, 0, 2, 4}, Color::rgb(0xff0000));
  p.fill_rect({2, 0, 2, 4}, Color::rgb(0x0000ff));
  // A texel becomes 25 px wide and the seam falls at x 250. Smooth interpolation would mix the
  // colours between 237.5 and 262.5, so pure red at 240 and pure blue at 260 ask for hard texel
  // edges.
  list.add_rect({200, 200, 100, 60}, &halves, Color::white(), DrawLayer::Field, 0);
  const Image out = show(list);
  EXPECT_EQ(at(out, 201, 230), kRed);
  EXPECT_EQ(at(out, 240, 230), kRed);
  EXPECT_EQ(at(out, 260, 230), kBlue);
  EXPECT_EQ(at(out, 298, 258), kBlue);
  EXPECT_EQ(at(out, 198, 230), kBlack);
  EXPECT_EQ(at(out, 301, 230), kBlack);

  // A sprite growing every frame, as under a scale tween.
  OffscreenVideo video;
  // The side goes from 20 to 139 px, a new size in each frame. Keeping a resized copy for each
  // would leave 120 textures; the limit below demands that old sizes are let go.
  for (int frame = 0; frame < 120; ++frame) {
    DrawList growing;
    const float side = 20.0f + static_cast<float>(frame);
    growing.add_rect({10, 10, side, side}, &halves, Color::white(), DrawLayer::Field, 0);
    video.present(growing);
  }
  EXPECT_LE(video.cached_textures(), 3u);
}

TEST_F(QuadPixels, AnOutputOfAnotherShapeIsLetterboxed) {
  // White over the whole canvas, so black in the picture can come from nothing but the bars.
  list.add_rect({0, 0, 720, 1280}, nullptr, Color::white(), DrawLayer::Field, 0);
  // The scale is the smaller of 360 / 720 and 1280 / 1280, so 0.5. The canvas is then 640 px high,
  // with (1280 - 640) / 2 = 320 px left above and below, which puts it at rows 320 to 959.
  const Image out = show(list, 360, 1280);  // half scale, bars above and below
  EXPECT_EQ(at(out, 180, 310), kBlack);
  EXPECT_EQ(at(out, 180, 330), kWhite);
  EXPECT_EQ(at(out, 180, 950), kWhite);
  EXPECT_EQ(at(out, 180, 970), kBlack);
}

TEST(Letterbox, FitsTheCanvasCentredAtNineBySixteen) {
  struct Case {
    int w, h;
    float scale, x, y;
  };
  // For 1000 by 960 the height decides: 960 / 1280 = 0.75, the canvas is 540 wide and (1000 - 540)
  // / 2 = 230 remains on each side. For 720 by 2000 the width decides, with (2000 - 1280) / 2 =
  // 360 above.
  for (const Case& c : {Case{540, 960, 0.75f, 0, 0}, Case{1000, 960, 0.75f, 230, 0},
                        Case{720, 2000, 1, 0, 360}, Case{1440, 2560, 2, 0, 0}}) {
    const Letterbox box = Letterbox::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(box.origin.x, c.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(box.origin.y, c.y) << c.w << "x" << c.h;
    // to_canvas has to undo to_output, or pointer positions would not match what is drawn under
    // them.
    const Vec2 back = box.to_canvas(box.to_output({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, 456, 1e-3f);
  }
}

class PauseProbe final : public Component {
  BRIM_COMPONENT(PauseProbe)
 public:
  // Keeps each call in order, so a missing, repeated or swapped notification shows in the final
  // comparison.
  void on_app_pause(bool paused) override { pauses.push_back(paused); }
  std::vector<bool> pauses;
};

TEST(WindowEvents, MouseKeysQuitAndPauseBecomeWorldInput) {
  World world;
  auto& probe = world.create_object("Probe").add_component<PauseProbe>();
  const Letterbox box = Letterbox::fit(1000, 960);  // canvas at x 230, scale 0.75

  auto mouse = [](Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  };
  auto key = [](SDL_Scancode code, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  };
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // The top-left corner of the canvas in this window, which must come out as canvas x 0.
  motion.motion.x = 230;
  motion.motion.y = 0;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_Event foreground{};
  foreground.type = SDL_APP_DIDENTERFOREGROUND;

  using O = EventOutcome;
  EXPECT_EQ(apply_sdl_event(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 480), box, world),
            O::Input);
  EXPECT_EQ(apply_sdl_event(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 500, 480), box, world),
            O::Input);
  // Ignored must also mean that nothing is queued: the count of three pointer events below would
  // be off if the right button got through.
  EXPECT_EQ(apply_sdl_event(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 500, 480), box, world),
            O::Ignored);
  EXPECT_EQ(apply_sdl_event(motion, box, world), O::Input);
  EXPECT_EQ(apply_sdl_event(key(SDL_SCANCODE_A, false), box, world), O::Ignored);
  EXPECT_EQ(apply_sdl_event(key(SDL_SCANCODE_ESCAPE, true), box, world), O::Ignored)
      << "held keys do not repeat";
  // The one key press that counts here. Since the held Escape was ignored, back_pressed() below
  // can be true just because of this key.
  EXPECT_EQ(apply_sdl_event(key(SDL_SCANCODE_AC_BACK, false), box, world), O::Input);
  EXPECT_EQ(apply_sdl_event(background, box, world), O::Input);
  EXPECT_EQ(apply_sdl_event(foreground, box, world), O::Input);
  // Quitting the application and closing its window are separate SDL events, and both must end in
  // Quit.
  EXPECT_EQ(apply_sdl_event(quit, box, world), O::Quit);
  EXPECT_EQ(apply_sdl_event(close, box, world), O::Quit);

  // The input is read after a frame has run, with all the events above applied before it.
  world.frame(1.0 / 64);
  const auto& events = world.input().pointer_events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
  // (500 - 230) / 0.75 = 360 and 480 / 0.75 = 640, so the click in the middle of the window lands
  // on the centre of the canvas.
  EXPECT_FLOAT_EQ(events[0].position.x, (500 - 230) / 0.75f);
  EXPECT_FLOAT_EQ(events[0].position.y, 640);
  EXPECT_EQ(events[1].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(events[2].kind, PointerEvent::Kind::Move);
  EXPECT_FLOAT_EQ(events[2].position.x, 0);
  EXPECT_TRUE(world.input().back_pressed());
  // Going to the background reports true and coming back reports false, once each and in that
  // order.
  EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace engine
