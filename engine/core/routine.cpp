#include "engine/core/routine.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log().error(std::string("a routine failed: ") + e.what());
  } catch (...) {
    log().error("a routine failed with an unknown exception");
  }
}

void SecondsWait::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.scheduler->wait_seconds(p.slot, seconds);
}

void NextFrameWait::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.scheduler->wait_next_frame(p.slot);
}

void UntilWait::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.scheduler->wait_until(p.slot, std::move(condition));
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : m_states) {
    if (s.in_use && s.handle) s.handle.destroy();
  }
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
  std::uint32_t slot;
  if (!m_free.empty()) {
    slot = m_free.back();
    m_free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(m_states.size());
    m_states.emplace_back();
  }
  State& s = m_states[slot];
  s.handle = routine.release();
  s.owner = &owner;
  s.order = m_next_order++;
  s.wait = WaitKind::None;
  s.condition = nullptr;
  s.in_use = true;
  s.running = false;
  s.stopped = false;
  s.handle.promise().scheduler = this;
  s.handle.promise().slot = slot;
  ++m_live;
  const RoutineHandle handle{slot, s.generation};
  owner.m_routines.push_back(handle);
  resume(slot);
  return handle;
}

bool RoutineScheduler::running(RoutineHandle handle) const {
  return handle.valid() && handle.slot < m_states.size() && current(handle.slot, handle.generation);
}

void RoutineScheduler::stop(RoutineHandle handle) {
  if (!running(handle)) return;
  State& s = m_states[handle.slot];
  if (s.running) {
    // It is stopping itself (or its owner) from inside: let it reach its next
    // wait, where resume() drops it.
    s.stopped = true;
    return;
  }
  finish(handle.slot);
}

void RoutineScheduler::wait_seconds(std::uint32_t slot, double s) {
  State& st = m_states[slot];
  st.wait = WaitKind::Seconds;
  st.wait_frame = m_time.frame();
  st.deadline = m_time.time() + (s > 0 ? s : 0);
  m_timed.push({st.deadline, st.order, slot, st.generation});
}

void RoutineScheduler::wait_next_frame(std::uint32_t slot) {
  State& st = m_states[slot];
  st.wait = WaitKind::NextFrame;
  st.wait_frame = m_time.frame();
  m_next_frame.push_back({slot, st.generation});
}

void RoutineScheduler::wait_until(std::uint32_t slot, std::function<bool()> condition) {
  State& st = m_states[slot];
  st.wait = WaitKind::Until;
  st.wait_frame = m_time.frame();
  st.condition = std::move(condition);
  m_until.push_back({slot, st.generation});
}

void RoutineScheduler::resume(std::uint32_t slot) {
  // The state vector may grow while the routine runs (it can start others), so
  // no reference into it is held across the resume.
  m_states[slot].wait = WaitKind::None;
  m_states[slot].running = true;
  Routine::Handle h = m_states[slot].handle;
  h.resume();
  State& s = m_states[slot];
  s.running = false;
  if (h.done() || s.stopped) finish(slot);
}

void RoutineScheduler::finish(std::uint32_t slot) {
  State& s = m_states[slot];
  const RoutineHandle handle{slot, s.generation};
  auto& owned = s.owner->m_routines;
  owned.erase(std::remove(owned.begin(), owned.end(), handle), owned.end());
  Routine::Handle h = s.handle;
  s.handle = {};
  s.owner = nullptr;
  s.condition = nullptr;
  s.in_use = false;
  s.wait = WaitKind::None;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  m_free.push_back(slot);
  --m_live;
  h.destroy();
}

void RoutineScheduler::run_due() {
  const std::uint64_t frame = m_time.frame();
  const double now = m_time.time();
  m_due.clear();

  // Timed waits: due when their deadline has come, but never in the frame they began.
  std::vector<Timed> not_yet;
  while (!m_timed.empty() && m_timed.top().deadline <= now) {
    Timed t = m_timed.top();
    m_timed.pop();
    if (!current(t.slot, t.generation) || m_states[t.slot].wait != WaitKind::Seconds) continue;
    if (m_states[t.slot].wait_frame >= frame) {
      not_yet.push_back(t);
      continue;
    }
    m_due.push_back({t.order, {t.slot, t.generation}});
  }
  for (const auto& t : not_yet) m_timed.push(t);

  auto take = [&](std::vector<Waiting>& list, WaitKind kind) {
    std::size_t keep = 0;
    for (const auto& w : list) {
      if (!current(w.slot, w.generation) || m_states[w.slot].wait != kind) continue;
      State& s = m_states[w.slot];
      bool due = s.wait_frame < frame;
      if (due && kind == WaitKind::Until) due = s.condition();
      if (due) {
        m_due.push_back({s.order, w});
      } else {
        list[keep++] = w;
      }
    }
    list.resize(keep);
  };
  take(m_next_frame, WaitKind::NextFrame);
  take(m_until, WaitKind::Until);

  std::sort(m_due.begin(), m_due.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Resumed routines may start and stop others but never re-enter run_due, so
  // the list is stable; stale entries are skipped.
  for (const auto& [order, w] : m_due) {
    if (current(w.slot, w.generation) && m_states[w.slot].wait != WaitKind::None) resume(w.slot);
  }
}

}  // namespace engine
