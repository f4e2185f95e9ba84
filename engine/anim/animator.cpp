/*
 * Runs a state machine over the controller of a shared animation file. Showing the object resets
 * the parameters and enters the default state; each frame animate() picks at most one transition
 * with holds(), enters its target and advances the clip. The parameter vectors run parallel to the
 * controller's trigger and boolean lists, so an index found by name there is valid here. A null
 * m_file means nothing usable was loaded, and the methods that need the controller then do nothing
 * or return an empty result.
 */
#include "engine/anim/animator.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace engine {

namespace {

// state() returns a reference, so its empty result needs a string that outlives the call.
const std::string kNoState;

}  // namespace

void Animator::settings(Settings& s) {
  s.field("controller", m_controller);
  s.field("speed", m_speed);
  s.field("real_time", m_real_time);
  // Passes the value just read through the same limits as a later set_speed().
  set_speed(m_speed);
}

void Animator::set_speed(float speed) {
  // Negative, infinite and NaN speeds all become 0, which stands still.
  m_speed = std::isfinite(speed) && speed > 0 ? speed : 0.0f;
}

void Animator::on_create() {
  load();
}

void Animator::load() {
  if (m_controller.empty()) {
    log().error(object().path() + ": an Animator needs a \"controller\"");
    return;
  }
  m_file = load_file(m_controller);
  if (m_file && m_file->controller.states.empty()) {
    log().error(object().path() + ": " + m_file->file + " has no states for an Animator");
    // reset() indexes the state list without a check, so a file without states is dropped here and
    // counts as not loaded.
    m_file.reset();
  }
  if (!m_file) return;
  m_triggers.assign(m_file->controller.triggers.size(), 0);
  m_bools.assign(m_file->controller.bools.size(), 0);
}

void Animator::on_shown() {
  // Joining comes first because the first pose applied by reset() can hide this object; joining
  // afterwards would list a component that is already hidden.
  join_system();
  reset();
}

void Animator::on_hidden() {
  leave_system();
  m_playback.stop();
}

void Animator::on_destroyed() {
  leave_system();
}

void Animator::reset() {
  if (!m_file) return;
  const AnimController& c = m_file->controller;
  for (std::size_t i = 0; i < m_triggers.size(); ++i) m_triggers[i] = 0;
  for (std::size_t i = 0; i < m_bools.size(); ++i) m_bools[i] = c.bool_defaults[i] ? 1 : 0;
  enter(c.default_state);
}

void Animator::enter(int state) {
  m_state = state;
  const AnimState& s = m_file->controller.states[static_cast<std::size_t>(state)];
  // The playback gets a pointer into m_file, which this component's shared_ptr keeps alive. A
  // negative clip index marks a state without a clip.
  m_playback.start(s.clip >= 0 ? &m_file->clips[static_cast<std::size_t>(s.clip)] : nullptr,
                   object());
}

void Animator::set_trigger(Name name) {
  if (!m_file) return;
  const int i = m_file->controller.trigger_index(name);
  // The trigger is a flag, not a count: setting it twice before a transition takes it still allows
  // one transition.
  if (i >= 0) m_triggers[static_cast<std::size_t>(i)] = 1;
}

void Animator::reset_trigger(Name name) {
  if (!m_file) return;
  const int i = m_file->controller.trigger_index(name);
  if (i >= 0) m_triggers[static_cast<std::size_t>(i)] = 0;
}

bool Animator::trigger_set(Name name) const {
  if (!m_file) return false;
  const int i = m_file->controller.trigger_index(name);
  return i >= 0 && m_triggers[static_cast<std::size_t>(i)] != 0;
}

void Animator::set_bool(Name name, bool value) {
  if (!m_file) return;
  const int i = m_file->controller.bool_index(name);
  if (i >= 0) m_bools[static_cast<std::size_t>(i)] = value ? 1 : 0;
}

bool Animator::get_bool(Name name) const {
  if (!m_file) return false;
  const int i = m_file->controller.bool_index(name);
  return i >= 0 && m_bools[static_cast<std::size_t>(i)] != 0;
}

const std::string& Animator::state() const {
  if (!m_file || m_state < 0) return kNoState;
  return m_file->controller.states[static_cast<std::size_t>(m_state)].name;
}

void Animator::play(std::string_view state_name) {
  if (!m_file) return;
  const int i = m_file->controller.state_index(state_name);
  if (i < 0) {
    std::string line = object().path();
    line += ": the Animator has no state named ";
    line += state_name;
    log().error(line);
    return;
  }
  // Parameters are left as they are, so a trigger already set can move the machine on at the next
  // frame.
  enter(i);
}

double Animator::normalized_time() const {
  const AnimClip* clip = m_playback.clip();
  const double elapsed = m_playback.elapsed();
  return clip && clip->length > 0 ? elapsed / clip->length : elapsed;
}

// Conditions are joined by "and", and a negative index or exit time means that condition is not
// used; a transition with none of them holds at once. With exit_time 0.75 and a clip of 2 seconds,
// it holds from 1.5 seconds of played time.
bool Animator::holds(const AnimTransition& t) const {
  if (t.trigger >= 0 && !m_triggers[static_cast<std::size_t>(t.trigger)]) return false;
  if (t.boolean >= 0 && (m_bools[static_cast<std::size_t>(t.boolean)] != 0) != t.value)
    return false;
  if (t.exit_time >= 0 && normalized_time() < t.exit_time) return false;
  return true;
}

void Animator::animate(double seconds) {
  if (!m_file || m_state < 0) return;
  const AnimController& c = m_file->controller;
  const AnimTransition* taken = nullptr;
  // The first transition that holds wins, so list order is priority, and any-state transitions go
  // before those of the current state. Exit times are compared with the time played up to the last
  // frame, so one crossed by the advance() below is acted on a frame later.
  for (const auto& t : c.any_state) {
    // Without a trigger to consume, an any-state transition into the current
    // state would restart it every frame.
    if (t.to == m_state && t.trigger < 0) continue;
    if (holds(t)) {
      taken = &t;
      break;
    }
  }
  if (!taken) {
    for (const auto& t : c.from_state[static_cast<std::size_t>(m_state)]) {
      if (holds(t)) {
        taken = &t;
        break;
      }
    }
  }
  if (taken) {
    // Only the trigger of the taken transition is used up; others stay set. It is cleared before
    // enter(), so that setting it again while the new state starts is not wiped out.
    if (taken->trigger >= 0) m_triggers[static_cast<std::size_t>(taken->trigger)] = 0;
    enter(taken->to);
    if (!active()) return;  // the first pose hid this object
  }
  // Looked up after the transition, so a newly entered state moves at its own speed: 0.02 seconds
  // at speeds 2 and 0.5 advance the clip by 0.02.
  const AnimState& s = c.states[static_cast<std::size_t>(m_state)];
  m_playback.advance(seconds * static_cast<double>(m_speed) * static_cast<double>(s.speed));
}

}  // namespace engine
