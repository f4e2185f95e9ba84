#include "engine/render/drawable.hpp"

#include <algorithm>

#include "engine/core/object.hpp"

namespace engine {

void DrawRegistry::add(Drawable& drawable, Component& owner) {
  if (holds(drawable)) return;
  drawable.m_draw_index = m_entries.size();
  m_entries.push_back({owner.object().id(), owner.sequence(), &drawable, Ref<Component>(owner)});
  m_sorted = false;
}

void DrawRegistry::remove(Drawable& drawable) {
  if (!holds(drawable)) return;
  const std::size_t at = drawable.m_draw_index;
  drawable.m_draw_index = static_cast<std::size_t>(-1);
  if (at + 1 != m_entries.size()) {
    // The last entry takes the free place; the order is restored before drawing.
    m_entries[at] = std::move(m_entries.back());
    if (m_entries[at].owner) m_entries[at].drawable->m_draw_index = at;
    m_sorted = false;
  }
  m_entries.pop_back();
}

void DrawRegistry::renumber() {
  for (std::size_t i = 0; i < m_entries.size(); ++i) m_entries[i].drawable->m_draw_index = i;
}

void DrawRegistry::draw_all(DrawContext& context) {
  if (!m_sorted) {
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
      return a.object_id != b.object_id ? a.object_id < b.object_id : a.sequence < b.sequence;
    });
    m_sorted = true;
  }
  // A drawable whose owner died without unregistering is dropped, never called.
  std::erase_if(m_entries, [](const Entry& e) { return !e.owner; });
  renumber();
  for (const auto& e : m_entries) e.drawable->draw(context);
}

}  // namespace engine
