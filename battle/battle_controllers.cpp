/*
 * Finds the object that carries a component of a given class name, and lets ControllerLink keep it
 * so that the tree walk is repeated only when needed.
 */
#include "battle/battle_controllers.hpp"

#include "engine/core/world.hpp"

namespace battle {

namespace {

engine::Object* search(engine::Object& o, std::string_view class_name) {
  for (const auto& c : o.components()) {
    // A destroyed component does not count, though its object can still match through another one.
    if (!c->destroyed() && c->type().name() == class_name) return &o;
  }
  for (const auto& child : o.children()) {
    if (engine::Object* found = search(*child, class_name)) return found;
  }
  return nullptr;
}

}  // namespace

engine::Object* find_controller(const engine::World& world, std::string_view class_name) {
  for (const auto* roots : {&world.persistent_roots(), &world.scene_roots()}) {
    for (const auto& root : *roots) {
      if (root->destroy_marked()) continue;
      if (engine::Object* found = search(*root, class_name)) return found;
    }
  }
  return nullptr;
}

engine::Object* ControllerLink::get(const engine::World& world) {
  if (engine::Object* o = m_object.get(); o && !o->destroy_marked()) return o;
  // A failed search stores null, so the next call searches again.
  m_object = find_controller(world, m_class);
  return m_object.get();
}

}  // namespace battle
