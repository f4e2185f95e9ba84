#pragma once
// Instruction counts of a benchmark's timed loop, for figures that do not swing with
// the machine's load the way wall time does (this machine's virtual CPUs expose no
// hardware counters to perf). Under callgrind started with --instr-atstart=no, only
// the loops marked here are measured; each prints how many iterations it ran, so
// that the run's total instructions divide into a figure per iteration:
//
//   valgrind --tool=callgrind --instr-atstart=no BENCH --benchmark_filter=NAME
//
// Outside valgrind the marks cost nothing and print nothing.

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define RUNNING_ON_VALGRIND 0
#endif

#include <cstdint>
#include <cstdio>
#include <string>

namespace benchtools {

class MeasuredLoop final {
 public:
  explicit MeasuredLoop(std::string name) : m_name(std::move(name)) { CALLGRIND_START_INSTRUMENTATION; }
  ~MeasuredLoop() {
    CALLGRIND_STOP_INSTRUMENTATION;
    if (RUNNING_ON_VALGRIND) {
      std::fprintf(stderr, "measured: %s %llu iterations\n", m_name.c_str(),
                   static_cast<unsigned long long>(m_iterations));
    }
  }
  MeasuredLoop(const MeasuredLoop&) = delete;
  MeasuredLoop& operator=(const MeasuredLoop&) = delete;

  void count(std::uint64_t iterations) { m_iterations += iterations; }

 private:
  std::string m_name;
  std::uint64_t m_iterations = 0;
};

}  // namespace benchtools
