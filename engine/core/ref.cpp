/*
 * Makes the block a target shares with its handles on first use, and frees it once both the target
 * and the last handle are gone, in either order.
 */
#include "engine/core/ref.hpp"

#include <memory>

namespace engine {

namespace detail {

void release_block(LifeBlock* block) {
  --block->handles;
  if (block->handles == 0 && !block->owner_alive) {
    std::unique_ptr<LifeBlock> owned(block);
  }
}

}  // namespace detail

Tracked::Tracked() = default;

detail::LifeBlock* Tracked::life() const {
  if (!m_life) {
    m_life = std::make_unique<detail::LifeBlock>().release();
    // A handle first made after the kill must read as dead.
    m_life->target = m_killed ? nullptr : const_cast<Tracked*>(this);
  }
  return m_life;
}

Tracked::~Tracked() {
  if (!m_life) return;
  m_life->target = nullptr;
  m_life->owner_alive = false;
  if (m_life->handles == 0) {
    std::unique_ptr<detail::LifeBlock> owned(m_life);
  }
}

}  // namespace engine
