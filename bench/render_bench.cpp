// Drawing costs: a busy battle frame (1,000 visible sprites and 200 world labels)
// built and drawn by the offscreen software renderer at 720 x 1280, and its two
// halves; and drawing placeholder art.
//
// The labels go through the game's own text engine (SDL_ttf with the fonts
// fontconfig finds), as in a battle. changing: how many labels show a new number in
// every frame (damage numbers), which the engine lays out and rasterises again;
// the others keep their texts and come from its cache.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/offscreen_video.hpp"
#include "engine/render/placeholder_art.hpp"
#include "engine/render/render_services.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/text_service.hpp"

namespace {

struct Battle {
  engine::RenderServices services{{}};
  engine::World world;
  std::unique_ptr<engine::TextEngine> text = engine::make_text_engine(engine::find_fonts());
  engine::OffscreenVideo video;
  std::vector<engine::TextMesh*> labels;
  int shown = 0;  // numbers shown so far by the changing labels

  explicit Battle(int changing = 0) : m_changing(changing) {
    services.join(world);
    world.set_service<engine::TextEngine>(text.get());
    engine::Random& rng = world.random();
    auto& camera = world.create_object("Camera").add_component<engine::Camera>();
    camera.set_main(true);
    const char* kinds[] = {"t_", "m_", "z", "ss", "bc_"};
    for (int i = 0; i < 1000; ++i) {
      engine::Object& o = world.create_object("sprite");
      o.transform().position = {rng.range_float(-3.4f, 3.4f), rng.range_float(-6.2f, 6.2f), 0};
      if (i % 4 == 0) o.transform().rotation = rng.range_float(0, 360);
      auto& s = o.add_component<engine::SpriteRenderer>();
      std::string name = kinds[i % 5];
      name += std::to_string(1 + i % 12);
      s.set_sprite(name);
      const float side = rng.range_float(0.2f, 1.0f);  // 20 to 100 px
      s.set_size({side, side});
      s.set_sort_order(i % 7);
      s.set_flip_x(i % 10 == 0);
    }
    for (int i = 0; i < 200; ++i) {
      engine::Object& o = world.create_object("label");
      o.transform().position = {rng.range_float(-3.2f, 3.2f), rng.range_float(-6, 6), 0};
      auto& label = o.add_component<engine::TextMesh>();
      label.set_text(std::to_string(100 + i * 37));
      label.set_sort_order(10);
      labels.push_back(&label);
    }
    services.render().attach(&video);
    services.render().run(world);  // uploads every texture once
  }
  // The next frame's damage numbers: each changing label shows a number it has not
  // shown before.
  void change_labels() {
    for (int i = 0; i < m_changing; ++i) {
      labels[static_cast<std::size_t>(i)]->set_text(std::to_string(1000 + 7 * ++shown));
    }
  }
  ~Battle() { services.leave(); }

 private:
  int m_changing;
};

// Canvas pixels the quads cover, overlaps counted each time.
double covered_pixels(const engine::DrawList& list) {
  double total = 0;
  for (const engine::DrawQuad& q : list.quads()) {
    const auto& c = q.corners;
    double twice = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto& a = c[i];
      const auto& b = c[(i + 1) % 4];
      twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    total += std::abs(twice) * 0.5;
  }
  return total;
}

void BM_DrawBattleFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    battle.change_labels();
    battle.services.render().run(battle.world);
  }
  const engine::DrawList& list = battle.services.render().last_frame();
  state.counters["quads"] = static_cast<double>(list.size());
  state.counters["pixels"] = covered_pixels(list);
}
BENCHMARK(BM_DrawBattleFrame)->ArgName("changing")->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_BuildBattleList(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    battle.change_labels();
    benchmark::DoNotOptimize(battle.services.render().draw_frame_now().size());
  }
}
BENCHMARK(BM_BuildBattleList)->ArgName("changing")->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_PresentBattleList(benchmark::State& state) {
  Battle battle;
  const engine::DrawList list = battle.services.render().draw_frame_now();
  for (auto _ : state) battle.video.present(list);
}
BENCHMARK(BM_PresentBattleList)->Unit(benchmark::kMillisecond);

void BM_DrawPlaceholder(benchmark::State& state, const char* name) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::draw_placeholder(name).rgba.data());
}
BENCHMARK_CAPTURE(BM_DrawPlaceholder, turret, "t_7")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawPlaceholder, map_tile, "MAP_3")->Unit(benchmark::kMillisecond);

}  // namespace
