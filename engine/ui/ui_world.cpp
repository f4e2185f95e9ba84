/*
 * Ties the input system, the tween system and the overlay to a World for as long as the UiWorld
 * lives. The constructor publishes them as services, adds the two systems to their frame phases
 * and then walks the object trees for touch areas and tweens already showing; the destructor takes
 * the registrations back.
 */
#include "engine/ui/ui_world.hpp"

#include <stdexcept>

#include "engine/core/factory.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/grid.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "engine/ui/texture_widget.hpp"
#include "engine/ui/touch_area.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {

UiWorld::UiWorld(World& world) : m_world(world), m_input(world), m_overlay(world) {
  // Tested before the first registration below, so a throw leaves the existing UiWorld's services
  // and systems in place.
  if (world.service<UiWorld>()) throw std::logic_error("this world already has a UiWorld");
  world.set_service<UiWorld>(this);
  world.set_service<UiInputSystem>(&m_input);
  world.set_service<TweenSystem>(&m_tweens);
  world.set_service<Overlay>(&m_overlay);
  world.add_system(FramePhase::Input, m_input);
  world.add_system(FramePhase::Animation, m_tweens);
  // Take in what is shown already, as showing it now would have.
  auto take_in = [&](auto&& self, Object& o) -> void {
    // Returning here leaves out the whole subtree, not just this object's components.
    if (!o.active()) return;
    for (const auto& c : o.components()) {
      if (!c->alive() || !c->active()) continue;
      if (auto* area = dynamic_cast<TouchArea*>(c.get())) m_input.add(*area);
      if (auto* tween = dynamic_cast<Tween*>(c.get())) m_tweens.add(*tween);
    }
    for (const auto& child : o.children()) self(self, *child);
  };
  for (const auto* roots : {&world.persistent_roots(), &world.scene_roots()}) {
    for (const auto& r : *roots) take_in(take_in, *r);
  }
}

UiWorld::~UiWorld() {
  // The world holds pointers to members of this object, so both systems and the services must be
  // withdrawn here, before the members are destroyed after this body.
  m_world.remove_system(m_input);
  m_world.remove_system(m_tweens);
  m_world.set_service<Overlay>(nullptr);
  m_world.set_service<TweenSystem>(nullptr);
  m_world.set_service<UiInputSystem>(nullptr);
  m_world.set_service<UiWorld>(nullptr);
}

void register_ui_components(ComponentFactory& factory) {
  factory.add<UIRoot>();
  factory.add<Panel>();
  factory.add<Label>();
  factory.add<SpriteWidget>();
  factory.add<TextureWidget>();
  factory.add<ProgressBar>();
  factory.add<TouchArea>();
  factory.add<Grid>();
  factory.add<ScrollView>();
  factory.add<TweenPosition>();
  factory.add<TweenScale>();
  factory.add<TweenAlpha>();
  factory.add<TweenColor>();
}

}  // namespace engine
