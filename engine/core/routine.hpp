#pragma once
// Routines: timed coroutines owned by a component.
//
//   engine::Routine Wait_Start() {
//     co_await engine::seconds(4);          // scaled time; stands still at scale 0
//     co_await engine::next_frame();
//     co_await engine::until([this] { return ready; });
//   }
//   start_routine(Wait_Start());
//
// Contract:
// - a started routine runs synchronously up to its first wait;
// - every wait resumes in a later frame's routine phase, never in the frame it was
//   entered (seconds(0) resumes next frame); an until() whose condition already
//   holds does not wait at all;
// - routines due in one frame resume in the order they began their waits;
// - a routine ends when its body returns, when it is stopped by its handle, or
//   when its owner is hidden or destroyed. Switching the owner component off does
//   not stop it. A routine stopped while it runs finishes its current step and is
//   dropped at its next wait.
// Write routine bodies as member coroutines taking their arguments by value; a
// lambda coroutine must not capture.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Time;
class RoutineScheduler;

struct RoutineHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: never a routine
  bool valid() const { return generation != 0; }
  friend bool operator==(RoutineHandle a, RoutineHandle b) = default;
};

class Routine final {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    std::uint32_t slot = 0;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (m_handle) m_handle.destroy();
  }

  // Hands the coroutine over to the scheduler.
  Handle release() {
    Handle h = m_handle;
    m_handle = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : m_handle(h) {}
  Handle m_handle;
};

// The waits a routine can await.
struct SecondsWait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct NextFrameWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct UntilWait {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline SecondsWait seconds(double s) { return SecondsWait{s}; }
inline NextFrameWait next_frame() { return NextFrameWait{}; }
inline UntilWait until(std::function<bool()> condition) { return UntilWait{std::move(condition)}; }

class RoutineScheduler final {
 public:
  explicit RoutineScheduler(const Time& time) : m_time(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  static constexpr std::uint32_t npos = UINT32_MAX;

  // Runs the routine up to its first wait. The handle stays valid until it ends.
  RoutineHandle start(Component& owner, Routine routine);
  void stop(RoutineHandle handle);
  // Stops every routine the component owns.
  void stop_all(Component& owner);
  bool running(RoutineHandle handle) const;
  // The component that owns a running routine, else nullptr.
  Component* owner_of(RoutineHandle handle) const {
    return running(handle) ? m_states[handle.slot].owner : nullptr;
  }

  // The routine phase of a frame: resumes every routine whose wait is over.
  void run_due();

  std::size_t live_count() const { return m_live; }

 private:
  friend struct SecondsWait;
  friend struct NextFrameWait;
  friend struct UntilWait;
  friend class Routine;

  enum class WaitKind : std::uint8_t { None, Seconds, NextFrame, Until };
  struct State {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::uint32_t generation = 1;
    WaitKind wait = WaitKind::None;
    std::uint64_t wait_frame = 0;  // the frame the wait was entered
    std::function<bool()> condition;
    // Links of the owner's list of routines.
    std::uint32_t owner_prev = npos;
    std::uint32_t owner_next = npos;
    bool in_use = false;
    bool running = false;
    bool stopped = false;
  };
  // Waiting lists hold their entries in the order the waits began (seq).
  struct Waiting {
    std::uint64_t seq;
    std::uint32_t slot;
    std::uint32_t generation;
  };
  struct Timed {
    Waiting w;
    double deadline;
    std::uint64_t wait_frame;
  };

  void wait_seconds(std::uint32_t slot, double s);
  void wait_next_frame(std::uint32_t slot);
  void wait_until(std::uint32_t slot, std::function<bool()> condition);
  void resume(std::uint32_t slot);
  void finish(std::uint32_t slot);
  bool current(std::uint32_t slot, std::uint32_t generation) const {
    return m_states[slot].in_use && m_states[slot].generation == generation;
  }

  const Time& m_time;
  std::vector<State> m_states;
  std::vector<std::uint32_t> m_free;
  std::vector<Timed> m_timed;
  double m_timed_min = 0;  // no timed wait ends before this
  std::vector<Waiting> m_next_frame;
  std::vector<Waiting> m_until;
  std::uint64_t m_next_seq = 1;
  // Scratch lists, kept for their capacity.
  std::vector<Waiting> m_due_timed, m_due_next, m_due_until, m_due;
  std::size_t m_live = 0;
};

}  // namespace engine
