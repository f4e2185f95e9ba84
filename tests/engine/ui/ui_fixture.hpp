#pragma once
// A world with a UI for widget tests: a UiWorld, a DrawRegistry, a counting text
// engine and a draw context over them, a UI root, and helpers that build widgets
// and tap them.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/drawable.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "engine/ui/touch_area.hpp"
#include "engine/ui/ui_world.hpp"

namespace uitest {

using Journal = std::vector<std::string>;

// Every character (colour codes left out) is size / 2 wide, every line size high;
// wrapping breaks at whole characters. Counts its calls.
class CountingText final : public engine::TextEngine {
 public:
  engine::TextMetrics measure(std::string_view text, const engine::TextStyle& style) override;
  const engine::Image& render(std::string_view text, const engine::TextStyle& style) override;
  // render()'s image as the one layer; counts as a render.
  const engine::TextLayers& render_layers(std::string_view text,
                                          const engine::TextStyle& style) override;

  int measures = 0;
  int renders = 0;
  std::vector<std::string> rendered;  // texts, in render order

 private:
  std::map<std::string, engine::Image> m_images;
  std::map<const engine::Image*, engine::TextLayers> m_layers;
};

class FakeDrawContext final : public engine::DrawContext {
 public:
  explicit FakeDrawContext(engine::TextEngine& text) : m_text(text) {}
  engine::DrawList& list() override { return m_list; }
  // 16 x 8 pixels for every name.
  const engine::Image& sprite(std::string_view name) override;
  engine::TextEngine& text() override { return m_text; }
  engine::Vec2 world_to_canvas(engine::Vec3 p) const override { return {p.x, p.y}; }
  float canvas_pixels_per_unit() const override { return 100; }

 private:
  engine::DrawList m_list;
  engine::TextEngine& m_text;
  std::map<std::string, engine::Image, std::less<>> m_sprites;
};

// Writes "object:kind" for each touch event it hears; runs `hook` after.
class TouchLog final : public engine::Component, public engine::TouchListener {
  BRIM_COMPONENT(TouchLog)
 public:
  void on_touch(const engine::TouchEvent& e) override;
  Journal* journal = nullptr;
  std::function<void(const engine::TouchEvent&)> hook;
};

// Writes "frame" at each per-frame call.
class FrameLog final : public engine::Component {
  BRIM_COMPONENT(FrameLog)
 public:
  void on_frame() override {
    if (journal) journal->push_back("frame");
  }
  Journal* journal = nullptr;
};

const char* kind_name(engine::TouchKind kind);

class UiTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 64;

  UiTest();

  // A SpriteWidget of that size at `centred` (canvas pixels from the centre, y up).
  engine::SpriteWidget& sprite(const std::string& name, engine::Vec2 centred, engine::Vec2 size,
                               int depth = 0, engine::Object* parent = nullptr);
  // A sprite with a TouchArea and a TouchLog writing to `journal`.
  engine::TouchArea& button(const std::string& name, engine::Vec2 centred, engine::Vec2 size,
                            int depth = 0, engine::Object* parent = nullptr);
  engine::Object& group(const std::string& name, engine::Object* parent = nullptr);

  void frame() { world.frame(kStep); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A tap (down and up) on the canvas, run in one frame.
  void tap(engine::Vec2 canvas);
  void tap(const engine::Object& object);
  void move(engine::Vec2 canvas) {
    world.input().queue_pointer(engine::PointerEvent::Kind::Move, canvas);
  }
  // The sorted draw list of everything shown, overlay included.
  const engine::DrawList& draw();

  // Drawing services outlive the world: components leave them while it goes.
  CountingText text;
  engine::DrawRegistry drawables;
  FakeDrawContext context{text};
  engine::World world;
  engine::UiWorld ui{world};
  engine::Object& root;
  Journal journal;
};

}  // namespace uitest
