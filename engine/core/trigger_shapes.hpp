#pragma once
// Trigger geometry: circles and oriented boxes in world space, their bounds, and
// the overlap and containment tests the trigger pass is built on.
//
// Contracts:
// - shapes are closed: two shapes that only touch overlap, and a point on the
//   outline is inside;
// - a box is centre, unit axes and half extents; its axes are orthonormal;
// - the tests are symmetric (overlaps(a, b) == overlaps(b, a)) and pure; they
//   assume finite numbers, which callers check with finite() where data may be bad.
// z never takes part; WorldShape carries it only for draw order.

#include <cmath>
#include <cstdint>

#include "engine/core/transform.hpp"

namespace engine {

enum class ColliderShape : std::uint8_t { Circle, Box };

struct Aabb {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

struct WorldShape {
  ColliderShape kind = ColliderShape::Circle;
  Vec2 center;
  float radius = 0;   // circles
  Vec2 half;          // boxes: half extents along axis_x and axis_y
  Vec2 axis_x{1, 0};  // boxes: unit axes
  Vec2 axis_y{0, 1};
  float z = 0;  // world z of the owner: draw order only

  static WorldShape circle(Vec2 center, float radius) {
    WorldShape s;
    s.center = center;
    s.radius = radius;
    return s;
  }
  // size is the full width and height; rotation in degrees, counter-clockwise.
  static WorldShape box(Vec2 center, Vec2 size, float rotation_deg);
};

// Half the width and height of a shape's bounds. Inline, as the trigger pass
// takes every shape's bounds every sub-step.
inline Vec2 extent(const WorldShape& s) {
  if (s.kind == ColliderShape::Box) {
    return {s.half.x * std::fabs(s.axis_x.x) + s.half.y * std::fabs(s.axis_y.x),
            s.half.x * std::fabs(s.axis_x.y) + s.half.y * std::fabs(s.axis_y.y)};
  }
  return {s.radius, s.radius};
}
// The centre less and plus the extent.
inline Aabb bounds(const WorldShape& s) {
  const Vec2 e = extent(s);
  return {s.center.x - e.x, s.center.y - e.y, s.center.x + e.x, s.center.y + e.y};
}
bool overlaps(const Aabb& a, const Aabb& b);
// Any pair with a box.
bool overlaps_with_box(const WorldShape& a, const WorldShape& b);

// Circle pairs, by far the most common, are answered inline.
inline bool overlaps(const WorldShape& a, const WorldShape& b) {
  if (a.kind == ColliderShape::Box || b.kind == ColliderShape::Box) return overlaps_with_box(a, b);
  const float dx = a.center.x - b.center.x, dy = a.center.y - b.center.y;
  const float r = a.radius + b.radius;
  return dx * dx + dy * dy <= r * r;
}
bool contains(const WorldShape& s, Vec2 point);
// Every number of the shape is finite (and so its bounds are).
bool finite(const WorldShape& s);

}  // namespace engine
