#pragma once
// Shares the independent pieces of one job among a few worker threads and the
// calling thread. The pieces must not touch each other's data; which thread runs
// which piece is not fixed, so a piece's result may not depend on it. Workers wait
// between jobs and end with the pool.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool final {
 public:
  // `workers` threads besides the caller; 0 runs every job on the caller.
  explicit WorkerPool(unsigned workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // A pool sized for this machine: one worker per further hardware thread, at most
  // `most`, none on a machine with one.
  static unsigned workers_for_machine(unsigned most);

  // Calls piece(i) once for every i in [0, count) and returns when all are done.
  // Not to be called from two threads at once, nor from inside a piece.
  void run(int count, const std::function<void(int)>& piece);

  unsigned workers() const { return static_cast<unsigned>(m_threads.size()); }

 private:
  void work();
  // Takes and runs pieces of the current job until none is left.
  void drain();

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_start;
  std::condition_variable m_done;
  const std::function<void(int)>* m_piece = nullptr;
  int m_count = 0;
  int m_next = 0;       // the next piece to take
  int m_finished = 0;   // pieces done
  unsigned m_job = 0;   // bumped for every job, so a worker sees each job once
  bool m_stop = false;
};

}  // namespace engine
