#pragma once
// Entry i of a list of scene references, or nullptr when i is outside the list or the
// entry is unset or gone.

#include <vector>

#include "engine/core/ref.hpp"

namespace lobby {

template <class T>
T* at(const std::vector<engine::Ref<T>>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(i)].get();
}

}  // namespace lobby
