/*
 * Hands out image ids, widens alpha-only images to RGBA, and builds and orders the quads of a
 * frame.
 */
#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <atomic>

namespace engine {

// Counting starts at 1, which leaves 0 for the empty images of FixedTextEngine.
std::uint64_t Image::next_id() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

Image rgba_of(const Image& image) {
  if (image.format == PixelFormat::Rgba) return image;
  Image out;
  out.width = image.width;
  out.height = image.height;
  out.id = image.id;
  out.rgba.resize(image.alpha.size() * 4);
  for (std::size_t i = 0; i < image.alpha.size(); ++i) {
    // White texels let the tint alone decide the colour, while the coverage goes into alpha.
    out.rgba[i * 4] = out.rgba[i * 4 + 1] = out.rgba[i * 4 + 2] = 255;
    out.rgba[i * 4 + 3] = image.alpha[i];
  }
  return out;
}

DrawQuad& DrawList::add_rect(const Rect& r, const Image* image, Color color, DrawLayer layer, int depth) {
  DrawQuad q;
  q.image = image;
  q.corners = {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x + r.w, r.y + r.h}, Vec2{r.x, r.y + r.h}};
  q.color = color;
  q.layer = layer;
  q.depth = depth;
  // The reference points into the list's vector, so it holds only until the next add or sort.
  return add(q);
}

void DrawList::sort() {
  std::stable_sort(m_quads.begin(), m_quads.end(), [](const DrawQuad& a, const DrawQuad& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.order < b.order;
  });
}

}  // namespace engine
