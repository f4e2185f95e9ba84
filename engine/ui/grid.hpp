#pragma once
// A grid: lays its children out in cells of a fixed size, in child order, when it
// is shown and whenever reposition() is called (after adding, removing, showing
// or hiding children). Only x and y of the children's local positions change.
//
// Cells: "horizontal" fills a row left to right, then the next row below;
// "vertical" fills a column top to bottom, then the next column to the right.
// `max_per_line` cells make a line (0: a single line). Cell centres sit cell_width
// apart along x and cell_height apart downwards; the pivot places the block of
// cell centres on the grid's origin: [0, 1] (the default) puts the first cell on
// it, [0.5, 0.5] centres the block, [1, 0] puts the last column and the bottom
// row on it.
//
// Settings: "arrangement" ("horizontal" default, "vertical"), "max_per_line" (0),
// "cell_width", "cell_height" (100), "pivot" ([0, 1]), "hide_inactive" (true:
// hidden children take no cell). Children marked for destruction take no cell.

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class Grid final : public Component {
  BRIM_COMPONENT(Grid)
 public:
  enum class Arrangement : std::uint8_t { Horizontal, Vertical };

  void settings(Settings& s) override;
  void on_shown() override { reposition(); }

  void reposition();
  // Where cell `index` of `count` goes, in the grid's frame.
  Vec2 cell_position(int index, int count) const;

  Arrangement arrangement() const { return m_arrangement; }
  void set_arrangement(Arrangement a) { m_arrangement = a; }
  int max_per_line() const { return m_max_per_line; }
  void set_max_per_line(int n) { m_max_per_line = n < 0 ? 0 : n; }
  Vec2 cell_size() const { return {m_cell_width, m_cell_height}; }
  void set_cell_size(float width, float height) {
    m_cell_width = width;
    m_cell_height = height;
  }
  Vec2 pivot() const { return m_pivot; }
  void set_pivot(Vec2 pivot) { m_pivot = pivot; }
  bool hide_inactive() const { return m_hide_inactive; }
  void set_hide_inactive(bool on) { m_hide_inactive = on; }

 private:
  Arrangement m_arrangement = Arrangement::Horizontal;
  int m_max_per_line = 0;
  float m_cell_width = 100;
  float m_cell_height = 100;
  Vec2 m_pivot{0, 1};
  bool m_hide_inactive = true;
};

}  // namespace engine
