// Trigger costs: one sub-step of a busy wave (400 small moving shots against 300
// larger resting targets on a 10 x 16 field), and a pointer query over it.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench/instructions.hpp"
#include "engine/core/random.hpp"
#include "engine/core/triggers.hpp"

namespace {

constexpr float kWidth = 10;
constexpr float kHeight = 16;

struct Wave {
  engine::World world;
  engine::TriggerWorld triggers{world};
  std::vector<engine::Object*> movers;

  Wave() {
    engine::Random& rng = world.random();
    for (int i = 0; i < 300; ++i) {
      engine::Object& o = world.create_object("target");
      o.transform().position = {rng.range_float(0, kWidth), rng.range_float(0, kHeight), 0};
      o.add_component<engine::Collider>().set_circle(rng.range_float(0.3f, 1.5f));
    }
    for (int i = 0; i < 400; ++i) {
      engine::Object& o = world.create_object("shot");
      o.transform().position = {rng.range_float(0, kWidth), rng.range_float(0, kHeight), 0};
      o.add_component<engine::Collider>().set_circle(0.1f);
      auto& body = o.add_component<engine::Body2D>();
      body.set_gravity_scale(0);
      body.set_velocity({rng.range_float(-6, 6), rng.range_float(-6, 6)});
      movers.push_back(&o);
    }
  }

  // Shots that left the field come back in on the other side.
  void wrap() {
    for (engine::Object* o : movers) {
      engine::Vec3& p = o->transform().position;
      if (p.x < 0) p.x += kWidth;
      if (p.x > kWidth) p.x -= kWidth;
      if (p.y < 0) p.y += kHeight;
      if (p.y > kHeight) p.y -= kHeight;
    }
  }
};

// "first_contacts" is fixed by the setup, a check that a change to the pass finds
// the same pairs; "contacts" is where the run ended, so it varies with its length.
void BM_TriggerSubStep(benchmark::State& state) {
  Wave wave;
  wave.triggers.run_substep();  // the first sub-step enters every resting overlap
  const std::size_t first_contacts = wave.triggers.contact_count();
  {
    benchtools::MeasuredLoop measured("BM_TriggerSubStep");
    for (auto _ : state) {
      wave.triggers.run_substep();
      wave.wrap();
    }
    measured.count(state.iterations());
  }
  state.counters["first_contacts"] = static_cast<double>(first_contacts);
  state.counters["contacts"] = static_cast<double>(wave.triggers.contact_count());
  state.counters["colliders"] = static_cast<double>(wave.triggers.live_colliders());
}
BENCHMARK(BM_TriggerSubStep)->Unit(benchmark::kMicrosecond);

void BM_TriggerQueryPoint(benchmark::State& state) {
  Wave wave;
  float x = 0;
  for (auto _ : state) {
    x = x + 0.37f > kWidth ? 0 : x + 0.37f;
    benchmark::DoNotOptimize(wave.triggers.query_point({x, kHeight * 0.5f}));
  }
}
BENCHMARK(BM_TriggerQueryPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
