/*
 * Keeps a component's enabled state, frame calls and routines in step with its world. Setters
 * change their own flag first and then tell the world, which does the list work and lifecycle
 * calls.
 */
#include "engine/core/component.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace engine {

void ComponentType::add(Handler h) {
  for (auto& existing : m_handlers) {
    if (existing.name == h.name) {
      existing = h;  // a later registration overrides, like a derived class would
      return;
    }
  }
  m_handlers.push_back(h);
}

void ComponentType::seal() {
  // ComponentType::find searches larger tables by this same id order, so both must change together
  // and nothing may be added after sealing.
  std::sort(m_handlers.begin(), m_handlers.end(),
            [](const Handler& a, const Handler& b) { return a.name.id() < b.name.id(); });
}

Component::~Component() = default;


bool Component::active() const { return m_enabled && m_object->active() && !m_dead; }

void Component::set_enabled(bool on) {
  if (m_enabled == on) return;
  m_enabled = on;
  // Before creation, on a hidden object or after a destroy, only the flag changes and no call goes
  // out.
  if (!m_created || !m_object->active() || m_dead) return;
  if (on) {
    world().on_component_shown(*this);
  } else {
    world().on_component_hidden(*this);
  }
}

void Component::set_frame_calls(bool wanted) {
  if (m_frame_calls == wanted) return;
  m_frame_calls = wanted;
  // Without a world yet, the flag alone is kept.
  if (m_world) m_world->refresh_frame_entry(*this);
}

RoutineHandle Component::start_routine(Routine routine) {
  if (!m_object->active() || m_dead) {
    log().error("cannot start a routine on " + type().name() + " of \"" + m_object->path() +
                "\": the object is inactive");
    return {};
  }
  return world().routines().start(*this, std::move(routine));
}

void Component::stop_routine(RoutineHandle handle) {
  auto& routines = world().routines();
  // A handle to another component's routine is ignored.
  if (routines.owner_of(handle) == this) routines.stop(handle);
}

void Component::stop_all_routines() {
  if (m_routine_head != RoutineScheduler::npos) world().routines().stop_all(*this);
}

}  // namespace engine
