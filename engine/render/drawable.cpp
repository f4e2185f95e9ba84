#include "engine/render/drawable.hpp"

#include <algorithm>

#include "engine/core/object.hpp"

namespace engine {

void DrawRegistry::add(Drawable& drawable, Component& owner) {
  for (const auto& e : m_entries) {
    if (e.drawable == &drawable) return;
  }
  m_entries.push_back({owner.object().id(), owner.sequence(), &drawable, Ref<Component>(owner)});
  m_sorted = false;
}

void DrawRegistry::remove(Drawable& drawable) {
  std::erase_if(m_entries, [&](const Entry& e) { return e.drawable == &drawable; });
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
  for (const auto& e : m_entries) e.drawable->draw(context);
}

}  // namespace engine
