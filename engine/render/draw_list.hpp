#pragma once
// The backend-neutral draw list: what a frame shows, as textured or solid quads in
// canvas pixels (the 720 x 1280 portrait frame, origin top-left, y down). The video
// backends map the canvas to their viewport (letterboxed to 9:16) and draw the
// quads in list order after sort().
//
// Order: layer first (field, then UI, then overlay), then depth, then the order
// the quads were added in.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/render/color.hpp"
#include "engine/render/image.hpp"

namespace engine {

inline constexpr float kCanvasWidth = 720.0f;
inline constexpr float kCanvasHeight = 1280.0f;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class DrawLayer : std::uint8_t { Field, Ui, Overlay };

// How a sprite is shaded. Flash draws the texture's shape in the tint colour
// (the hit flash); Dissolve cuts away texels whose noise value is below `power`
// and paints an edge of `edge_thickness` in `edge_color` (noise offset picks the
// pattern).
enum class Look : std::uint8_t { Normal, Flash, Dissolve };

struct Dissolve {
  float power = 0;  // 0: nothing cut away, 1: all
  Color edge_color = Color::white();
  float edge_thickness = 0.05f;
  float noise_offset = 0;
};

struct DrawQuad {
  const Image* image = nullptr;  // nullptr: a solid quad in `color`
  Rect source;                   // image pixels; empty means the whole image
  // Corners in canvas pixels: top-left, top-right, bottom-right, bottom-left of
  // the source rectangle as shown (flips are already applied here).
  std::array<Vec2, 4> corners;
  Color color = Color::white();  // tint and alpha
  Look look = Look::Normal;
  Dissolve dissolve;
  bool additive = false;
  Rect clip;  // canvas pixels; empty: no clipping
  DrawLayer layer = DrawLayer::Field;
  int depth = 0;
  std::uint32_t order = 0;  // set by DrawList::add
};

class DrawList final {
 public:
  void clear() {
    m_quads.clear();
    m_next = 0;
  }
  DrawQuad& add(const DrawQuad& q) {
    m_quads.push_back(q);
    m_quads.back().order = m_next++;
    return m_quads.back();
  }
  // An axis-aligned quad covering `r` (canvas pixels).
  DrawQuad& add_rect(const Rect& r, const Image* image, Color color, DrawLayer layer, int depth);
  void sort();
  const std::vector<DrawQuad>& quads() const { return m_quads; }
  std::size_t size() const { return m_quads.size(); }

 private:
  std::vector<DrawQuad> m_quads;
  std::uint32_t m_next = 0;
};

}  // namespace engine
