// Engine costs: by-name sends, template spawn and destroy, the frame loop over a
// big mostly hidden scene, and routines resumed together.

#include <benchmark/benchmark.h>

#include "engine/core/factory.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/scene_files.hpp"
#include "engine/core/world.hpp"

namespace {

// Each benchmark builds its own World and times one engine operation on it, with the setup kept
// outside the timed loop. The two small components here supply the work: one counts its frames and
// the Hit messages sent to it by name, the other counts routines that got past their wait. Their
// counters are handed to DoNotOptimize in some benchmarks, so the compiler must treat the result
// as used.
class Bench_Part final : public engine::Component {
  BRIM_COMPONENT(Bench_Part)
 public:
  static void declare(engine::TypeBuilder<Bench_Part>& t) {
    t.on("Hit", &Bench_Part::Hit);
    t.on("Set_A", &Bench_Part::Set_A);
    t.on("Set_B", &Bench_Part::Set_B);
    t.on("Set_C", &Bench_Part::Set_C);
  }
  void settings(engine::Settings& s) override { s.field("Speed", Speed); }
  void on_frame() override { Count += 1; }
  void Hit(int d) { Count += d; }
  void Set_A(float v) { Speed = v; }
  void Set_B() {}
  void Set_C() {}
  float Speed = 0;
  long long Count = 0;
};

class Bench_Waiter final : public engine::Component {
  BRIM_COMPONENT(Bench_Waiter)
 public:
  long long Resumed = 0;
  // The increment runs only after the wait ends, so Resumed counts finished waits, not started
  // ones.
  engine::Routine Wait(double s) {
    co_await engine::seconds(s);
    ++Resumed;
  }
};

void BM_SendReachingOneHandler(benchmark::State& state) {
  engine::World w;
  auto& o = w.create_object("target");
  auto& p = o.add_component<Bench_Part>();
  // Built once before the loop, so the timing covers the send and not the making of the name.
  const engine::Name hit("Hit");
  for (auto _ : state) {
    engine::send(o, hit, 1);
  }
  benchmark::DoNotOptimize(p.Count);
}
BENCHMARK(BM_SendReachingOneHandler);

void BM_SendFindingNoHandler(benchmark::State& state) {
  engine::World w;
  auto& o = w.create_object("target");
  o.add_component<Bench_Part>();
  const engine::Name none("Nobody_Answers");
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::send(o, none, 1));
  }
}
BENCHMARK(BM_SendFindingNoHandler);

void BM_SpawnTenObjectTemplateAndFlush(benchmark::State& state) {
  engine::log().set_level(engine::LogLevel::Warning);
  engine::ComponentFactory factory;
  factory.add<Bench_Part>();
  engine::World w;
  w.set_scene_provider(std::make_unique<engine::FileSceneProvider>(
      std::string(BRIMHOLD_SOURCE_DIR) + "/bench/fixtures", factory));
  w.destroy(w.spawn("ten"));  // parses and caches the file
  w.frame(1.0 / 64);
  for (auto _ : state) {
    auto& o = w.spawn("ten");
    w.destroy(o);
    // A step of zero seconds still runs a whole frame, so its cost is part of each iteration along
    // with the spawn and the destroy.
    w.frame(0);
  }
}
BENCHMARK(BM_SpawnTenObjectTemplateAndFlush);

// 6,000 objects in 600 panels of 10, each with a per-frame component; 100 panels
// are shown, so 1,000 objects are active and 5,000 hidden ones should cost nothing.
void BM_FrameOf6000ObjectsWith1000Active(benchmark::State& state) {
  engine::World w;
  int active = 0;
  for (int r = 0; r < 600; ++r) {
    auto& root = w.create_object("panel");
    const bool shown = r < 100;
    for (int k = 0; k < 9; ++k) {
      auto& child = w.create_object("cell", &root);
      child.add_component<Bench_Part>();
    }
    root.add_component<Bench_Part>();
    if (shown) {
      // The root and its nine children each carry a Bench_Part, so 100 shown panels give 100 * 10
      // = 1,000.
      active += 10;
    } else {
      // Switching off the root alone is enough to hide its nine children too.
      root.set_active(false);
    }
  }
  w.frame(1.0 / 64);
  state.counters["objects"] = static_cast<double>(w.object_count());
  state.counters["active"] = active;
  for (auto _ : state) {
    w.frame(1.0 / 64);
  }
}
BENCHMARK(BM_FrameOf6000ObjectsWith1000Active);

void BM_Resume10000RoutinesInOneFrame(benchmark::State& state) {
  engine::World w;
  auto& o = w.create_object("waiters");
  auto& waiter = o.add_component<Bench_Waiter>();
  for (auto _ : state) {
    state.PauseTiming();
    // Two frames of 0.25 s add up to exactly 0.5 in binary floating point, so the waits end in the
    // second, timed frame and none carry over into the next iteration.
    for (int i = 0; i < 10000; ++i) waiter.start_routine(waiter.Wait(0.5));
    w.frame(0.25);
    state.ResumeTiming();
    w.frame(0.25);  // every routine's wait is over in this frame
  }
  benchmark::DoNotOptimize(waiter.Resumed);
}
BENCHMARK(BM_Resume10000RoutinesInOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
