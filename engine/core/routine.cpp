/*
 * Keeps coroutines in reusable slots and resumes them when their waits end. start() takes over the
 * coroutine frame, links the slot into its owner's list and runs the first step; each co_await
 * that suspends records a wait in one of three lists, and run_due() collects the finished waits
 * before it resumes any. Slot and generation together name a routine, so an entry left behind by a
 * stopped one is recognised and dropped. One sequence counter numbers the waits of all three
 * lists, which lets run_due() restore the order they began in.
 */
#include "engine/core/routine.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace engine {

// Rethrows to reach the message and logs it. The coroutine then goes on to its final suspend, so
// resume() sees it done and finishes it; the exception does not reach the caller.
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
  // Moved out of the awaiter, since run_due() calls it from the slot's state from now on.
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
  s.wait = WaitKind::None;
  s.condition = nullptr;
  s.in_use = true;
  s.running = false;
  s.stopped = false;
  s.handle.promise().scheduler = this;
  s.handle.promise().slot = slot;
  ++m_live;
  // Taken before the first step: a routine that ends in that step bumps the slot's generation, so
  // the returned handle already reads as not running.
  const RoutineHandle handle{slot, s.generation};
  s.owner_prev = npos;
  s.owner_next = owner.m_routine_head;
  if (owner.m_routine_head != npos) m_states[owner.m_routine_head].owner_prev = slot;
  owner.m_routine_head = slot;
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

void RoutineScheduler::stop_all(Component& owner) {
  std::uint32_t slot = owner.m_routine_head;
  while (slot != npos) {
    // Read first, because finish() clears the links of the slot it frees.
    const std::uint32_t next = m_states[slot].owner_next;
    stop({slot, m_states[slot].generation});
    slot = next;
  }
}

void RoutineScheduler::wait_seconds(std::uint32_t slot, double s) {
  State& st = m_states[slot];
  st.wait = WaitKind::Seconds;
  st.wait_frame = m_time.frame();
  const double deadline = m_time.time() + (s > 0 ? s : 0);
  // Only a lower bound: a stopped wait may leave it too early, which costs a scan in run_due() and
  // nothing else.
  if (m_timed.empty() || deadline < m_timed_min) m_timed_min = deadline;
  m_timed.push_back({{m_next_seq++, slot, st.generation}, deadline, st.wait_frame});
}

void RoutineScheduler::wait_next_frame(std::uint32_t slot) {
  State& st = m_states[slot];
  st.wait = WaitKind::NextFrame;
  st.wait_frame = m_time.frame();
  m_next_frame.push_back({m_next_seq++, slot, st.generation});
}

void RoutineScheduler::wait_until(std::uint32_t slot, std::function<bool()> condition) {
  State& st = m_states[slot];
  st.wait = WaitKind::Until;
  st.wait_frame = m_time.frame();
  st.condition = std::move(condition);
  m_until.push_back({m_next_seq++, slot, st.generation});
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
  if (s.owner_prev != npos) {
    m_states[s.owner_prev].owner_next = s.owner_next;
  } else {
    s.owner->m_routine_head = s.owner_next;
  }
  if (s.owner_next != npos) m_states[s.owner_next].owner_prev = s.owner_prev;
  s.owner_prev = s.owner_next = npos;
  Routine::Handle h = s.handle;
  s.handle = {};
  s.owner = nullptr;
  s.condition = nullptr;
  s.in_use = false;
  s.wait = WaitKind::None;
  ++s.generation;
  // Generation 0 means never a routine, so the counter wraps to 1.
  if (s.generation == 0) s.generation = 1;
  m_free.push_back(slot);
  --m_live;
  // Destroyed last, from a copy of the handle: destructors of the routine's locals may call back
  // into the scheduler, which by now sees the slot as free.
  h.destroy();
}

void RoutineScheduler::run_due() {
  const std::uint64_t frame = m_time.frame();
  const double now = m_time.time();
  m_due_timed.clear();
  m_due_next.clear();
  m_due_until.clear();

  // Timed waits are scanned only when one may be over; none ends in the frame it began.
  if (!m_timed.empty() && m_timed_min <= now) {
    double next_min = 0;
    bool any_left = false;
    std::size_t keep = 0;
    for (const Timed& t : m_timed) {
      if (!current(t.w.slot, t.w.generation) || m_states[t.w.slot].wait != WaitKind::Seconds) continue;
      // A seconds(0) begun in frame 10 has its deadline met at once, but 10 < 10 fails, so it
      // stays until frame 11.
      if (t.deadline <= now && t.wait_frame < frame) {
        m_due_timed.push_back(t.w);
        continue;
      }
      if (!any_left || t.deadline < next_min) next_min = t.deadline;
      any_left = true;
      m_timed[keep++] = t;
    }
    m_timed.resize(keep);
    m_timed_min = next_min;
  }

  auto take = [&](std::vector<Waiting>& list, WaitKind kind, std::vector<Waiting>& due) {
    std::size_t keep = 0;
    for (const auto& w : list) {
      if (!current(w.slot, w.generation) || m_states[w.slot].wait != kind) continue;
      State& s = m_states[w.slot];
      bool ready = s.wait_frame < frame;
      // The condition is asked at most once per run_due(), before any routine resumes, so a change
      // made by one resumed in this phase counts from the next.
      if (ready && kind == WaitKind::Until) ready = s.condition();
      if (ready) {
        due.push_back(w);
      } else {
        list[keep++] = w;
      }
    }
    list.resize(keep);
  };
  take(m_next_frame, WaitKind::NextFrame, m_due_next);
  take(m_until, WaitKind::Until, m_due_until);

  // Each list is in wait order; merge them into one.
  const std::vector<Waiting>* lists[3] = {&m_due_timed, &m_due_next, &m_due_until};
  const std::vector<Waiting>* run = nullptr;
  int non_empty = 0;
  for (const auto* l : lists) {
    if (!l->empty()) {
      ++non_empty;
      run = l;
    }
  }
  // Repeatedly takes the lowest seq at the three heads: timed {2, 7}, next-frame {3} and until {5}
  // come out as 2, 3, 5, 7. A single non-empty list is used as it is.
  if (non_empty > 1) {
    m_due.clear();
    std::size_t at[3] = {0, 0, 0};
    for (;;) {
      int best = -1;
      for (int i = 0; i < 3; ++i) {
        if (at[i] < lists[i]->size() &&
            (best < 0 || (*lists[i])[at[i]].seq < (*lists[best])[at[best]].seq)) {
          best = i;
        }
      }
      if (best < 0) break;
      m_due.push_back((*lists[best])[at[best]++]);
    }
    run = &m_due;
  }
  if (!run) return;
  // Resumed routines may start and stop others but never re-enter run_due, so
  // the list is stable; stale entries are skipped.
  for (const auto& w : *run) {
    if (current(w.slot, w.generation) && m_states[w.slot].wait != WaitKind::None) resume(w.slot);
  }
}

}  // namespace engine
