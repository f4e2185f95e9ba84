/*
 * Places the children of the grid's object at computed cell centres. reposition() first gathers
 * the children that count, then cell_position() maps each one's place in that list to an offset,
 * so skipped children leave no gap.
 */
#include "engine/ui/grid.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/ui/ui_settings.hpp"

namespace engine {

void Grid::settings(Settings& s) {
  choice_field(s, *this, "arrangement", m_arrangement, {"horizontal", "vertical"});
  s.field("max_per_line", m_max_per_line);
  s.field("cell_width", m_cell_width);
  s.field("cell_height", m_cell_height);
  vec2_field(s, *this, "pivot", m_pivot);
  s.field("hide_inactive", m_hide_inactive);
  // The field was written directly; the setter turns a negative value into 0.
  set_max_per_line(m_max_per_line);
}

Vec2 Grid::cell_position(int index, int count) const {
  if (count <= 0) return {};
  // Capped at count so that a part-filled single line is aligned by the cells it has. The early
  // return above keeps this divisor from being 0.
  const int per_line = m_max_per_line > 0 ? std::min(m_max_per_line, count) : count;
  // Rounds up: 5 cells at 2 per line make (5 + 1) / 2 = 3 lines.
  const int lines = (count + per_line - 1) / per_line;
  const bool rows = m_arrangement == Arrangement::Horizontal;
  const int column = rows ? index % per_line : index / per_line;
  const int row = rows ? index / per_line : index % per_line;
  const int columns = rows ? per_line : lines;
  const int row_count = rows ? lines : per_line;
  // With 3 columns 100 wide and pivot.x 0.5, dx is -100 and the columns sit at -100, 0 and 100.
  const float dx = -m_pivot.x * static_cast<float>(columns - 1) * m_cell_width;
  const float dy = (1 - m_pivot.y) * static_cast<float>(row_count - 1) * m_cell_height;
  return {static_cast<float>(column) * m_cell_width + dx,
          -static_cast<float>(row) * m_cell_height + dy};
}

void Grid::reposition() {
  std::vector<Object*> cells;
  for (const auto& child : object().children()) {
    // A child being destroyed this frame gives up its cell already.
    if (!child->alive() || child->destroy_marked()) continue;
    if (!m_hide_inactive || child->active_self()) cells.push_back(child.get());
  }
  const int count = static_cast<int>(cells.size());
  for (int i = 0; i < count; ++i) {
    const Vec2 p = cell_position(i, count);
    cells[static_cast<std::size_t>(i)]->transform().position.x = p.x;
    cells[static_cast<std::size_t>(i)]->transform().position.y = p.y;
  }
}

}  // namespace engine
