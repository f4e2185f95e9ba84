/*
 * Builds the world that the widget tests run in and stands in for fonts and sprite files with
 * sizes that can be worked out by hand. The constructor puts the draw registry and the text engine
 * into the world as services before it adds the first component, then the helpers hang widgets
 * below the root. A tap is queued as input and takes effect in the frame run right after it, where
 * touch logs write to the shared journal. Drawing is a separate step that rebuilds one shared list
 * from the widgets and then the overlay.
 */
#include "ui_fixture.hpp"

#include <algorithm>

#include "engine/ui/ui_query.hpp"
#include "engine/ui/ui_root.hpp"

namespace uitest {

using engine::Object;
using engine::Vec2;

namespace {

// Code points of the text as shown, line by line.
std::vector<int> line_lengths(std::string_view text, const engine::TextStyle& style) {
  const std::string plain =
      style.colour_codes ? engine::strip_colour_codes(text) : std::string(text);
  // Half the size in whole pixels, so size 25 gives 12. The floor of 1 keeps the division below
  // from dividing by zero at sizes 0 and 1.
  const int advance = std::max(1, style.size / 2);
  // A width of 100 at size 24 fits 100 / 12 = 8 characters. A width narrower than one character
  // still takes one per line, and no width means practically no wrapping.
  const int per_line = style.max_width > 0 ? std::max(1, style.max_width / advance) : 1 << 30;
  // Starting with one line makes empty text one line of length 0 and means the callers'
  // max_element has an element to point to.
  std::vector<int> lines{0};
  for (unsigned char c : plain) {
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    if (c == '\n') {
      lines.push_back(0);
      continue;
    }
    // Wraps only when a further character arrives, so text that exactly fills a line does not gain
    // an empty one after it.
    if (lines.back() == per_line) lines.push_back(0);
    ++lines.back();
  }
  return lines;
}

}  // namespace

engine::TextMetrics CountingText::measure(std::string_view text, const engine::TextStyle& style) {
  ++measures;
  const auto lines = line_lengths(text, style);
  const int longest = *std::max_element(lines.begin(), lines.end());
  const int n = static_cast<int>(lines.size());
  // For "ab\ncde" at size 24 with spacing 4 this is 3 * 12 = 36 wide and 2 * 24 + 4 = 52 high, in
  // 2 lines.
  return {longest * (style.size / 2), n * style.size + (n - 1) * style.spacing_y, n};
}

const engine::Image& CountingText::render(std::string_view text, const engine::TextStyle& style) {
  ++renders;
  rendered.emplace_back(text);
  std::string key(text);
  key += '|';
  key += std::to_string(style.size);
  key += '|';
  key += std::to_string(style.max_width);
  engine::Image& image = m_images[key];
  // Indexing the map creates a blank image for a new key, and id 0 marks it as not filled yet.
  // Later calls with the same key return the same image and id, though they still count as
  // renders.
  if (image.id == 0) {
    const auto lines = line_lengths(text, style);
    const int n = static_cast<int>(lines.size());
    image.width = *std::max_element(lines.begin(), lines.end()) * (style.size / 2);
    image.height = n * style.size;
    image.rgba.assign(static_cast<std::size_t>(image.width * image.height * 4), 255);
    image.id = engine::Image::next_id();
  }
  return image;
}

const engine::TextLayers& CountingText::render_layers(std::string_view text,
                                                      const engine::TextStyle& style) {
  const engine::Image& image = render(text, style);
  // The image's address can serve as the key because map entries keep their place when others are
  // added.
  engine::TextLayers& layers = m_layers[&image];
  layers = {image.width, image.height, {{&image, engine::Color::white(), 0, 0}}};
  return layers;
}

const engine::Image& FakeDrawContext::sprite(std::string_view name) {
  auto it = m_sprites.find(name);
  if (it == m_sprites.end()) {
    engine::Image image;
    image.width = 16;
    image.height = 8;
    image.rgba.assign(16 * 8 * 4, 200);
    image.id = engine::Image::next_id();
    it = m_sprites.emplace(std::string(name), std::move(image)).first;
  }
  return it->second;
}

void TouchLog::on_touch(const engine::TouchEvent& e) {
  if (journal) {
    std::string line = object().name();
    line += ':';
    line += kind_name(e.kind);
    journal->push_back(line);
  }
  // Runs after the entry is written, so the journal keeps its order even when the hook changes the
  // world.
  if (hook) hook(e);
}

const char* kind_name(engine::TouchKind kind) {
  switch (kind) {
    case engine::TouchKind::Click:
      return "click";
    case engine::TouchKind::Enter:
      return "enter";
    case engine::TouchKind::Leave:
      return "leave";
    case engine::TouchKind::Press:
      return "press";
    case engine::TouchKind::Release:
      return "release";
    case engine::TouchKind::DoubleClick:
      return "double";
  }
  return "?";
}

UiTest::UiTest() : root(world.create_object("UI")) {
  world.set_service<engine::DrawRegistry>(&drawables);
  world.set_service<engine::TextEngine>(&text);
  root.add_component<engine::UIRoot>();
}

engine::SpriteWidget& UiTest::sprite(const std::string& name, Vec2 centred, Vec2 size, int depth,
                                     Object* parent) {
  Object& o = world.create_object(name, parent ? parent : &root);
  o.transform().position = {centred.x, centred.y, 0};
  auto& s = o.add_component<engine::SpriteWidget>();
  s.set_size(size.x, size.y);
  s.set_depth(depth);
  s.set_sprite(name);
  return s;
}

engine::TouchArea& UiTest::button(const std::string& name, Vec2 centred, Vec2 size, int depth,
                                  Object* parent) {
  Object& o = sprite(name, centred, size, depth, parent).object();
  auto& area = o.add_component<engine::TouchArea>();
  o.add_component<TouchLog>().journal = &journal;
  return area;
}

Object& UiTest::group(const std::string& name, Object* parent) {
  return world.create_object(name, parent ? parent : &root);
}

void UiTest::tap(Vec2 canvas) {
  world.input().queue_tap(canvas);
  frame();
}

void UiTest::tap(const Object& object) {
  // A failed ASSERT leaves only this helper, before a tap is queued or a frame is run.
  const auto at = engine::tap_point(object);
  ASSERT_TRUE(at) << object.path() << " has no tap point";
  tap(*at);
}

const engine::DrawList& UiTest::draw() {
  // The list belongs to the context and is refilled by each draw(), so a reference to its quads
  // holds only until the next call.
  engine::DrawList& list = context.list();
  list.clear();
  drawables.draw_all(context);
  ui.overlay().draw(context);
  list.sort();
  return list;
}

}  // namespace uitest
