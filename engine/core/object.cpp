#include "engine/core/object.hpp"

#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

Object::Object(World& world, std::uint64_t id, std::string name)
    : m_world(&world), m_id(id), m_name(std::move(name)) {}

Object::~Object() = default;

void Object::set_active(bool on) {
  if (m_active_self == on) return;
  m_active_self = on;
  m_world->propagate_active(*this, m_parent ? m_parent->m_active : true);
}

Object& Object::root() {
  Object* o = this;
  while (o->m_parent) o = o->m_parent;
  return *o;
}

Object* Object::child(std::string_view name) const {
  for (const auto& c : m_children) {
    if (c->m_name == name) return c.get();
  }
  return nullptr;
}

Object* Object::find_path(std::string_view path) {
  Object* o = this;
  while (!path.empty() && o) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    o = o->child(part);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return o;
}

bool Object::is_ancestor_of(const Object& other) const {
  for (const Object* o = other.m_parent; o; o = o->m_parent) {
    if (o == this) return true;
  }
  return false;
}

std::string Object::path() const {
  return m_parent ? m_parent->path() + "/" + m_name : m_name;
}

void Object::set_parent(Object* parent, bool keep_world) {
  if (parent == m_parent) return;
  if (parent && (parent == this || is_ancestor_of(*parent))) {
    log().error("cannot move \"" + path() + "\" under its own subtree");
    return;
  }
  if (m_persistent && parent) {
    m_persistent = false;
  }
  const Affine world_before = world_matrix();
  const float rotation_before = world_rotation();
  const Vec2 scale_before = world_scale();
  auto owned = m_world->detach(*this);
  m_world->adopt(std::move(owned), parent);
  forget_pose();
  if (keep_world) {
    const Affine parent_world = parent ? parent->world_matrix() : Affine{};
    const Vec3 p = parent_world.inverse().apply(world_before.apply({}));
    m_transform.position = p;
    const float parent_rotation = parent ? parent->world_rotation() : 0.0f;
    m_transform.rotation = rotation_before - parent_rotation;
    const Vec2 ps = parent ? parent->world_scale() : Vec2{1, 1};
    m_transform.scale.x = ps.x != 0 ? scale_before.x / ps.x : scale_before.x;
    m_transform.scale.y = ps.y != 0 ? scale_before.y / ps.y : scale_before.y;
  }
  m_world->propagate_active(*this, parent ? parent->m_active : true);
}

std::uint64_t Object::check_pose(std::uint64_t span) const {
  PoseCache& c = m_pose;
  const std::uint64_t parent = m_parent ? m_parent->pose_version(span) : 0;
  // Bit for bit: a value written again unchanged keeps the pose, and so does a
  // NaN that stays the same, as a fresh walk would make the same pose again. (The
  // y rotation is among the words; the rare turn of it only costs a new walk.)
  static_assert(sizeof(Transform) == sizeof c.local);
  typedef std::uint64_t Words __attribute__((vector_size(16)));
  Words now[2], kept[2];
  std::memcpy(now, &m_transform, sizeof now);
  std::memcpy(kept, c.local, sizeof kept);
  const Words differ = (now[0] ^ kept[0]) | (now[1] ^ kept[1]);
  if ((differ[0] | differ[1]) != 0 || parent != c.parent_version || c.version == 0) {
    ++c.version;
    c.parent_version = parent;
    std::memcpy(c.local, now, sizeof now);
  }
  c.span = span;
  return c.version;
}

const Object::WorldPose& Object::make_pose(std::uint64_t version) const {
  m_pose.made_for = version;
  return m_pose.pose = world_pose();
}

// The walks below make each value in the same order, so the matrix, rotation and
// scale of world_pose() are bit for bit those of world_matrix(), world_rotation()
// and world_scale().
Object::WorldPose Object::world_pose() const {
  const Transform& t = m_transform;
  WorldPose p{t.local_matrix(), t.rotation, {t.scale.x, t.scale.y}};
  for (const Object* o = m_parent; o; o = o->m_parent) {
    const Transform& ot = o->m_transform;
    p.matrix = ot.local_matrix() * p.matrix;
    p.rotation += ot.rotation;
    p.scale.x *= ot.scale.x;
    p.scale.y *= ot.scale.y;
  }
  return p;
}

Affine Object::world_matrix() const {
  Affine m = m_transform.local_matrix();
  for (const Object* o = m_parent; o; o = o->m_parent) m = o->m_transform.local_matrix() * m;
  return m;
}

Vec2 Object::world_scale() const {
  Vec2 s{m_transform.scale.x, m_transform.scale.y};
  for (const Object* o = m_parent; o; o = o->m_parent) {
    s.x *= o->m_transform.scale.x;
    s.y *= o->m_transform.scale.y;
  }
  return s;
}

float Object::world_rotation() const {
  float r = m_transform.rotation;
  for (const Object* o = m_parent; o; o = o->m_parent) r += o->m_transform.rotation;
  return r;
}

void Object::set_world_position(Vec3 p) {
  if (!m_parent) {
    m_transform.position = p;
    return;
  }
  m_transform.position = m_parent->world_matrix().inverse().apply(p);
}

Component& Object::add_component(const ComponentType& type) {
  Component& c = m_world->attach(*this, type);
  if (m_built) {
    // Attached at run time: the calls run at once (nested creation included).
    c.m_created = true;
    c.on_create();
    if (!c.m_dead && c.active()) m_world->on_component_shown(c);
  }
  return c;
}

Component* Object::get(const ComponentType& type) const {
  // The type it was attached as (the same as type(), without a virtual call).
  for (const auto& c : m_components) {
    if (c->m_type == &type && !c->m_dead) return c.get();
  }
  return nullptr;
}

}  // namespace engine
