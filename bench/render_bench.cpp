// Drawing costs: a busy battle frame (1,000 visible sprites and 200 world labels
// whose texts do not change) built and drawn by the offscreen software renderer
// at 720 x 1280, and its two halves; and drawing placeholder art.
//
// The labels use a stand-in text engine that renders each text once, as a solid
// image of the size the TTF engine would give a short number, and then returns
// it from its cache: the figure is the renderer's, not the font rasteriser's.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/offscreen_video.hpp"
#include "engine/render/placeholder_art.hpp"
#include "engine/render/render_services.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"

namespace {

class CachedText final : public engine::TextEngine {
 public:
  engine::TextMetrics measure(std::string_view text, const engine::TextStyle& style) override {
    return {static_cast<int>(text.size()) * style.size * 6 / 10, style.size, 1};
  }
  const engine::Image& render(std::string_view text, const engine::TextStyle& style) override {
    auto it = m_cache.find(text);
    if (it == m_cache.end()) {
      engine::Image image;
      image.width = measure(text, style).width;
      image.height = style.size;
      image.rgba.assign(static_cast<std::size_t>(image.width * image.height) * 4, 255);
      image.id = engine::Image::next_id();
      it = m_cache.emplace(std::string(text), std::move(image)).first;
    }
    return it->second;
  }
  const engine::TextLayers& render_layers(std::string_view text,
                                          const engine::TextStyle& style) override {
    const engine::Image& image = render(text, style);
    auto it = m_layers.find(&image);
    if (it == m_layers.end()) {
      it = m_layers
               .emplace(&image,
                        engine::TextLayers{
                            image.width, image.height, {{&image, engine::Color::white(), 0, 0}}})
               .first;
    }
    return it->second;
  }

 private:
  std::map<std::string, engine::Image, std::less<>> m_cache;
  std::map<const engine::Image*, engine::TextLayers> m_layers;
};

struct Battle {
  engine::RenderServices services{{}};
  engine::World world;
  CachedText text;
  engine::OffscreenVideo video;

  Battle() {
    services.join(world);
    world.set_service<engine::TextEngine>(&text);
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
    }
    services.render().attach(&video);
    services.render().run(world);  // uploads every texture once
  }
  ~Battle() { services.leave(); }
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
  Battle battle;
  for (auto _ : state) battle.services.render().run(battle.world);
  const engine::DrawList& list = battle.services.render().last_frame();
  state.counters["quads"] = static_cast<double>(list.size());
  state.counters["pixels"] = covered_pixels(list);
}
BENCHMARK(BM_DrawBattleFrame)->Unit(benchmark::kMillisecond);

void BM_BuildBattleList(benchmark::State& state) {
  Battle battle;
  for (auto _ : state) benchmark::DoNotOptimize(battle.services.render().draw_frame_now().size());
}
BENCHMARK(BM_BuildBattleList)->Unit(benchmark::kMicrosecond);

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
