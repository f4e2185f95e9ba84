/*
 * Keeps the shown drawables in a flat vector and draws them in a fixed order. Each drawable
 * remembers its own slot, so joining and leaving need no search; removal breaks the order, and
 * draw_all() restores it and renumbers the slots.
 */
#include "engine/render/drawable.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace engine {

void Drawable::join_draw_registry(Component& owner) {
  m_registry = owner.world().service<DrawRegistry>();
  if (m_registry) m_registry->add(*this, owner);
}

void Drawable::leave_draw_registry() {
  if (m_registry) m_registry->remove(*this);
  m_registry = nullptr;
}

void DrawRegistry::add(Drawable& drawable, Component& owner) {
  const std::size_t slot = drawable.m_registry_slot;
  // The slot is only a hint: it counts when the entry there points back at this drawable. The
  // initial -1 fails the range test.
  if (slot < m_entries.size() && m_entries[slot].drawable == &drawable) return;
  drawable.m_registry_slot = m_entries.size();
  m_entries.push_back({owner.object().id(), owner.sequence(), &drawable, Ref<Component>(owner)});
  m_sorted = false;
}

void DrawRegistry::remove(Drawable& drawable) {
  const std::size_t slot = drawable.m_registry_slot;
  if (slot >= m_entries.size() || m_entries[slot].drawable != &drawable) return;
  drawable.m_registry_slot = static_cast<std::size_t>(-1);
  // The last entry takes the freed place; drawing sorts again anyway.
  if (slot + 1 != m_entries.size()) {
    m_entries[slot] = std::move(m_entries.back());
    // A dead owner's drawable may be gone too, so its slot is not written.
    if (m_entries[slot].owner) m_entries[slot].drawable->m_registry_slot = slot;
    m_sorted = false;
  }
  m_entries.pop_back();
}

void DrawRegistry::draw_all(DrawContext& context) {
  // A drawable whose owner died without unregistering is dropped, never called.
  std::erase_if(m_entries, [](const Entry& e) { return !e.owner; });
  if (!m_sorted) {
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
      return a.object_id != b.object_id ? a.object_id < b.object_id : a.sequence < b.sequence;
    });
    m_sorted = true;
  }
  // Dropping dead entries and sorting both move entries, so every slot is renewed before any
  // draw() runs.
  for (std::size_t i = 0; i < m_entries.size(); ++i) m_entries[i].drawable->m_registry_slot = i;
  for (const auto& e : m_entries) e.drawable->draw(context);
}

}  // namespace engine
