#include "engine/core/trigger_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

float dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
Vec2 sub(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}

// Half the length of the box's shadow on `axis` (a unit vector).
float shadow(const WorldShape& box, Vec2 axis) {
  return box.half.x * std::fabs(dot(box.axis_x, axis)) +
         box.half.y * std::fabs(dot(box.axis_y, axis));
}

// The point of the box nearest to the circle's centre, in the box's frame, is the
// centre clamped to the half extents; the circle reaches the box when that point is
// within its radius (distance zero when the centre is inside).
bool circle_box(const WorldShape& circle, const WorldShape& box) {
  const Vec2 d = sub(circle.center, box.center);
  const float lx = dot(d, box.axis_x);
  const float ly = dot(d, box.axis_y);
  const float ex = lx - std::clamp(lx, -box.half.x, box.half.x);
  const float ey = ly - std::clamp(ly, -box.half.y, box.half.y);
  return ex * ex + ey * ey <= circle.radius * circle.radius;
}

// Separating axes: for two oriented boxes the candidates are the two axes of each.
bool box_box(const WorldShape& a, const WorldShape& b) {
  const Vec2 d = sub(b.center, a.center);
  for (const Vec2 axis : {a.axis_x, a.axis_y, b.axis_x, b.axis_y}) {
    if (std::fabs(dot(d, axis)) > shadow(a, axis) + shadow(b, axis)) return false;
  }
  return true;
}

}  // namespace

WorldShape WorldShape::box(Vec2 center, Vec2 size, float rotation_deg) {
  WorldShape s;
  s.kind = ColliderShape::Box;
  s.center = center;
  s.half = {size.x * 0.5f, size.y * 0.5f};
  if (rotation_deg != 0) {
    const float r = rotation_deg * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    s.axis_x = {cs, sn};
    s.axis_y = {-sn, cs};
  }
  return s;
}

bool overlaps(const Aabb& a, const Aabb& b) {
  return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

bool overlaps_with_box(const WorldShape& a, const WorldShape& b) {
  const bool a_box = a.kind == ColliderShape::Box;
  const bool b_box = b.kind == ColliderShape::Box;
  if (a_box && b_box) return box_box(a, b);
  if (a_box) return circle_box(b, a);
  if (b_box) return circle_box(a, b);
  return overlaps(a, b);
}

bool contains(const WorldShape& s, Vec2 point) {
  const Vec2 d = sub(point, s.center);
  if (s.kind == ColliderShape::Circle) return dot(d, d) <= s.radius * s.radius;
  return std::fabs(dot(d, s.axis_x)) <= s.half.x && std::fabs(dot(d, s.axis_y)) <= s.half.y;
}

bool finite(const WorldShape& s) {
  const float values[] = {s.center.x, s.center.y, s.radius,   s.half.x,  s.half.y,
                          s.axis_x.x, s.axis_x.y, s.axis_y.x, s.axis_y.y};
  return std::all_of(std::begin(values), std::end(values),
                     [](float v) { return std::isfinite(v); });
}

}  // namespace engine
