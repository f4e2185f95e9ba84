// Collider and Body2D: their settings, and joining and leaving the TriggerWorld
// of their world as they are shown, hidden and destroyed.

#include "engine/core/triggers.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace engine {

namespace {

// NaN would fail the comparison by itself; isfinite is there to turn away positive infinity as
// well.
bool finite_at_least(float v, float floor) {
  return std::isfinite(v) && v >= floor;
}

// Reads a [x, y] setting. False (value untouched) when the list is not two finite
// numbers, or, with `non_negative`, has a negative one.
bool read_pair(const std::vector<float>& list, bool non_negative, Vec2& value) {
  if (list.size() != 2) return false;
  for (float v : list) {
    if (!std::isfinite(v) || (non_negative && v < 0)) return false;
  }
  // Written only once both numbers have passed, so callers can hand in the member itself and keep
  // its old value when the list is bad.
  value = {list[0], list[1]};
  return true;
}

void complain(const Component& c, const std::string& problem) {
  log().error(c.type().name() + " on \"" + c.object().path() + "\": " + problem);
}

}  // namespace

// ---- Collider ----------------------------------------------------------------

Collider::~Collider() {
  // Normally gone already (hidden or destroyed calls); this covers teardown paths
  // that skip them, so the pass never keeps a dangling collider.
  if (m_registry) m_registry->remove(*this);
}

// Each field goes through a local seeded with the current value and reaches the member only if it
// is valid. A bad shape, radius, size or offset keeps the old value but raises its problem flag,
// which holds the collider out of the TriggerWorld until a good value clears it.
void Collider::settings(Settings& s) {
  std::string shape = m_shape == ColliderShape::Box ? "box" : "circle";
  s.field("shape", shape);
  if (shape == "circle" || shape == "box") {
    m_shape = shape == "box" ? ColliderShape::Box : ColliderShape::Circle;
    set_problem(BadShape, false);
  } else {
    complain(*this, "\"shape\" must be \"circle\" or \"box\", not \"" + shape + "\"");
    set_problem(BadShape, true);
  }

  float radius = m_radius;
  s.field("radius", radius);
  if (finite_at_least(radius, 0)) {
    m_radius = radius;
    set_problem(BadRadius, false);
  } else {
    complain(*this, "\"radius\" must be a number >= 0");
    set_problem(BadRadius, true);
  }

  std::vector<float> size{m_size.x, m_size.y};
  s.field("size", size);
  const bool size_ok = read_pair(size, true, m_size);
  if (!size_ok) complain(*this, "\"size\" must be [width, height], both >= 0");
  set_problem(BadSize, !size_ok);

  std::vector<float> offset{m_offset.x, m_offset.y};
  s.field("offset", offset);
  const bool offset_ok = read_pair(offset, false, m_offset);
  if (!offset_ok) complain(*this, "\"offset\" must be [x, y]");
  set_problem(BadOffset, !offset_ok);

  std::string layer = m_layer;
  s.field("layer", layer);
  std::vector<std::string> meets = m_meets;
  s.field("meets", meets);
  // These setters make a live collider leave and rejoin the TriggerWorld, so they run only when
  // the value differs.
  if (layer != m_layer) set_layer(std::move(layer));
  if (meets != m_meets) set_meets(std::move(meets));
  // Goes up on each settings pass, whether or not a shape field changed.
  ++m_generation;
}

void Collider::on_create() { refresh_registration(); }

void Collider::on_shown() {
  refresh_registration();
}
void Collider::on_hidden() {
  refresh_registration();
}

// A destroyed object is inactive for good, so this leaves the pass.
void Collider::on_destroyed() { refresh_registration(); }

// Unlike a bad radius in settings(), a refused call changes nothing: shape, radius and problem
// flags stay as they were, and a live collider stays live.
void Collider::set_circle(float radius) {
  if (!finite_at_least(radius, 0)) {
    complain(*this, "a circle radius must be a number >= 0");
    return;
  }
  m_shape = ColliderShape::Circle;
  m_radius = radius;
  ++m_generation;
  // Clearing the last flag can add the collider to the TriggerWorld at once, so the new shape and
  // radius are stored before this.
  set_problem(BadShape, false);
  set_problem(BadRadius, false);
}

void Collider::set_box(Vec2 size) {
  if (!finite_at_least(size.x, 0) || !finite_at_least(size.y, 0)) {
    complain(*this, "a box size must be two numbers >= 0");
    return;
  }
  m_shape = ColliderShape::Box;
  m_size = size;
  ++m_generation;
  set_problem(BadShape, false);
  set_problem(BadSize, false);
}

void Collider::set_offset(Vec2 offset) {
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
    complain(*this, "an offset must be two finite numbers");
    return;
  }
  m_offset = offset;
  ++m_generation;
  set_problem(BadOffset, false);
}

// A refused name keeps the old m_layer but raises BadLayer, which takes the collider out of the
// TriggerWorld. "*" is refused because it has its own meaning in a "meets" list.
void Collider::set_layer(std::string layer) {
  if (layer.empty() || layer == "*") {
    complain(*this, "a layer must be a name other than \"*\", not \"" + layer + "\"");
    set_problem(BadLayer, true);
    return;
  }
  m_layer = std::move(layer);
  set_problem(BadLayer, false);
  rejoin();
}

// One empty name refuses the whole list and leaves m_meets as it was. An empty list passes.
void Collider::set_meets(std::vector<std::string> layers) {
  for (const std::string& name : layers) {
    if (name.empty()) {
      complain(*this, "\"meets\" must list layer names or \"*\", and an empty name is neither");
      set_problem(BadMeets, true);
      return;
    }
  }
  m_meets = std::move(layers);
  set_problem(BadMeets, false);
  rejoin();
}

// Called after a layer or "meets" change to register the collider afresh under its new values. One
// that is not live needs nothing, since it will be added with the current values later.
void Collider::rejoin() {
  if (!live()) return;
  // Held in a reference before the removal, so that the add goes to the same TriggerWorld whatever
  // remove does to m_registry.
  TriggerWorld& triggers = *m_registry;
  triggers.remove(*this);
  triggers.add(*this);
}

const std::string& Collider::tag() const {
  return object().tag();
}

// Collider::world_shape is in trigger_world.cpp.

void Collider::set_problem(Problem p, bool on) {
  // Each problem has its own bit, so clearing one leaves the others: with BadRadius and BadSize
  // both set, a good radius still leaves m_problems non-zero and the collider out.
  m_problems = static_cast<std::uint8_t>(on ? (m_problems | p) : (m_problems & ~p));
  refresh_registration();
}

// Brings registration in line with the current state and does nothing when they already agree, so
// hooks and set_problem can call it freely. Before creation it adds nothing; on_create does that
// once created() holds.
void Collider::refresh_registration() {
  const bool want = created() && m_problems == 0 && active();
  if (want == live()) return;
  if (!want) {
    // Leaves through m_registry, the TriggerWorld it joined, without looking the service up again.
    m_registry->remove(*this);
  } else if (TriggerWorld* triggers = world().service<TriggerWorld>()) {
    triggers->add(*this);  // an error line when it is refused
  }
}

// ---- Body2D ------------------------------------------------------------------

Body2D::~Body2D() {
  if (m_registry) m_registry->remove(*this);
}

void Body2D::settings(Settings& s) {
  float mass = m_mass;
  s.field("mass", mass);
  // Zero is refused here, though drag allows it, because add_impulse divides by the mass.
  if (std::isfinite(mass) && mass > 0) {
    m_mass = mass;
    set_problem(BadMass, false);
  } else {
    complain(*this, "\"mass\" must be a number > 0");
    set_problem(BadMass, true);
  }

  float gravity_scale = m_gravity_scale;
  s.field("gravity_scale", gravity_scale);
  if (std::isfinite(gravity_scale)) {
    m_gravity_scale = gravity_scale;
    set_problem(BadGravity, false);
  } else {
    complain(*this, "\"gravity_scale\" must be a finite number");
    set_problem(BadGravity, true);
  }

  float drag = m_drag;
  s.field("drag", drag);
  if (finite_at_least(drag, 0)) {
    m_drag = drag;
    set_problem(BadDrag, false);
  } else {
    complain(*this, "\"drag\" must be a number >= 0");
    set_problem(BadDrag, true);
  }

  std::vector<float> velocity{m_velocity.x, m_velocity.y};
  s.field("velocity", velocity);
  const bool velocity_ok = read_pair(velocity, false, m_velocity);
  if (!velocity_ok) complain(*this, "\"velocity\" must be [x, y]");
  set_problem(BadVelocity, !velocity_ok);
}

void Body2D::on_create() { refresh_registration(); }

void Body2D::on_shown() {
  refresh_registration();
}
void Body2D::on_hidden() {
  refresh_registration();
}

// A destroyed object is inactive for good, so this leaves the pass.
void Body2D::on_destroyed() { refresh_registration(); }

void Body2D::set_velocity(Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
    complain(*this, "a velocity must be two finite numbers");
    return;
  }
  m_velocity = v;
  set_problem(BadVelocity, false);
}

// With mass 2 and velocity (1, 0), an impulse of (4, 0) gives (3, 0). Going through set_velocity
// means a sum that overflows to infinity is refused and the old velocity kept.
void Body2D::add_impulse(Vec2 impulse) {
  set_velocity({m_velocity.x + impulse.x / m_mass, m_velocity.y + impulse.y / m_mass});
}

void Body2D::set_mass(float mass) {
  if (!std::isfinite(mass) || mass <= 0) {
    complain(*this, "a mass must be a number > 0");
    return;
  }
  m_mass = mass;
  set_problem(BadMass, false);
}

void Body2D::set_gravity_scale(float scale) {
  if (!std::isfinite(scale)) {
    complain(*this, "a gravity scale must be a finite number");
    return;
  }
  m_gravity_scale = scale;
  set_problem(BadGravity, false);
}

void Body2D::set_drag(float drag) {
  if (!finite_at_least(drag, 0)) {
    complain(*this, "a drag must be a number >= 0");
    return;
  }
  m_drag = drag;
  set_problem(BadDrag, false);
}

// Velocity is updated first, gravity then drag, and the new velocity moves the object in the same
// step.
void Body2D::advance(float dt) {
  m_velocity.y += gravity * m_gravity_scale * dt;
  // With drag 2 and dt 0.5 this is 1 / (1 + 1) = 0.5, halving the velocity. For a dt of zero or
  // more it stays between 0 and 1, so strong drag slows a body but cannot reverse it, as 1 - drag
  // * dt would once the product passed 1.
  const float keep = 1.0f / (1.0f + m_drag * dt);
  m_velocity.x *= keep;
  m_velocity.y *= keep;
  Object& o = object();
  if (!o.parent()) {
    // A root's position is its world position.
    o.transform().position.x += m_velocity.x * dt;
    o.transform().position.y += m_velocity.y * dt;
    return;
  }
  // Velocity is in world axes, so a child is moved through its world position rather than its
  // local one. z is carried over unchanged.
  Vec3 p = o.world_position();
  p.x += m_velocity.x * dt;
  p.y += m_velocity.y * dt;
  o.set_world_position(p);
}

void Body2D::set_problem(Problem p, bool on) {
  m_problems = static_cast<std::uint8_t>(on ? (m_problems | p) : (m_problems & ~p));
  refresh_registration();
}

// Same rule as for Collider: a body is registered only while created, active and free of problem
// flags. If the world has no TriggerWorld service, nothing happens and the next call tries again.
void Body2D::refresh_registration() {
  const bool want = created() && m_problems == 0 && active();
  if (want == live()) return;
  if (!want) {
    m_registry->remove(*this);
  } else if (TriggerWorld* triggers = world().service<TriggerWorld>()) {
    triggers->add(*this);  // an error line when it is refused
  }
}

}  // namespace engine
