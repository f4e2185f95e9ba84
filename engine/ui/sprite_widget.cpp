/*
 * Paints a sprite as one stretched quad or as a grid of up to nine. Slicing is chosen only for an
 * image that is not empty, so paint_sliced does not test for that itself. Borders are stored in
 * image pixels and fitted to the image and the rectangle at each paint, so neither size matters
 * when they are set.
 */
#include "engine/ui/sprite_widget.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui_settings.hpp"

namespace engine {

void SpriteWidget::settings(Settings& s) {
  Widget::settings(s);
  s.sprite("sprite", m_sprite);
  choice_field(s, *this, "type", m_kind, {"simple", "sliced"});
  std::vector<float> border(m_border.begin(), m_border.end());
  const std::vector<float> before = border;
  s.field("border", border);
  // Only a changed list is checked; one of the wrong length is logged and the old border stays.
  if (border != before) {
    if (border.size() == 4) {
      set_border({border[0], border[1], border[2], border[3]});
    } else {
      std::string line = "SpriteWidget on \"";
      line += object().path();
      line += "\": setting \"border\" must be [left, bottom, right, top]";
      log().error(line);
    }
  }
  s.field("fill_center", m_fill_center);
}

void SpriteWidget::set_border(const std::array<float, 4>& border) {
  for (std::size_t i = 0; i < 4; ++i) {
    m_border[i] = std::isfinite(border[i]) ? std::max(0.0f, border[i]) : 0.0f;
  }
}

void SpriteWidget::paint(WidgetPainter& painter) {
  if (m_sprite.empty()) {
    painter.quad(local_rect(), nullptr, {}, tint());
    return;
  }
  const Image& image = painter.context().sprite(m_sprite);
  if (m_kind == Kind::Sliced && !image.empty()) {
    paint_sliced(painter, image);
  } else {
    painter.quad(local_rect(), &image, {}, tint());
  }
}

void SpriteWidget::paint_sliced(WidgetPainter& painter, const Image& image) {
  const Rect r = local_rect();
  const float iw = static_cast<float>(image.width), ih = static_cast<float>(image.height);
  // Image borders, at most the image; shown borders, at most the rectangle.
  const float il = std::min(m_border[0], iw), ir = std::min(m_border[2], iw - il);
  // The bottom border takes its share first, as the left one does: with ih 40, a bottom of 30 and
  // a top of 20, the top is cut to 10.
  const float ib = std::min(m_border[1], ih), it = std::min(m_border[3], ih - ib);
  // Borders of 20 and 30 in a width of 25 give kx 0.5, so they show as 10 and 15 and the centre
  // has no width.
  const float kx = il + ir > r.w ? r.w / (il + ir) : 1.0f;
  const float ky = ib + it > r.h ? r.h / (ib + it) : 1.0f;
  const float l = il * kx, rt = ir * kx, b = ib * ky, t = it * ky;

  const float xs[4] = {r.x, r.x + l, r.x + r.w - rt, r.x + r.w};
  const float src_x[4] = {0, il, iw - ir, iw};
  // Local rows go up from the bottom; image rows go down from the top.
  const float ys[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};
  // These fall while ys rises, so a row's upper image edge is src_y[row + 1]: with ih 64 and ib 8,
  // the bottom row starts at 56 and is 8 high.
  const float src_y[4] = {ih, ih - ib, it, 0};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !m_fill_center) continue;
      const Rect local{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      const Rect source{src_x[col], src_y[row + 1], src_x[col + 1] - src_x[col],
                        src_y[row] - src_y[row + 1]};
      // A border of 0 leaves no pixels for its strip.
      if (source.empty()) continue;
      painter.quad(local, &image, source, tint());
    }
  }
}

}  // namespace engine
