/*
 * Hands out the indices of one job one at a time under a single mutex. run() publishes the job,
 * wakes the workers and drains it on the calling thread too, so the job advances even before a
 * worker wakes. Workers sleep until the job number changes.
 */
#include "engine/core/worker_pool.hpp"

#include <algorithm>

namespace engine {

WorkerPool::WorkerPool(unsigned workers) {
  m_threads.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) m_threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_start.notify_all();
  for (std::thread& t : m_threads) t.join();
}

unsigned WorkerPool::workers_for_machine(unsigned most) {
  const unsigned hardware = std::thread::hardware_concurrency();
  // hardware_concurrency() may return 0 for unknown, which also gives no workers; 8 threads with
  // most = 4 give min(4, 7) = 4.
  return hardware > 1 ? std::min(most, hardware - 1) : 0;
}

void WorkerPool::run(int count, const std::function<void(int)>& piece) {
  if (count <= 0) return;
  if (m_threads.empty() || count == 1) {
    for (int i = 0; i < count; ++i) piece(i);
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_piece = &piece;
    m_count = count;
    m_next = 0;
    m_finished = 0;
    ++m_job;
  }
  m_start.notify_all();
  drain();
  std::unique_lock lock(m_mutex);
  // Waits for finished pieces, not taken ones: a worker may still be inside the caller's piece.
  m_done.wait(lock, [this] { return m_finished == m_count; });
  m_piece = nullptr;
}

void WorkerPool::drain() {
  std::unique_lock lock(m_mutex);
  while (m_piece && m_next < m_count) {
    const int i = m_next++;
    const std::function<void(int)>& piece = *m_piece;
    lock.unlock();
    piece(i);
    lock.lock();
    if (++m_finished == m_count) m_done.notify_all();
  }
}

void WorkerPool::work() {
  unsigned seen = 0;
  for (;;) {
    {
      std::unique_lock lock(m_mutex);
      m_start.wait(lock, [&] { return m_stop || m_job != seen; });
      if (m_stop) return;
      seen = m_job;
    }
    drain();
  }
}

}  // namespace engine
