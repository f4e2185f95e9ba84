/*
 * Turns one named image into quads on the field layer. on_create() repairs bad settings, showing
 * and hiding join and leave the draw registry, and draw() builds the quad from the world matrix,
 * the size and the timed fade and rise. Those timed values go into local copies, so drawing leaves
 * the stored settings as they were. The corner, size and colour helpers are free functions because
 * SpriteRow uses them too.
 */
#include "engine/render/sprite_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
// Images are drawn at this many pixels a world unit unless a size says otherwise.
constexpr float kImagePixelsPerUnit = 100.0f;

void complain(const Component& c, const char* what) {
  std::string line = "SpriteRenderer on \"";
  line += c.object().path();
  line += "\": ";
  line += what;
  log().error(line);
}

}  // namespace

std::optional<Color> color_from_list(const std::vector<float>& v) {
  if (v.size() == 3) return Color{v[0], v[1], v[2], 1.0f};
  if (v.size() == 4) return Color{v[0], v[1], v[2], v[3]};
  return std::nullopt;
}

float object_squash(const Object& object) {
  return std::cos(object.transform().rotation_y * kDegrees);
}

std::array<Vec2, 4> world_quad_corners(const Object& object, DrawContext& context, float left,
                                       float right, float bottom, float top, bool flip_x,
                                       bool flip_y) {
  return world_quad_corners(object.world_matrix(), object_squash(object), context, left, right,
                            bottom, top, flip_x, flip_y);
}

std::array<Vec2, 4> world_quad_corners(const Affine& m, float squash, DrawContext& context,
                                       float left, float right, float bottom, float top,
                                       bool flip_x, bool flip_y) {
  // The squash scales x about the object's origin before the matrix applies. A rectangle from -1
  // to 1 at a y rotation of 60 degrees runs from -0.5 to 0.5; at 180 the cosine is -1, so left and
  // right swap and the image shows mirrored.
  const float l = left * squash, r = right * squash;
  // Where the source's left and top edges show.
  const float x0 = flip_x ? r : l, x1 = flip_x ? l : r;
  const float y0 = flip_y ? bottom : top, y1 = flip_y ? top : bottom;
  auto at = [&](float x, float y) { return context.world_to_canvas(m.apply({x, y, 0})); };
  return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
}

SpriteRenderer::~SpriteRenderer() {
  leave_draw_registry();
}

void SpriteRenderer::settings(Settings& s) {
  s.sprite("sprite", m_sprite);
  s.field("color", m_color);
  s.field("sort_order", m_sort_order);
  s.field("flip_x", m_flip_x);
  s.field("flip_y", m_flip_y);
  s.field("size", m_size);
}

void SpriteRenderer::on_create() {
  if (!color_from_list(m_color)) {
    complain(*this, "color must hold 3 or 4 numbers; using white");
    m_color = {1, 1, 1, 1};
  }
  // Written as !(x >= 0) so that NaN, which fails that comparison, is refused too.
  if (!m_size.empty() && (m_size.size() != 2 || !(m_size[0] >= 0) || !(m_size[1] >= 0))) {
    complain(*this, "size must be [width, height], both >= 0; using the image's size");
    m_size.clear();
  }
}

void SpriteRenderer::on_shown() {
  join_draw_registry(*this);
}

void SpriteRenderer::on_hidden() {
  leave_draw_registry();
}

void SpriteRenderer::on_destroyed() {
  leave_draw_registry();
}

// White covers a list of bad length, which can be met if this runs before on_create() has repaired
// it.
Color SpriteRenderer::color() const {
  return color_from_list(m_color).value_or(Color::white());
}

void SpriteRenderer::set_size(Vec2 size) {
  if (!set_size_list(m_size, size)) complain(*this, "a size must not be negative");
}

Vec2 sprite_extent(const std::vector<float>& size, const Image& image) {
  if (size.size() == 2) return {size[0], size[1]};
  return {static_cast<float>(image.width) / kImagePixelsPerUnit,
          static_cast<float>(image.height) / kImagePixelsPerUnit};
}

bool set_size_list(std::vector<float>& list, Vec2 size) {
  // Only (0, 0) clears the list; (0, 2) is stored as a zero width. NaN fails both tests and is
  // refused.
  if (size.x == 0 && size.y == 0) {
    list.clear();
  } else if (size.x >= 0 && size.y >= 0) {
    list = {size.x, size.y};
  } else {
    return false;
  }
  return true;
}

float SpriteRenderer::pick_dissolve_offset() {
  const auto offset = static_cast<float>(world().cosmetic_random().range_int(1, 10));
  if (!m_dissolve) m_dissolve = Dissolve{};
  m_dissolve->noise_offset = offset;
  return offset;
}

void SpriteRenderer::draw(DrawContext& context) {
  Color c = color();
  if (m_fade.on) c.a *= m_fade.share(world().time().time());
  // Tested before the image is asked for, so a fully faded sprite requests none.
  if (m_sprite.empty() || c.a <= 0) return;
  const Image& image = context.sprite(m_sprite);
  if (image.empty()) return;
  const Vec2 extent = sprite_extent(m_size, image);
  const float w = extent.x, h = extent.y;

  DrawQuad q;
  q.image = &image;
  Affine m = object().world_matrix();
  // Added to the matrix's translation, after the object's rotation and scale, so neither of them
  // turns or stretches the rise.
  if (m_rise.on) m.ty += m_rise.risen(world().time().time());
  q.corners = world_quad_corners(m, object_squash(object()), context, -w * 0.5f, w * 0.5f,
                                 -h * 0.5f, h * 0.5f, m_flip_x, m_flip_y);
  q.color = c;
  q.layer = DrawLayer::Field;
  q.depth = m_sort_order;
  if (m_dissolve) {
    q.look = Look::Dissolve;
    q.dissolve = *m_dissolve;
    context.list().add(q);
    return;
  }
  // The plain sprite goes in first and the silhouette after it. A tint alpha of 0.25 on a sprite
  // at alpha 0.8 adds a silhouette at 0.2; from 1 up the plain quad is skipped.
  if (!m_flash || m_flash->a < 1) context.list().add(q);
  if (m_flash && m_flash->a > 0) {
    q.look = Look::Flash;
    q.color = Color{m_flash->r, m_flash->g, m_flash->b, std::min(m_flash->a, 1.0f) * c.a};
    context.list().add(q);
  }
}

}  // namespace engine
