#pragma once
// A bare world with the drawing services joined, for render tests that need no
// data files, and a tiny text engine that records what it is asked to render.

#include <filesystem>
#include <string>

#include "engine/core/world.hpp"
#include "engine/render/render_services.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/text_engine.hpp"

namespace render_test {

struct Stage {
  explicit Stage(std::filesystem::path art = {}) : services(std::move(art)) {
    services.join(world);
  }
  ~Stage() { services.leave(); }
  engine::World& operator*() { return world; }

  engine::RenderServices services;
  engine::World world;
};

// Every text renders as a solid image of (characters x size / 2) by size pixels.
class FakeText final : public engine::TextEngine {
 public:
  engine::TextMetrics measure(std::string_view text, const engine::TextStyle& style) override {
    return {static_cast<int>(text.size()) * style.size / 2, style.size, 1};
  }
  const engine::Image& render(std::string_view text, const engine::TextStyle& style) override {
    last_text = std::string(text);
    last_style = style;
    ++renders;
    image.width = static_cast<int>(text.size()) * style.size / 2;
    image.height = style.size;
    image.rgba.assign(static_cast<std::size_t>(image.width * image.height) * 4, 255);
    image.id = engine::Image::next_id();
    return image;
  }
  // render()'s image as the one layer.
  const engine::TextLayers& render_layers(std::string_view text,
                                          const engine::TextStyle& style) override {
    render(text, style);
    layers = {image.width, image.height, {{&image, engine::Color::white(), 0, 0}}};
    return layers;
  }
  void end_frame() override { ++frames_ended; }

  engine::Image image;
  engine::TextLayers layers;
  std::string last_text;
  engine::TextStyle last_style;
  int renders = 0;
  int frames_ended = 0;
};

}  // namespace render_test
