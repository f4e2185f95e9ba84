// UI costs: a frame that changes the text of 200 labels (layout, then drawing
// through the SDL_ttf engine, or the fixed engine where fontconfig finds no font;
// the label says which), and one frame of pointer dispatch over 1,000 buttons.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/text_service.hpp"
#include "engine/render/ttf_text_engine.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "engine/ui/touch_area.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_world.hpp"

namespace {

using engine::Object;

class BenchContext final : public engine::DrawContext {
 public:
  explicit BenchContext(engine::TextEngine& text) : m_text(text) {}
  engine::DrawList& list() override { return m_list; }
  const engine::Image& sprite(std::string_view) override { return m_sprite; }
  engine::TextEngine& text() override { return m_text; }
  engine::Vec2 world_to_canvas(engine::Vec3 p) const override { return {p.x, p.y}; }
  float canvas_pixels_per_unit() const override { return 100; }

 private:
  engine::DrawList m_list;
  engine::TextEngine& m_text;
  engine::Image m_sprite{4, 4, std::vector<std::uint8_t>(64, 255), engine::Image::next_id()};
};

// A listener that only counts, as a button component would before sending.
class Counter final : public engine::Component, public engine::TouchListener {
  BRIM_COMPONENT(Counter)
 public:
  void on_touch(const engine::TouchEvent&) override { ++heard; }
  long heard = 0;
};

// The money and level texts of a busy screen.
std::string number_text(long n) {
  std::string s = "Gold [ffcc00]";
  s += std::to_string(n * 7919 % 100000000);
  s += "[-]";
  return s;
}

struct LabelBoard {
  std::unique_ptr<engine::TextEngine> text = engine::make_text_engine(engine::find_fonts());
  engine::DrawRegistry drawables;
  BenchContext context{*text};
  engine::World world;
  engine::UiWorld ui{world};
  std::vector<engine::Label*> labels;
  long next = 1;

  LabelBoard() {
    world.set_service<engine::DrawRegistry>(&drawables);
    world.set_service<engine::TextEngine>(text.get());
    Object& root = world.create_object("UI");
    root.add_component<engine::UIRoot>();
    for (int i = 0; i < 200; ++i) {
      Object& o = world.create_object("label", &root);
      o.transform().position = {static_cast<float>(i % 4) * 170 - 255,
                                static_cast<float>(i / 4) * 25 - 620, 0};
      auto& label = o.add_component<engine::Label>();
      label.set_size(170, 24);
      label.set_font_size(20);
      labels.push_back(&label);
    }
  }
  void change_texts() {
    for (engine::Label* l : labels) l->set_text(number_text(next++));
  }
  void draw() {
    context.list().clear();
    drawables.draw_all(context);
    context.list().sort();
    text->end_frame();
  }
  const char* engine_name() const {
    return dynamic_cast<engine::TtfTextEngine*>(text.get()) ? "ttf" : "fixed";
  }
};

// What a frame costs when 200 labels get new texts and are drawn.
void BM_LabelsNewTextsDrawn(benchmark::State& state) {
  LabelBoard board;
  board.draw();
  for (auto _ : state) {
    board.change_texts();
    board.draw();
  }
  state.SetLabel(board.engine_name());
  state.counters["labels"] = 200;
}

// The same without drawing: set_text and the layout (measuring) only.
void BM_LabelsNewTextsLaidOut(benchmark::State& state) {
  LabelBoard board;
  for (auto _ : state) {
    board.change_texts();
    for (engine::Label* l : board.labels) benchmark::DoNotOptimize(l->metrics());
  }
  state.SetLabel(board.engine_name());
}

// 200 labels set to the texts they already have, then drawn from the cache.
void BM_LabelsSameTextsDrawn(benchmark::State& state) {
  LabelBoard board;
  board.change_texts();
  board.draw();
  std::vector<std::string> texts;
  for (engine::Label* l : board.labels) texts.push_back(l->text());
  for (auto _ : state) {
    for (std::size_t i = 0; i < texts.size(); ++i) board.labels[i]->set_text(texts[i]);
    board.draw();
  }
  state.SetLabel(board.engine_name());
}

// Ten full-screen panels at rising depths, 100 buttons each in a 10 x 10 grid:
// every point of the canvas is under ten touch areas.
struct ButtonBoard {
  engine::World world;
  engine::UiWorld ui{world};
  std::vector<engine::Vec2> points;

  ButtonBoard() {
    Object& root = world.create_object("UI");
    root.add_component<engine::UIRoot>();
    for (int p = 0; p < 10; ++p) {
      Object& panel = world.create_object("panel", &root);
      panel.add_component<engine::Panel>().set_depth(p * 10);
      for (int i = 0; i < 100; ++i) {
        Object& b = world.create_object("button", &panel);
        b.transform().position = {static_cast<float>(i % 10) * 72 - 324 + static_cast<float>(p),
                                  static_cast<float>(i / 10) * 128 - 576, 0};
        auto& sprite = b.add_component<engine::SpriteWidget>();
        sprite.set_size(70, 120);
        sprite.set_depth(i % 3);
        b.add_component<engine::TouchArea>();
        b.add_component<Counter>();
      }
    }
    engine::Random& rng = world.cosmetic_random();
    for (int i = 0; i < 64; ++i)
      points.push_back({rng.range_float(0, 720), rng.range_float(0, 1280)});
  }
};

// One frame with four taps and two moves, as a busy frame of play has.
void BM_UiDispatchFourTaps1000Buttons(benchmark::State& state) {
  ButtonBoard board;
  std::size_t k = 0;
  for (auto _ : state) {
    for (int t = 0; t < 4; ++t)
      board.world.input().queue_tap(board.points[k++ % board.points.size()]);
    for (int m = 0; m < 2; ++m) {
      board.world.input().queue_pointer(engine::PointerEvent::Kind::Move,
                                        board.points[k++ % board.points.size()]);
    }
    board.world.input().begin_frame();
    board.ui.input().run(board.world);
  }
  state.counters["areas"] = static_cast<double>(board.ui.input().live_areas());
}

// A frame without pointer events: only the hover test at the last position.
void BM_UiDispatchIdle1000Buttons(benchmark::State& state) {
  ButtonBoard board;
  board.world.input().queue_pointer(engine::PointerEvent::Kind::Move, {360, 640});
  board.world.input().begin_frame();
  board.ui.input().run(board.world);
  for (auto _ : state) {
    board.world.input().begin_frame();
    board.ui.input().run(board.world);
  }
}

}  // namespace

BENCHMARK(BM_LabelsNewTextsDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelsNewTextsLaidOut)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelsSameTextsDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiDispatchFourTaps1000Buttons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiDispatchIdle1000Buttons)->Unit(benchmark::kMicrosecond);
