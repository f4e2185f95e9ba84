#pragma once
// What animators and tweens change on whatever shows an object: its sprite, its
// colour and its alpha. Sprite renderers, UI sprites, labels and textures
// implement it; an animator or tween applies a change to every Visual component
// of its object.

#include <string>
#include <string_view>

#include "engine/render/color.hpp"

namespace engine {

class Visual {
 public:
  virtual ~Visual() = default;
  virtual Color visual_color() const = 0;
  virtual void set_visual_color(Color color) = 0;  // alpha included
  virtual void set_visual_alpha(float alpha) = 0;
  // Objects that show no sprite ignore it.
  virtual void set_visual_sprite(std::string_view name) { (void)name; }
};

}  // namespace engine
