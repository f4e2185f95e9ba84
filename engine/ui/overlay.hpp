#pragma once
// The immediate-mode overlay: buttons, labels and pictures that code asks for
// every frame, drawn above everything else (DrawLayer::Overlay) in canvas pixels.
// It serves the SDK toast, debug buttons and log labels.
//
// Contracts:
// - what is asked for during a frame is drawn at the end of that frame, in call
//   order within each depth (higher depth on top); it is forgotten at the start of
//   the next frame's input phase, so callers ask again every frame;
// - input: the buttons and blocking rectangles of the previous frame are the
//   overlay's hit shapes. A pointer event inside one belongs to the overlay and
//   the widgets below get nothing. button() returns true on the frame in which a
//   press and a release both landed on a button with the same rectangle and text;
// - texts are measured and drawn through the world's TextEngine service (measure)
//   and the draw context's (drawing); they are one engine in a running game.
//
// The Overlay belongs to a UiWorld, whose input system opens each frame for it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/text_engine.hpp"

namespace engine {

class World;

enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };

class Overlay final : public Drawable {
 public:
  explicit Overlay(World& world) : m_world(world) {}

  // A button with its text centred, true on the frame it is clicked.
  bool button(const Rect& rect, std::string_view text, int depth = 0);
  // Text laid out in `rect` by `style` (wrapping at style.max_width when set),
  // aligned horizontally by style.align and vertically by `vertical`, clipped to
  // the rectangle.
  void label(const Rect& rect, std::string_view text, const TextStyle& style,
             VerticalAlign vertical = VerticalAlign::Top, int depth = 0);
  // A picture stretched over `rect`; the image must live until the frame is drawn.
  void image(const Rect& rect, const Image& image, Color tint = Color::white(), int depth = 0);
  // A sprite by name (DATA/art/NAME.png or its placeholder).
  void image(const Rect& rect, std::string_view sprite, Color tint = Color::white(), int depth = 0);
  // A solid rectangle.
  void fill(const Rect& rect, Color color, int depth = 0);
  // Pointer events inside `rect` at the next input phase are the overlay's; ask
  // again every frame to keep blocking.
  void block_input(const Rect& rect);

  // Size of a text at `size` pixels; zeros when the world has no TextEngine.
  TextMetrics measure(std::string_view text, int size, int font = 0, int max_width = 0) const;

  // Input phase, called by the UiInputSystem: this frame's requests start empty and
  // the previous frame's become the hit shapes.
  void begin_input();
  // The point is on a hit shape.
  bool covers(Vec2 canvas) const;
  // Offers a pointer event; true when it is the overlay's.
  bool take(const PointerEvent& event);

  void draw(DrawContext& context) override;
  std::size_t request_count() const { return m_requests.size(); }

 private:
  enum class Kind : std::uint8_t { Button, Label, Image, Sprite, Fill, Block };
  struct Request {
    Kind kind;
    Rect rect;
    std::string text;  // button and label text, sprite name
    TextStyle style;
    VerticalAlign vertical = VerticalAlign::Top;
    const Image* image = nullptr;
    Color color = Color::white();
    int depth = 0;
  };
  struct ButtonKey {
    Rect rect;
    std::string text;
    friend bool operator==(const ButtonKey&, const ButtonKey&) = default;
  };

  // The topmost button of the previous frame under the point, or nullptr.
  const Request* button_at(Vec2 canvas) const;
  void draw_text(DrawContext& context, const Request& r, std::string_view text,
                 const TextStyle& style, VerticalAlign vertical);

  World& m_world;
  std::vector<Request> m_requests;  // this frame
  std::vector<Request> m_shapes;    // the previous frame's buttons and blocks
  std::vector<ButtonKey> m_clicks;  // clicked this frame
  ButtonKey m_pressed;
  bool m_has_press = false;
};

}  // namespace engine
