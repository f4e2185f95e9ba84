#pragma once
// Generation-checked handles to objects and components.
//
// Every Object and Component owns a small life block shared with the handles that
// point at it. When the engine kills the target (at the destroy flush, or at once
// for an immediate destroy) the block forgets it, and every Ref reads as dead from
// then on: a stale handle can be tested, compared and sent to, but never reaches
// freed memory. Blocks are reference-counted without atomics: the engine is
// single-threaded and handles never cross threads. A target makes its block when the
// first handle to it is made (most objects of a scene never get one).

#include <cstdint>
#include <type_traits>

namespace engine {

class Tracked;

namespace detail {

struct LifeBlock {
  Tracked* target = nullptr;
  std::uint32_t handles = 0;
  bool owner_alive = true;  // the target still holds the block
};

void release_block(LifeBlock* block);

}  // namespace detail

// Base of everything a Ref can point at.
class Tracked {
 public:
  Tracked();
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked();

  // True until the engine kills this target; a killed target is only waiting for
  // its memory to be released at the end of the frame.
  bool alive() const { return m_life ? m_life->target != nullptr : !m_killed; }

 protected:
  // Makes every handle read as dead. Idempotent.
  void kill_handles() {
    m_killed = true;
    if (m_life) m_life->target = nullptr;
  }

 private:
  template <class T>
  friend class Ref;
  // The block handles share, made on first use.
  detail::LifeBlock* life() const;
  mutable detail::LifeBlock* m_life = nullptr;
  bool m_killed = false;
};

template <class T>
class Ref final {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null handle converts implicitly
  Ref(T* target) : m_block(target ? static_cast<const Tracked*>(target)->life() : nullptr) {  // NOLINT
    static_assert(std::is_base_of_v<Tracked, T>);
    retain();
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT

  // A handle to a derived type converts to a handle to its base.
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : m_block(other.m_block) {  // NOLINT
    retain();
  }

  Ref(const Ref& other) : m_block(other.m_block) { retain(); }
  Ref(Ref&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
  Ref& operator=(const Ref& other) {
    if (this != &other) {
      other.retain();
      release();
      m_block = other.m_block;
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      release();
      m_block = other.m_block;
      other.m_block = nullptr;
    }
    return *this;
  }
  ~Ref() { release(); }

  // The target while it lives, else nullptr.
  T* get() const { return m_block ? static_cast<T*>(m_block->target) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }

  // True when this handle was set to a target at some point, even if that target is
  // gone now: lets callers tell "never set" from "set but stale" in log lines.
  bool was_set() const { return m_block != nullptr; }
  void reset() {
    release();
    m_block = nullptr;
  }

  // Handles compare by identity of the target they were made from.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return m_block == other.m_block;
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  // Casts a base handle to a derived one; the caller vouches for the type
  // (the engine checks component types before it calls this).
  template <class U>
  Ref<U> static_as() const {
    Ref<U> out;
    out.m_block = m_block;
    out.retain();
    return out;
  }

 private:
  template <class U>
  friend class Ref;
  void retain() const {
    if (m_block) ++m_block->handles;
  }
  void release() {
    if (m_block) detail::release_block(m_block);
  }
  detail::LifeBlock* m_block = nullptr;
};

}  // namespace engine
