/*
 * Keeps a panel's alpha within 0 to 1 and its clip sizes at 0 or more, whether they come from
 * settings or setters, and turns the clip's centre and size into a corner rectangle.
 */
#include "engine/ui/panel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_settings.hpp"

namespace engine {

namespace {

// NaN and infinities count as fully opaque; std::clamp alone would pass NaN through.
float unit(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

void Panel::settings(Settings& s) {
  s.field("alpha", m_alpha);
  s.field("depth", m_depth);
  s.field("clip", m_clip);
  vec2_field(s, *this, "clip_size", m_clip_size);
  vec2_field(s, *this, "clip_offset", m_clip_offset);
  m_alpha = unit(m_alpha);
  m_clip_size = {std::max(0.0f, m_clip_size.x), std::max(0.0f, m_clip_size.y)};
}

void Panel::set_alpha(float alpha) {
  m_alpha = unit(alpha);
}

void Panel::set_clip(Vec2 size, Vec2 offset) {
  m_clip_size = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
  m_clip_offset = offset;
}

Rect Panel::clip_local() const {
  // A size of 200 by 100 at offset (10, 0) gives x -90 and y -50.
  return {m_clip_offset.x - m_clip_size.x / 2, m_clip_offset.y - m_clip_size.y / 2, m_clip_size.x,
          m_clip_size.y};
}

}  // namespace engine
