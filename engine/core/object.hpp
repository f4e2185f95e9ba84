#pragma once
// Scene objects: a name, a tag, an active flag, a transform, components and
// children. Parents own their children; the world owns the roots.
//
// Invariants:
// - ids increase monotonically in creation order across the whole world and
//   order every per-object dispatch (frame calls, trigger events);
// - active() is true when the object and every ancestor are active_self();
// - showing and hiding are synchronous: the shown and hidden calls run before
//   set_active returns, top-down, and hiding stops every routine in the subtree;
// - an object marked for destruction stays fully usable (it still receives
//   messages) until the destroy flush at the end of the frame, when its handles
//   and those of its subtree become dead.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class World;

class Object final : public Tracked {
 public:
  ~Object() override;

  std::uint64_t id() const { return m_id; }
  World& world() const { return *m_world; }

  const std::string& name() const { return m_name; }
  void set_name(std::string name) { m_name = std::move(name); }
  // One tag per object; empty means untagged.
  const std::string& tag() const { return m_tag; }
  void set_tag(std::string tag) { m_tag = std::move(tag); }
  bool has_tag(std::string_view tag) const { return m_tag == tag; }

  bool active_self() const { return m_active_self; }
  bool active() const { return m_active; }
  void set_active(bool on);

  bool persistent() const { return m_persistent; }
  bool destroy_marked() const { return m_destroy_marked; }

  // Hierarchy.
  Object* parent() const { return m_parent; }
  Object& root();
  const std::vector<std::unique_ptr<Object>>& children() const { return m_children; }
  Object* child(std::string_view name) const;
  // "A/B/C" below this object; empty path is this object.
  Object* find_path(std::string_view path);
  // Moves this object under `parent` (nullptr: a root of the current scene).
  // keep_world keeps its place on screen; otherwise its local values are kept.
  void set_parent(Object* parent, bool keep_world);
  bool is_ancestor_of(const Object& other) const;
  std::string path() const;

  // Transform.
  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }
  // The world pose: the matrix (the local matrices multiplied from this object up
  // to its root), the rotation (the local rotations summed from this object up)
  // and the scale of the hierarchy (the product of the local scales; shear is
  // ignored), from a walk up the hierarchy.
  struct WorldPose {
    Affine matrix;
    float rotation = 0;
    Vec2 scale{1, 1};
  };
  WorldPose world_pose() const;
  Affine world_matrix() const;
  Vec3 world_position() const { return world_matrix().apply({}); }
  void set_world_position(Vec3 p);
  Vec2 world_scale() const;
  float world_rotation() const;

  // The same pose, kept between calls for those that look at many objects at
  // once while no transform changes (the trigger pass's look at every collider):
  // `span` names such a stretch of time, and under it each object is checked only
  // once, its parents' checks shared by their children. The pose is made again
  // only when the position, rotation or scale of the object or of an ancestor
  // changed, bit for bit, or a parent did, so the values are always those of a
  // fresh walk. Spans are numbers above 0, each used for one stretch only; they
  // start past pose_span_after() of every object.
  //
  // A version that stays the same from one span to the next exactly while the
  // pose stays the same.
  std::uint64_t pose_version(std::uint64_t span) const {
    return m_pose.span == span ? m_pose.version : check_pose(span);
  }
  const WorldPose& world_pose(std::uint64_t span) const {
    const std::uint64_t version = pose_version(span);
    return m_pose.made_for == version ? m_pose.pose : make_pose(version);
  }
  // The highest span this object was checked under, so that whoever hands out
  // spans can start past every one in use.
  std::uint64_t pose_span_after() const { return m_pose.span; }

  // Components.
  Component& add_component(const ComponentType& type);
  template <class T>
  T& add_component() {
    return static_cast<T&>(add_component(T::static_type()));
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
  Component* get(const ComponentType& type) const;
  template <class T>
  T* get() const {
    return static_cast<T*>(get(T::static_type()));
  }
  // This object and its subtree, depth first, in child order.
  template <class T>
  std::vector<T*> get_in_subtree(bool include_hidden = true) const {
    std::vector<T*> out;
    collect(T::static_type(), include_hidden, [&](Component* c) { out.push_back(static_cast<T*>(c)); });
    return out;
  }

 private:
  friend class World;
  friend class Component;
  Object(World& world, std::uint64_t id, std::string name);

  template <class F>
  void collect(const ComponentType& type, bool include_hidden, F&& fn) const {
    if (!include_hidden && !m_active) return;
    for (const auto& c : m_components) {
      if (&c->type() == &type) fn(c.get());
    }
    for (const auto& ch : m_children) ch->collect(type, include_hidden, fn);
  }

  // What the world pose was last checked against and made from.
  struct PoseCache {
    std::uint64_t local[4] = {};  // the transform's bits
    std::uint64_t version = 0;                 // 0: never checked
    std::uint64_t parent_version = 0;          // the parent's then; 0 for a root
    std::uint64_t span = 0;                    // checked under it last
    std::uint64_t made_for = 0;                // the version `pose` is of; 0: none
    WorldPose pose;
  };
  // A new parent: the next check starts afresh.
  void forget_pose() { m_pose.parent_version = ~std::uint64_t{0}; }
  std::uint64_t check_pose(std::uint64_t span) const;
  const WorldPose& make_pose(std::uint64_t version) const;

  World* m_world;
  std::uint64_t m_id;
  std::string m_name;
  std::string m_tag;
  Object* m_parent = nullptr;
  std::vector<std::unique_ptr<Object>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
  Transform m_transform;
  bool m_active_self = true;
  bool m_active = false;
  bool m_persistent = false;
  bool m_destroy_marked = false;
  bool m_dead = false;       // handles killed; waiting for the flush to free it
  bool m_built = false;      // creation calls have run (spawns run them after wiring)
  mutable PoseCache m_pose;
};

}  // namespace engine
