/*
 * Shows one timed message at a time in the middle of a fixed 720 x 1280 canvas. ShowToast stores
 * the text and works out the font size and rectangles once; on_frame then redraws from those
 * stored values until the time runs out.
 */
#include "sdk/toast_gui.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/overlay.hpp"
#include "sdk/persistent_object.hpp"

namespace Tavix {

namespace {

constexpr float kScreenWidth = 720;
constexpr float kScreenHeight = 1280;
constexpr float kTextPadding = 2 + 2 + 2;  // inner spacing, margin and border
constexpr float kExtraHeight = 44;
constexpr engine::Color kBackgroundColor{0.05f, 0.05f, 0.06f, 0.82f};

}  // namespace

ToastGUI& ToastGUI::Get(engine::World& world) { return persistent_component<ToastGUI>(world, kToastObject); }

float ToastGUI::background_width(float screen_width) {
  // For the 720 canvas, 0.8 x 720 = 576 is raised to the lower bound, so the background is 600
  // wide.
  return std::clamp(0.8f * screen_width, 600.f, 1920.f);
}

int ToastGUI::ShowToast(const std::string& content, bool blocksRaycasts, float duration) {
  m_text = content;
  m_blocks = blocksRaycasts;
  // The text has to be stored before this call, because layout measures m_text.
  layout(world().service<engine::Overlay>());
  m_playing = true;
  m_elapsed = 0;
  m_duration = duration;
  return ++m_id;
}

void ToastGUI::layout(engine::Overlay* overlay) {
  const float bg_w = background_width(kScreenWidth);
  // Without an overlay each width counts as 0, so the first size, 118, is chosen.
  auto width_at = [&](int size) { return overlay ? overlay->measure(m_text, size).width : 0; };
  m_font_size = fit_font_size(width_at, bg_w);
  // Padding comes off both sides: 600 - 12 leaves 588 for a line.
  const int wrap = static_cast<int>(bg_w - 2 * kTextPadding);
  const engine::TextMetrics m =
      overlay ? overlay->measure(m_text, m_font_size, 0, wrap) : engine::TextMetrics{};
  const float bg_h = static_cast<float>(m.height) + kExtraHeight;
  m_background = {(kScreenWidth - bg_w) / 2, (kScreenHeight - bg_h) / 2, bg_w, bg_h};
  m_text_rect = {m_background.x + kTextPadding, m_background.y + kTextPadding,
                 bg_w - 2 * kTextPadding, bg_h - 2 * kTextPadding};
}

void ToastGUI::on_frame() {
  if (!m_playing) return;
  m_elapsed += world().time().unscaled_delta();
  // The comparison is strict, so a frame landing exactly on the duration still draws the toast.
  if (m_elapsed > m_duration) {
    m_playing = false;
    return;
  }
  engine::Overlay* overlay = world().service<engine::Overlay>();
  if (!overlay) return;
  if (m_blocks) overlay->block_input({0, 0, kScreenWidth, kScreenHeight});
  overlay->fill(m_background, kBackgroundColor, kToastDepth);
  engine::TextStyle style;
  style.size = m_font_size;
  style.align = engine::TextAlign::Center;
  style.max_width = static_cast<int>(m_text_rect.w);
  style.colour_codes = false;
  overlay->label(m_text_rect, m_text, style, engine::VerticalAlign::Middle, kToastDepth);
}

}  // namespace Tavix
