// The worker pool runs every piece of a job exactly once, job after job, with any
// number of workers.

#include "engine/core/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(WorkerPool, EveryPieceOfEveryJobRunsOnce) {
  for (unsigned workers : {0u, 1u, 3u}) {
    SCOPED_TRACE(workers);
    engine::WorkerPool pool(workers);
    EXPECT_EQ(pool.workers(), workers);
    for (int count : {0, 1, 2, 7, 20, 333}) {
      for (int job = 0; job < 5; ++job) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        pool.run(count, [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); });
        for (int i = 0; i < count; ++i) ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << i;
      }
    }
  }
  EXPECT_LE(engine::WorkerPool::workers_for_machine(3), 3u);
}

}  // namespace
