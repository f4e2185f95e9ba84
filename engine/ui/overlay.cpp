/*
 * Collects drawing requests during a frame and replays them in draw(), while the buttons and
 * blocks of the frame before answer pointer events. begin_input() has to run first: it turns the
 * old requests into m_shapes and empties the click list. take() then matches presses and releases
 * against those shapes and queues clicks, which later button() calls consume. Buttons have no
 * identity beyond their rectangle and text, and that pair links one frame to the next.
 */
#include "engine/ui/overlay.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace engine {

namespace {

constexpr Color kButtonColor{0.12f, 0.12f, 0.14f, 0.85f};
constexpr Color kButtonPressedColor{0.32f, 0.32f, 0.36f, 0.92f};
constexpr float kButtonTextMargin = 8;

}  // namespace

bool Overlay::button(const Rect& rect, std::string_view text, int depth) {
  Request r{Kind::Button,          rect,    std::string(text), {},
            VerticalAlign::Middle, nullptr, Color::white(),    depth};
  m_requests.push_back(std::move(r));
  // The key must equal the one take() stored from the previous frame's shape. A button that moved
  // or changed its text in between, such as one showing a counter, does not match and returns
  // false.
  const ButtonKey key{rect, std::string(text)};
  auto it = std::find(m_clicks.begin(), m_clicks.end(), key);
  if (it == m_clicks.end()) return false;
  // Removes a single entry, so of two identical buttons asked for in one frame the first call gets
  // the click and the second returns false.
  m_clicks.erase(it);
  return true;
}

void Overlay::label(const Rect& rect, std::string_view text, const TextStyle& style,
                    VerticalAlign vertical, int depth) {
  m_requests.push_back(
      {Kind::Label, rect, std::string(text), style, vertical, nullptr, Color::white(), depth});
}

void Overlay::image(const Rect& rect, const Image& image, Color tint, int depth) {
  m_requests.push_back({Kind::Image, rect, {}, {}, VerticalAlign::Top, &image, tint, depth});
}

void Overlay::image(const Rect& rect, std::string_view sprite, Color tint, int depth) {
  m_requests.push_back(
      {Kind::Sprite, rect, std::string(sprite), {}, VerticalAlign::Top, nullptr, tint, depth});
}

void Overlay::fill(const Rect& rect, Color color, int depth) {
  m_requests.push_back({Kind::Fill, rect, {}, {}, VerticalAlign::Top, nullptr, color, depth});
}

void Overlay::block_input(const Rect& rect) {
  m_requests.push_back({Kind::Block, rect, {}, {}, VerticalAlign::Top, nullptr, {}, 0});
}

TextMetrics Overlay::measure(std::string_view text, int size, int font, int max_width) const {
  TextEngine* engine = m_world.service<TextEngine>();
  if (!engine) return {};
  TextStyle style;
  style.font = font;
  style.size = size;
  style.max_width = max_width;
  return engine->measure(text, style);
}

void Overlay::begin_input() {
  m_shapes.clear();
  for (auto& r : m_requests) {
    // Moving the request out is fine because m_requests is cleared right after the loop.
    if (r.kind == Kind::Button || r.kind == Kind::Block) m_shapes.push_back(std::move(r));
  }
  m_requests.clear();
  // A click that no button() call picked up is dropped here and does not carry over to a later
  // frame.
  m_clicks.clear();
}

const Overlay::Request* Overlay::button_at(Vec2 canvas) const {
  // Later and deeper buttons draw on top.
  const Request* best = nullptr;
  for (const auto& r : m_shapes) {
    if (r.kind != Kind::Button || !r.rect.contains(canvas)) continue;
    // The >= lets a later button win a tie: with depths 1, 3, 3, 2 the third is chosen.
    if (!best || r.depth >= best->depth) best = &r;
  }
  return best;
}

bool Overlay::covers(Vec2 canvas) const {
  // Counts blocks as well as buttons. button_at() skips blocks, so a block keeps events from the
  // widgets but not from an overlay button it overlaps.
  return std::any_of(m_shapes.begin(), m_shapes.end(),
                     [&](const Request& r) { return r.rect.contains(canvas); });
}

bool Overlay::take(const PointerEvent& event) {
  const Request* b = button_at(event.position);
  switch (event.kind) {
    case PointerEvent::Kind::Down:
      // A press away from the buttons leaves the old key in m_pressed, so m_has_press has to be
      // tested before that key is used.
      m_has_press = b != nullptr;
      if (b) m_pressed = {b->rect, b->text};
      break;
    case PointerEvent::Kind::Up:
      // Compared by key, not by address, because m_shapes is rebuilt each frame and a press
      // usually lasts several.
      if (m_has_press && b && ButtonKey{b->rect, b->text} == m_pressed)
        m_clicks.push_back(m_pressed);
      m_has_press = false;
      break;
    case PointerEvent::Kind::Move:
      break;
  }
  // Depends only on where this event is: a release outside the shapes returns false even if the
  // press began on a button.
  return covers(event.position);
}

void Overlay::draw_text(DrawContext& context, const Request& r, std::string_view text,
                        const TextStyle& style, VerticalAlign vertical) {
  if (text.empty()) return;
  const Image& img = context.text().render(text, style);
  if (img.empty()) return;
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  float x = r.rect.x;
  if (style.align == TextAlign::Center) x += (r.rect.w - w) / 2;
  if (style.align == TextAlign::Right) x += r.rect.w - w;
  // Here y grows downwards from the rectangle's top, the opposite of Label's local y.
  float y = r.rect.y;
  if (vertical == VerticalAlign::Middle) y += (r.rect.h - h) / 2;
  if (vertical == VerticalAlign::Bottom) y += r.rect.h - h;
  DrawQuad& q =
      context.list().add_rect({x, y, w, h}, &img, Color::white(), DrawLayer::Overlay, r.depth);
  q.clip = r.rect;
}

void Overlay::draw(DrawContext& context) {
  DrawList& list = context.list();
  for (const Request& r : m_requests) {
    switch (r.kind) {
      case Kind::Button: {
        // Moving the pointer does not clear m_has_press, so the button keeps its pressed colour
        // while the pointer slides off it, until the release.
        const bool held = m_has_press && m_pressed == ButtonKey{r.rect, r.text};
        list.add_rect(r.rect, nullptr, held ? kButtonPressedColor : kButtonColor,
                      DrawLayer::Overlay, r.depth);
        // The largest size up to 32 px (and half the height) that fits the width.
        TextStyle style;
        style.align = TextAlign::Center;
        // A height of 80 gives 40, clamped to 32; the loop then tries 30, 28 and so on. Text still
        // too wide at 10 is drawn anyway and clipped to the button by draw_text().
        style.size = std::clamp(static_cast<int>(r.rect.h * 0.5f), 10, 32);
        const float room = r.rect.w - 2 * kButtonTextMargin;
        while (style.size > 10 &&
               static_cast<float>(context.text().measure(r.text, style).width) > room) {
          style.size -= 2;
        }
        draw_text(context, r, r.text, style, VerticalAlign::Middle);
        break;
      }
      case Kind::Label:
        draw_text(context, r, r.text, r.style, r.vertical);
        break;
      case Kind::Image:
        if (r.image && !r.image->empty()) {
          list.add_rect(r.rect, r.image, r.color, DrawLayer::Overlay, r.depth);
        }
        break;
      case Kind::Sprite:
        list.add_rect(r.rect, &context.sprite(r.text), r.color, DrawLayer::Overlay, r.depth);
        break;
      case Kind::Fill:
        list.add_rect(r.rect, nullptr, r.color, DrawLayer::Overlay, r.depth);
        break;
      // Draws nothing; the request is kept only for begin_input() to turn into a hit shape.
      case Kind::Block:
        break;
    }
  }
}

}  // namespace engine
