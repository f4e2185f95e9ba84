#pragma once
// Persistent services keep one live copy. The first copy takes the class-wide
// instance; a copy made while it lives (the first scene entered again after a full
// data wipe) destroys its own scene object at once, so there are never two clocks
// or two writers of the record.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Call from the service's creation. True when `self` is now the instance; false
// when another copy lives and `self`'s object has been destroyed.
template <class T>
bool take_instance(T& self, Ref<T>& instance) {
  if (instance && instance.get() != &self) {
    self.world().destroy_now(self.object());
    return false;
  }
  instance = &self;
  return true;
}

}  // namespace engine
