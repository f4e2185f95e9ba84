#include "engine/core/name.hpp"

#include <atomic>
#include <bit>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// Names are interned from any thread (the start's check builds files on several) and
// looked up far more often than added, mostly on the game's own thread: a lookup
// takes no lock. Texts live in chunks that never move (chunk c holds 64 << c of them),
// and an open-addressed index of (hash, id) entries answers by text; entries are only
// ever added, each published after its text is in place, and a full index is
// replaced by a larger copy (the old one stays, for lookups still inside it).
class InternTable final {
 public:
  InternTable() {
    // Chunk 0 holds the empty name's text.
    m_chunks[0] = std::make_unique<std::string[]>(64);
    m_chunk_at[0].store(m_chunks[0].get(), std::memory_order_relaxed);
    m_index.store(add_index(64), std::memory_order_relaxed);
  }

  std::uint32_t find(std::string_view text, std::size_t hash) const {
    const Index& ix = *m_index.load(std::memory_order_acquire);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & ix.mask;; i = (i + 1) & ix.mask) {
      const std::uint64_t entry = ix.slots[i].load(std::memory_order_acquire);
      if (entry == 0) return 0;
      const auto id = static_cast<std::uint32_t>(entry);
      if (static_cast<std::uint32_t>(entry >> 32) == tag && text_of(id) == text) return id;
    }
  }

  std::uint32_t intern(std::string_view text) {
    const std::size_t hash = std::hash<std::string_view>{}(text);
    if (const std::uint32_t id = find(text, hash)) return id;
    const std::lock_guard lock(m_adding);
    if (const std::uint32_t id = find(text, hash)) return id;  // added meanwhile
    const auto id = static_cast<std::uint32_t>(m_count.load(std::memory_order_relaxed));
    std::string* chunk = nullptr;
    const std::size_t at = place(id, &chunk);
    if (!chunk) {
      const int c = chunk_of(id);
      m_chunks[c] = std::make_unique<std::string[]>(std::size_t{64} << c);
      chunk = m_chunks[c].get();
      m_chunk_at[c].store(chunk, std::memory_order_release);
    }
    chunk[at].assign(text);
    Index* ix = m_index.load(std::memory_order_relaxed);
    if ((id + 1) * 2 > ix->mask + 1) {
      Index* bigger = add_index((ix->mask + 1) * 2);
      for (std::size_t i = 0; i <= ix->mask; ++i) {
        const std::uint64_t entry = ix->slots[i].load(std::memory_order_relaxed);
        if (entry) put(*bigger, entry, std::hash<std::string_view>{}(text_of(static_cast<std::uint32_t>(entry))));
      }
      m_index.store(bigger, std::memory_order_release);
      ix = bigger;
    }
    put(*ix, (std::uint64_t{static_cast<std::uint32_t>(hash >> 32)} << 32) | id, hash);
    m_count.store(id + 1, std::memory_order_release);
    return id;
  }

  const std::string& text_of(std::uint32_t id) const {
    std::string* chunk = nullptr;
    const std::size_t at = place(id, &chunk);
    return chunk[at];
  }

  std::size_t count() const { return m_count.load(std::memory_order_acquire); }

 private:
  struct Index {
    std::size_t mask;
    std::unique_ptr<std::atomic<std::uint64_t>[]> slots;
  };
  static constexpr int kChunks = 27;  // every 32-bit id

  static int chunk_of(std::uint32_t id) { return std::bit_width(std::uint64_t{id} + 64) - 7; }
  // The position of the id's text in its chunk; *chunk is null while it has none.
  std::size_t place(std::uint32_t id, std::string** chunk) const {
    const int c = chunk_of(id);
    *chunk = m_chunk_at[c].load(std::memory_order_acquire);
    return static_cast<std::size_t>(std::uint64_t{id} + 64 - (std::uint64_t{64} << c));
  }
  Index* add_index(std::size_t size) {
    auto ix = std::make_unique<Index>();
    ix->mask = size - 1;
    ix->slots = std::make_unique<std::atomic<std::uint64_t>[]>(size);
    for (std::size_t i = 0; i < size; ++i) ix->slots[i].store(0, std::memory_order_relaxed);
    m_indexes.push_back(std::move(ix));
    return m_indexes.back().get();
  }
  static void put(Index& ix, std::uint64_t entry, std::size_t hash) {
    std::size_t i = hash & ix.mask;
    while (ix.slots[i].load(std::memory_order_relaxed) != 0) i = (i + 1) & ix.mask;
    ix.slots[i].store(entry, std::memory_order_release);
  }

  // The empty name is id 0; it is never in the index (the empty text is answered
  // before any lookup).
  std::atomic<std::size_t> m_count{1};
  std::atomic<std::string*> m_chunk_at[kChunks] = {};
  std::atomic<Index*> m_index{nullptr};
  // Under m_adding:
  std::mutex m_adding;
  std::unique_ptr<std::string[]> m_chunks[kChunks];
  std::vector<std::unique_ptr<Index>> m_indexes;
};

InternTable& table() {
  static InternTable t;
  return t;
}

}  // namespace

Name::Name(std::string_view text) {
  if (!text.empty()) m_id = table().intern(text);
}

const std::string& Name::str() const { return table().text_of(m_id); }

Name Name::find(std::string_view text) {
  Name n;
  if (!text.empty()) n.m_id = table().find(text, std::hash<std::string_view>{}(text));
  return n;
}

std::size_t Name::interned_count() { return table().count(); }

}  // namespace engine
