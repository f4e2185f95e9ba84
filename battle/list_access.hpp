#pragma once
// Reading the scene's lists of references by index, and switching objects on and off,
// the way the fight controllers do it: an index outside a list, or an empty entry,
// gives nothing, never undefined behaviour (scene lists and stored records can be short).

#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

namespace battle {

template <class T>
T* at(const std::vector<engine::Ref<T>>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(i)].get();
}

// Entry i of a record array as an int; 0 outside it.
template <class T>
int at_or_zero(const std::vector<T>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) return 0;
  return static_cast<int>(list[static_cast<std::size_t>(i)]);
}

// Shows or hides the object itself (its own flag, whatever its parents show); a missing
// object is skipped.
inline void set_active(engine::Object* object, bool on) {
  if (object && object->active_self() != on) object->set_active(on);
}
inline void set_active(const engine::Ref<engine::Object>& object, bool on) { set_active(object.get(), on); }

}  // namespace battle
