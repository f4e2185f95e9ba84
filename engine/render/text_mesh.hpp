#pragma once
// World text (a "3D text" such as a damage number): a label placed on the field
// like a sprite, drawn through the world's TextEngine.
//
// Settings (scene files):
//   "text"        may carry colour codes ("[ff0000]...[-]")
//   "size"        line height in world units, default 0.32
//   "color"       [r, g, b] or [r, g, b, a]; the base colour under the codes
//   "alignment"   "left", "center" (default) or "right": where the object's
//                 position is along the text (its start, middle or end); lines
//                 of a longer text align the same way. Vertically the text is
//                 centred on the object.
//   "sort_order"  int: depth on the field layer
//   "font"        font slot, default 0
//
// The text is rendered at the main camera's pixel size for "size" (so it stays
// sharp when the camera zooms) and then scaled, rotated and squashed with its
// object like a sprite. Alpha changes only tint the quad, so fading a number
// never renders it again; a colour change does.
//
// Registered with the world's DrawRegistry while shown.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/visual.hpp"

namespace engine {

// "left", "center" or "right".
const char* text_align_name(TextAlign align);
// The alignment of one of those names; nothing for any other.
std::optional<TextAlign> text_align_from_name(std::string_view name);

class TextMesh final : public Component, public Drawable, public Visual {
  BRIM_COMPONENT(TextMesh)
 public:
  ~TextMesh() override;

  void settings(Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_hidden() override;
  void on_destroyed() override;

  void draw(DrawContext& context) override;

  Color visual_color() const override;
  void set_visual_color(Color c) override { set_color(c); }
  void set_visual_alpha(float alpha) override { set_color(visual_color().with_alpha(alpha)); }

  const std::string& text() const { return m_text; }
  void set_text(std::string text) { m_text = std::move(text); }
  float size() const { return m_size; }
  void set_size(float size);
  void set_color(Color c) { m_color = {c.r, c.g, c.b, c.a}; }
  TextAlign alignment() const;
  void set_alignment(TextAlign align) { m_alignment = text_align_name(align); }
  int sort_order() const { return m_sort_order; }
  void set_sort_order(int order) { m_sort_order = order; }

 private:
  std::string m_text;
  float m_size = 0.32f;
  std::vector<float> m_color{1, 1, 1, 1};
  std::string m_alignment = "center";
  int m_sort_order = 0;
  int m_font = 0;
};

}  // namespace engine
