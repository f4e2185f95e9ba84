#pragma once
// The SDK toast: one short message drawn by the world's overlay above everything
// (depth 30000) on the persistent object "TAVIX_TOAST_GUI", made on first use.
//
// Layout, in canvas pixels: the background is 0.8 x the screen width, clamped to
// 600..1920, centred; the font size is the first of 118, 102, 96, 80, 64, 48, 32,
// 24 at which the text is narrower than 0.8 x the background (else 24, wrapping);
// the background is the text's height + 44 tall. The toast counts real time, so a
// time scale of 0 does not hold it up. With blocksRaycasts the whole screen below
// it takes no pointer input while it shows.

#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {
class World;
class Overlay;
}

namespace Tavix {

inline constexpr const char* kToastObject = "TAVIX_TOAST_GUI";
inline constexpr const char* kToastBackground = "TAVIX_KELM_TOAST_BACKGROUND";
inline constexpr int kToastDepth = 30000;

class ToastGUI final : public engine::Component {
  BRIM_COMPONENT(ToastGUI)
 public:
  // The world's toast, made (persistent) on first use.
  static ToastGUI& Get(engine::World& world);

  // Shows `content` for `duration` real seconds, replacing a toast still showing;
  // returns the toast's id (1, 2, ...).
  int ShowToast(const std::string& content, bool blocksRaycasts, float duration);
  void on_frame() override;

  bool playing() const { return m_playing; }
  const std::string& text() const { return m_text; }
  int font_size() const { return m_font_size; }
  const engine::Rect& background() const { return m_background; }
  int toast_id() const { return m_id; }

  static constexpr int kFontSizes[] = {118, 102, 96, 80, 64, 48, 32, 24};
  // The background width for a screen width.
  static float background_width(float screen_width);
  // The first size of kFontSizes at which `width_at(size)` is below 0.8 x the
  // background width; the last one when none is.
  template <class WidthAt>
  static int fit_font_size(WidthAt&& width_at, float background_w) {
    for (int size : kFontSizes) {
      if (static_cast<float>(width_at(size)) < 0.8f * background_w) return size;
    }
    return kFontSizes[std::size(kFontSizes) - 1];
  }

 private:
  void layout(engine::Overlay* overlay);

  std::string m_text;
  bool m_blocks = false;
  bool m_playing = false;
  double m_elapsed = 0;
  double m_duration = 0;
  int m_id = 0;
  int m_font_size = 24;
  engine::Rect m_background;
  engine::Rect m_text_rect;
};

}  // namespace Tavix
