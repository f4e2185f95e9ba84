/*
 * Supplies what backends share: copying and comparing entries through the virtual accessors, the
 * stamp counter and the error text, plus the lookup of a world's store. Copying and comparing ask
 * for the kind first, since a getter of the wrong kind would just give its default.
 */
#include "engine/platform/pref_store.hpp"

#include <atomic>
#include <bit>

#include "engine/core/world.hpp"

namespace engine {

const char* pref_kind_name(PrefKind kind) {
  switch (kind) {
    case PrefKind::Int:
      return "int";
    case PrefKind::Float:
      return "float";
    case PrefKind::String:
      return "string";
  }
  return "?";
}

// The base is initialised before the members, so the message is built before path and detail are
// moved from.
StoreError::StoreError(std::string path, std::string detail, Cause cause)
    : std::runtime_error("pref store '" + path + "': " + detail),
      m_path(std::move(path)),
      m_detail(std::move(detail)),
      m_cause(cause) {}

std::uint64_t PrefStore::next_write_stamp() {
  static std::atomic<std::uint64_t> last{0};
  // fetch_add returns the old count, so the first stamp is 1. Relaxed order is enough because only
  // uniqueness matters.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void PrefStore::copy_key(std::string_view from, std::string_view to) {
  const std::optional<PrefKind> kind = kind_of(from);
  if (!kind) throw std::logic_error("copy_key: the key to copy is missing");
  switch (*kind) {
    case PrefKind::Int:
      set_int(to, get_int(from));
      break;
    case PrefKind::Float:
      set_float(to, get_float(from));
      break;
    case PrefKind::String:
      set_string(to, get_string(from));
      break;
  }
}

bool PrefStore::same_value(std::string_view a, std::string_view b) const {
  const std::optional<PrefKind> kind = kind_of(a);
  if (!kind || kind != kind_of(b)) return false;
  switch (*kind) {
    case PrefKind::Int:
      return get_int(a) == get_int(b);
    case PrefKind::Float:
      // Comparing bits keeps 0.0f and -0.0f apart and lets a NaN match its own copy, unlike ==.
      return std::bit_cast<std::uint32_t>(get_float(a)) == std::bit_cast<std::uint32_t>(get_float(b));
    case PrefKind::String:
      return get_string(a) == get_string(b);
  }
  return false;
}

PrefStore& prefs_of(World& world) {
  auto* store = world.service<PrefStore>();
  if (!store) throw std::logic_error("this world has no preference store");
  return *store;
}

}  // namespace engine
