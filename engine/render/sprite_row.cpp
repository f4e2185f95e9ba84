/*
 * Draws a list of glyph indexes as evenly spaced sprites, plus an optional badge, from one
 * component. on_create() brings the settings lists to the lengths the rest relies on. draw() then
 * works out one fade, matrix and squash for the whole row, finds the first glyph's centre from the
 * alignment, and adds a quad per visible glyph and last the badge. Quad geometry, default sizes
 * and colour lists come from the helpers shared with SpriteRenderer.
 */
#include "engine/render/sprite_row.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"

namespace engine {

namespace {

void complain(const Component& c, const std::string& what) {
  std::string line = "SpriteRow on \"";
  line += c.object().path();
  line += "\": ";
  line += what;
  log().error(line);
}

bool valid_size(const std::vector<float>& v) {
  return v.empty() || (v.size() == 2 && v[0] >= 0 && v[1] >= 0);
}

}  // namespace

SpriteRow::~SpriteRow() {
  leave_draw_registry();
}

void SpriteRow::settings(Settings& s) {
  s.sprite("sprites", m_sprites);
  s.field("glyphs", m_glyphs);
  s.field("size", m_size);
  s.field("spacing", m_spacing);
  s.field("align", m_align);
  s.field("anchor", m_anchor);
  s.field("color", m_color);
  s.field("sort_order", m_sort_order);
  s.sprite("badge", m_badge);
  s.field("badge_size", m_badge_size);
  s.field("badge_offset", m_badge_offset);
  s.field("badge_color", m_badge_color);
  s.field("badge_sort_order", m_badge_sort_order);
}

void SpriteRow::on_create() {
  for (auto [list, name] :
       {std::pair{&m_color, "color"}, std::pair{&m_badge_color, "badge_color"}}) {
    if (!color_from_list(*list)) {
      complain(*this, std::string(name) + " must hold 3 or 4 numbers; using white");
      *list = {1, 1, 1, 1};
    }
  }
  for (auto [list, name] : {std::pair{&m_size, "size"}, std::pair{&m_badge_size, "badge_size"}}) {
    if (!valid_size(*list)) {
      complain(*this,
               std::string(name) + " must be [width, height], both >= 0; using the image's size");
      list->clear();
    }
  }
  // anchor(), badge_offset() and draw() index these two lists without a length check, so they must
  // hold two numbers from here on.
  for (auto [list, name] :
       {std::pair{&m_anchor, "anchor"}, std::pair{&m_badge_offset, "badge_offset"}}) {
    if (list->size() != 2) {
      complain(*this, std::string(name) + " must be [x, y]; using [0, 0]");
      *list = {0, 0};
    }
  }
  // The negated test catches NaN as well, and 0 tells draw() to work the step out itself.
  if (!(m_spacing >= 0)) {
    complain(*this, "spacing must be a number >= 0; using the glyphs' width");
    m_spacing = 0;
  }
  if (!text_align_from_name(m_align)) {
    complain(*this, "align must be \"left\", \"center\" or \"right\"; using center");
    m_align = "center";
  }
}

void SpriteRow::on_shown() {
  join_draw_registry(*this);
}

void SpriteRow::on_hidden() {
  leave_draw_registry();
}

void SpriteRow::on_destroyed() {
  leave_draw_registry();
}

void SpriteRow::set_visual_alpha(float alpha) {
  set_color(color().with_alpha(alpha));
  set_badge_color(badge_color().with_alpha(alpha));
}

// Tints belong to positions in the old list, so they are dropped rather than passed to whatever
// glyph now has that index.
void SpriteRow::set_glyphs(std::span<const int> glyphs) {
  m_glyphs.assign(glyphs.begin(), glyphs.end());
  m_tints.clear();
}

Color SpriteRow::glyph_tint(std::size_t i) const {
  return i < m_tints.size() ? m_tints[i] : Color::white();
}

void SpriteRow::set_glyph_tint(std::size_t i, Color tint) {
  if (i >= m_glyphs.size()) return;
  // The tint list is made when a first tint is set, all white and as long as the glyph list, so
  // untinted rows store none.
  if (m_tints.size() != m_glyphs.size()) m_tints.assign(m_glyphs.size(), Color::white());
  m_tints[i] = tint;
}

Color SpriteRow::color() const {
  return color_from_list(m_color).value_or(Color::white());
}

Color SpriteRow::badge_color() const {
  return color_from_list(m_badge_color).value_or(Color::white());
}

void SpriteRow::set_size(Vec2 size) {
  if (!set_size_list(m_size, size)) complain(*this, "a size must not be negative");
}

TextAlign SpriteRow::align() const {
  return text_align_from_name(m_align).value_or(TextAlign::Center);
}

void SpriteRow::set_align(TextAlign align) {
  m_align = text_align_name(align);
}

void SpriteRow::draw(DrawContext& context) {
  const double now = world().time().time();
  const float fade = m_fade.on ? m_fade.share(now) : 1.0f;
  if (fade <= 0) return;
  Affine matrix = object().world_matrix();
  if (m_rise.on) matrix.ty += m_rise.risen(now);
  const float squash = object_squash(object());
  auto add = [&](const Image& image, Vec2 centre, Vec2 size, Color c, int depth) {
    DrawQuad q;
    q.image = &image;
    q.corners = world_quad_corners(matrix, squash, context, centre.x - size.x * 0.5f,
                                   centre.x + size.x * 0.5f, centre.y - size.y * 0.5f,
                                   centre.y + size.y * 0.5f, false, false);
    q.color = c;
    q.layer = DrawLayer::Field;
    q.depth = depth;
    context.list().add(q);
  };

  const std::size_t count = m_glyphs.size();
  if (count > 0) {
    float step = m_spacing;
    // Without a spacing the step is the set width, else the width of sprite 0, so glyphs of
    // different widths still sit at even steps. With neither it stays 0 and the centres coincide.
    if (step <= 0) {
      if (m_size.size() == 2)
        step = m_size[0];
      else if (!m_sprites.empty() && !m_sprites[0].empty())
        step = sprite_extent(m_size, context.sprite(m_sprites[0])).x;
    }
    // There are count - 1 gaps between centres; count is above 0 here, so the unsigned subtraction
    // cannot wrap. Three glyphs 0.5 apart span 1.0: with the anchor at 0 the first centre is 0 for
    // left, -0.5 for center and -1.0 for right.
    const float span = step * static_cast<float>(count - 1);
    const TextAlign a = align();
    const float first = m_anchor[0] - (a == TextAlign::Left    ? 0.0f
                                       : a == TextAlign::Right ? span
                                                               : span * 0.5f);
    Color tint = color();
    tint.a *= fade;
    for (std::size_t i = 0; i < count; ++i) {
      const int glyph = m_glyphs[i];
      // Skipping leaves the others in place, since each position comes from i and not from the
      // number drawn.
      if (glyph < 0 || glyph >= static_cast<int>(m_sprites.size())) continue;
      const std::string& name = m_sprites[static_cast<std::size_t>(glyph)];
      const Color c = i < m_tints.size() ? tint * m_tints[i] : tint;
      if (name.empty() || c.a <= 0) continue;
      const Image& image = context.sprite(name);
      if (image.empty()) continue;
      add(image, {first + step * static_cast<float>(i), m_anchor[1]},
          sprite_extent(m_size, image), c, m_sort_order);
    }
  }

  // Outside the glyph branch, so a badge shows even with no glyphs. Its alpha takes the row's fade
  // but not the glyphs' colour.
  if (!m_badge.empty()) {
    Color c = badge_color();
    c.a *= fade;
    const Image& image = context.sprite(m_badge);
    if (c.a > 0 && !image.empty()) {
      add(image, badge_offset(), sprite_extent(m_badge_size, image), c, m_badge_sort_order);
    }
  }
}

}  // namespace engine
