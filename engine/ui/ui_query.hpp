#pragma once
// Questions tests and the harness ask about the UI by object: where to tap it and
// what its widget shows.
//
// A tap by path must go through real hit-testing: the harness queues a tap at
// tap_point(object) and the UiInputSystem decides who takes it, so a popup covering
// the button, or the button's own disabled touch area, keeps the tap from it.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/render/color.hpp"

namespace engine {

class World;

// The canvas point at the centre of the object's TouchArea box, else of its
// widget's rectangle; nothing when it belongs to no UIRoot or has neither.
std::optional<Vec2> tap_point(const Object& object);

// What the first widget on an object shows now.
struct WidgetState {
  bool shown = false;          // widget enabled, object active in the hierarchy
  bool visible = false;        // shown, below a UIRoot, with a final alpha above 0
  std::string text;            // a Label's text as set, colour codes included
  std::string plain_text;      // the same without colour codes
  std::string sprite;          // sprite, texture or fill sprite name
  Color color;                 // the widget's own colour, its alpha included
  float alpha = 0;             // the final alpha: own times inherited
  std::optional<float> value;  // a ProgressBar's value
  bool touchable = false;      // the object has a live TouchArea
};

// Nothing when the object has no widget.
std::optional<WidgetState> widget_state(const Object& object);
// Nothing when there is no object at `path` (World::find_path) or it has no widget.
std::optional<WidgetState> widget_state(const World& world, std::string_view path);

}  // namespace engine
