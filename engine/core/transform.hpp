#pragma once
// Positions, rotations and scales of objects. The game is 2D: the rotation that
// composes down the hierarchy is about z; z positions are carried along for draw
// order and the rare 3D use; a y rotation is kept for the look only (drawn as a
// horizontal squash) and does not affect children.

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
};

// A 2D affine map (a b tx; c d ty) plus a z offset.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;

  static Affine local(Vec3 position, float rotation_deg, Vec3 scale) {
    const float r = rotation_deg * 3.14159265358979f / 180.0f;
    // Unturned transforms, by far the most common, skip the cosine and sine: at
    // +0 and -0 they are exactly 1 and r.
    const float cs = r == 0 ? 1.0f : std::cos(r), sn = r == 0 ? r : std::sin(r);
    return {cs * scale.x, -sn * scale.y, sn * scale.x, cs * scale.y, position.x, position.y,
            position.z};
  }
  Vec3 apply(Vec3 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty, p.z + tz}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
            a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty, o.tz + tz};
  }
  Affine inverse() const {
    const float det = a * d - b * c;
    const float k = det != 0 ? 1.0f / det : 0.0f;
    Affine r{d * k, -b * k, -c * k, a * k, 0, 0, -tz};
    r.tx = -(r.a * tx + r.b * ty);
    r.ty = -(r.c * tx + r.d * ty);
    return r;
  }
};

struct Transform {
  Vec3 position;          // local
  float rotation = 0;     // local, degrees about z
  float rotation_y = 0;   // local, degrees about y; visual only
  Vec3 scale{1, 1, 1};    // local

  Affine local_matrix() const { return Affine::local(position, rotation, scale); }
};

}  // namespace engine
