/*
 * Draws a text label in the world as one quad per rendered layer. Loaded settings are checked once
 * and bad ones replaced, so drawing can rely on them; showing and hiding the component puts it in
 * and out of the draw registry. Each draw asks the text engine for layers at the current pixel
 * scale and turns their pixel positions back into world units around the object.
 */
#include "engine/render/text_mesh.hpp"

#include <cmath>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace engine {

namespace {

void complain(const Component& c, const char* what) {
  std::string line = "TextMesh on \"";
  line += c.object().path();
  line += "\": ";
  line += what;
  log().error(line);
}

}  // namespace

std::optional<TextAlign> text_align_from_name(std::string_view name) {
  if (name == "left") return TextAlign::Left;
  if (name == "center") return TextAlign::Center;
  if (name == "right") return TextAlign::Right;
  return std::nullopt;
}

// Center sits after the switch so that a value outside the enum also gets a valid name.
const char* text_align_name(TextAlign a) {
  switch (a) {
    case TextAlign::Left:
      return "left";
    case TextAlign::Right:
      return "right";
    case TextAlign::Center:
      break;
  }
  return "center";
}

TextMesh::~TextMesh() {
  leave_draw_registry();
}

void TextMesh::settings(Settings& s) {
  s.field("text", m_text);
  s.field("size", m_size);
  s.field("color", m_color);
  s.field("alignment", m_alignment);
  s.field("sort_order", m_sort_order);
  s.field("font", m_font);
}

void TextMesh::on_create() {
  // The list comes from settings with any length, so it is checked here and replaced by one that
  // converts.
  if (!color_from_list(m_color)) {
    complain(*this, "color must hold 3 or 4 numbers; using white");
    m_color = {1, 1, 1, 1};
  }
  if (!std::isfinite(m_size) || m_size < 0) {
    complain(*this, "size must be a number >= 0; using 0.32");
    m_size = 0.32f;
  }
  if (!text_align_from_name(m_alignment)) {
    complain(*this, "alignment must be \"left\", \"center\" or \"right\"; using center");
    m_alignment = "center";
  }
}

TextAlign TextMesh::alignment() const {
  return text_align_from_name(m_alignment).value_or(TextAlign::Center);
}

void TextMesh::on_shown() {
  join_draw_registry(*this);
}

void TextMesh::on_hidden() {
  leave_draw_registry();
}

void TextMesh::on_destroyed() {
  leave_draw_registry();
}

Color TextMesh::visual_color() const {
  return color_from_list(m_color).value_or(Color::white());
}

void TextMesh::set_size(float size) {
  // NaN would pass a plain `size < 0` test, hence the separate check. A bad size leaves the old
  // one in place.
  if (!std::isfinite(size) || size < 0) {
    complain(*this, "size must be a number >= 0");
    return;
  }
  m_size = size;
}

void TextMesh::draw(DrawContext& context) {
  const Color c = visual_color();
  if (m_text.empty() || c.a <= 0) return;
  const float ppu = context.canvas_pixels_per_unit();
  // A size of 0.32 at 100 pixels per unit gives 32 pixels. Anything that rounds to 0 is too small
  // to draw.
  const int pixels = static_cast<int>(std::lround(m_size * ppu));
  if (pixels < 1) return;

  TextStyle style;
  style.font = m_font;
  style.size = pixels;
  // The style is part of what a rendered text is looked up by, so alpha stays out of it and is
  // applied to the quads below.
  style.color = c.with_alpha(1);
  const TextAlign align = alignment();
  style.align = align;
  const TextLayers& text = context.text().render_layers(m_text, style);
  if (text.empty()) return;

  // Rendered at the view's scale: image pixels / ppu are world units.
  const float w = static_cast<float>(text.width) / ppu, h = static_cast<float>(text.height) / ppu;
  // The object's origin is x = 0: a text 2 units wide starts at 0, -1 or -2 for left, center and
  // right.
  const float left = align == TextAlign::Left ? 0.0f : (align == TextAlign::Right ? -w : -w * 0.5f);
  const float top = h * 0.5f;
  for (const TextLayer& layer : text.layers) {
    const float x0 = left + static_cast<float>(layer.x) / ppu;
    // Layer offsets count down from the top of the image while world y goes up, hence the
    // subtraction.
    const float y1 = top - static_cast<float>(layer.y) / ppu;
    DrawQuad q;
    q.image = layer.image;
    q.corners =
        world_quad_corners(object(), context, x0, x0 + static_cast<float>(layer.image->width) / ppu,
                           y1 - static_cast<float>(layer.image->height) / ppu, y1, false, false);
    // The layer's own alpha is kept and scaled: 0.5 in a label faded to 0.5 gives 0.25.
    q.color = layer.tint.with_alpha(layer.tint.a * c.a);
    q.layer = DrawLayer::Field;
    q.depth = m_sort_order;
    context.list().add(q);
  }
}

}  // namespace engine
