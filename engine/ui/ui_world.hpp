#pragma once
// The UI of a world: the retained widget layer, its input and the overlay.
//
// What the folder holds:
//   ui_root       the UI's frame (canvas pixels, centred, y up; 2 world units tall)
//   widget        the base of drawn widgets: size, pivot, depth, colour, alpha
//   label, sprite_widget, texture_widget, progress_bar   the drawn widgets
//   panel         alpha, depth base and clipping for a group of widgets
//   grid, scroll_view   layout and dragging of children
//   touch_area    the touch area of a button and its listener interface
//   ui_input      pointer dispatch to the overlay and the touch areas
//   tween         position, scale, alpha and colour tweens
//   overlay       the immediate-mode overlay
//   ui_query      where to tap an object, and what a widget shows, for tests
//   ui_settings   colours, pairs and named choices as scene-file settings
//
// UiWorld wires them into one World, the way TriggerWorld does for triggers:
// constructed on a world, it adds its UiInputSystem to the input phase and its
// TweenSystem to the animation phase, and becomes the world's UiWorld,
// UiInputSystem, TweenSystem and Overlay services. The destructor leaves the world
// again; touch areas and tweens still alive then drop out silently. Touch areas
// and tweens join it when they are shown; those shown before it was created join
// at its creation (tweens without restarting).
//
// Drawing is not wired here. Widgets register with the world's DrawRegistry while
// shown; the overlay is drawn by whoever draws the frame, after the registry
// (Overlay::draw on the same DrawContext).

#include "engine/core/world.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/ui/tween.hpp"
#include "engine/ui/ui_input.hpp"

namespace engine {

class ComponentFactory;

class UiWorld final {
 public:
  // Throws std::logic_error when the world already has a UiWorld.
  explicit UiWorld(World& world);
  ~UiWorld();
  UiWorld(const UiWorld&) = delete;
  UiWorld& operator=(const UiWorld&) = delete;

  World& world() const { return m_world; }
  UiInputSystem& input() { return m_input; }
  TweenSystem& tweens() { return m_tweens; }
  Overlay& overlay() { return m_overlay; }

 private:
  World& m_world;
  UiInputSystem m_input;
  TweenSystem m_tweens;
  Overlay m_overlay;
};

// Adds every UI component type to the factory, for scene and template files.
void register_ui_components(ComponentFactory& factory);

}  // namespace engine
