#pragma once
// Triggers: the game's only collision. Colliders report overlaps (enter, exit) and
// never push anything apart; ballistic bodies fall, drag and fly; the pointer
// query finds the collider under a world point.
//
// TriggerWorld owns the pass. Built on a World, it runs in that world's physics
// phase and is the world's TriggerWorld service for as long as it lives.
//
// Invariants:
// - time: the scaled frame time is split into sub-steps of exactly step_seconds;
//   what is left over waits for the next frame; at time scale 0 nothing runs;
// - a sub-step first moves the bodies, then finds every overlapping pair of live
//   colliders, then reports the pairs that began (enter) and ended (exit) since the
//   previous sub-step to every component of the two objects (not their children);
// - live: a collider takes part while it is active() (enabled, object shown), its
//   settings are sound and its world has a TriggerWorld. Going off the live set
//   (switched off, hidden, destroyed) drops its contacts without an exit; coming
//   back makes its current overlaps enter at the next sub-step. Only geometric
//   separation sends an exit;
// - two colliders of one object never pair; any two others may;
// - order: the events of a sub-step are found first, then delivered sorted by
//   (lower object id, higher object id, enter before exit, then component order).
//   A call is made only while both colliders are still live, so a collider
//   switched off or destroyed by an earlier call gets nothing more, and neither
//   does its partner for that pair;
// - results depend on geometry and ids only, never on cell size, hashing or
//   pointer order.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/trigger_shapes.hpp"
#include "engine/core/world.hpp"

namespace engine {

class TriggerWorld;

// A trigger shape on an object. Settings:
//   "shape"  "circle" (default) or "box"
//   "radius" circle radius, default 0.5
//   "size"   [width, height] of the box, default [1, 1]
//   "offset" [x, y] of the shape's centre in the object's frame, default [0, 0]
// In the world the shape follows the object: the centre is the object's world
// matrix applied to the offset; a circle's radius grows with the larger of the two
// world scales; a box turns with the world rotation and its size scales with the
// world scale. A setting that is out of range is an error line, and the collider
// then stays out of the pass until the value is set right.
class Collider final : public Component {
  BRIM_COMPONENT(Collider)
 public:
  ~Collider() override;

  void settings(Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_hidden() override;
  void on_destroyed() override;

  ColliderShape shape() const { return m_shape; }
  float radius() const { return m_radius; }
  Vec2 size() const { return m_size; }
  Vec2 offset() const { return m_offset; }
  // The setters refuse (error line) negative or non-finite values.
  void set_circle(float radius);
  void set_box(Vec2 size);
  void set_offset(Vec2 offset);

  const std::string& tag() const;
  // In its TriggerWorld's pass.
  bool live() const { return m_registry != nullptr; }
  // Where the shape is now, from the current transforms.
  WorldShape world_shape() const;

 private:
  friend class TriggerWorld;
  enum Problem : std::uint8_t { BadShape = 1, BadRadius = 2, BadSize = 4, BadOffset = 8 };

  void refresh_registration();
  void set_problem(Problem p, bool on);

  ColliderShape m_shape = ColliderShape::Circle;
  float m_radius = 0.5f;
  Vec2 m_size{1, 1};
  Vec2 m_offset{0, 0};
  std::uint8_t m_problems = 0;
  TriggerWorld* m_registry = nullptr;
  std::uint32_t m_slot = 0;
};

// A ballistic body: moves its object each sub-step. Settings:
//   "mass"          default 1, must be > 0
//   "gravity_scale" default 1
//   "drag"          linear drag, default 0, must be >= 0
//   "velocity"      [x, y] in world units per second, default [0, 0]
// Each sub-step of dt: v += (0, -9.81) * gravity_scale * dt; v *= 1 / (1 + drag * dt);
// world position += v * dt (z kept). It moves only while active(); like colliders,
// a body with a bad setting logs an error and stays still until set right.
class Body2D final : public Component {
  BRIM_COMPONENT(Body2D)
 public:
  static constexpr float gravity = -9.81f;

  ~Body2D() override;

  void settings(Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_hidden() override;
  void on_destroyed() override;

  Vec2 velocity() const { return m_velocity; }
  void set_velocity(Vec2 v);
  // velocity += impulse / mass.
  void add_impulse(Vec2 impulse);
  float mass() const { return m_mass; }
  void set_mass(float mass);
  float gravity_scale() const { return m_gravity_scale; }
  void set_gravity_scale(float scale);
  float drag() const { return m_drag; }
  void set_drag(float drag);

  bool live() const { return m_registry != nullptr; }

 private:
  friend class TriggerWorld;
  enum Problem : std::uint8_t { BadMass = 1, BadGravity = 2, BadDrag = 4, BadVelocity = 8 };

  void refresh_registration();
  void set_problem(Problem p, bool on);
  void advance(float dt);

  float m_mass = 1;
  float m_gravity_scale = 1;
  float m_drag = 0;
  Vec2 m_velocity{0, 0};
  std::uint8_t m_problems = 0;
  TriggerWorld* m_registry = nullptr;
};

class TriggerWorld final : public System {
 public:
  static constexpr double step_seconds = 0.02;

  // Joins `world`: adds itself to its physics phase, becomes its TriggerWorld
  // service (one per world; a second one throws std::logic_error) and takes in the
  // colliders and bodies already shown. The destructor leaves the world again;
  // colliders then drop out silently. It must not outlive the world, nor be
  // destroyed from inside a trigger call.
  explicit TriggerWorld(World& world, float cell_size = 1.0f);
  ~TriggerWorld() override;
  TriggerWorld(const TriggerWorld&) = delete;
  TriggerWorld& operator=(const TriggerWorld&) = delete;

  // The physics phase: as many sub-steps as the scaled frame time allows.
  void run(World& world) override;
  // One sub-step now, whatever the time. Refused (error line) from inside a
  // trigger call.
  void run_substep();

  // Side of a broad-phase grid cell in world units; shapes larger than a cell span
  // several. Only speed depends on it. Must be finite and > 0.
  float cell_size() const { return m_cell_size; }
  void set_cell_size(float size);

  // The topmost live collider whose shape contains the point: smallest world z
  // first (nearest the camera), then the later-created object (higher id), then the
  // later component. nullptr when none does. Shapes are taken as they are now.
  Collider* query_point(Vec2 world_point) const;
  // Every live collider containing the point, topmost first.
  std::vector<Collider*> query_all(Vec2 world_point) const;

  // The colliders `collider` is in contact with after the last sub-step, less
  // those that left the pass since, ordered by (object id, component order).
  std::vector<Collider*> contacts_of(const Collider& collider) const;
  std::uint64_t substeps() const { return m_substeps; }
  std::size_t live_colliders() const { return m_order.size(); }
  std::size_t live_bodies() const { return m_bodies.size(); }
  // Pairs in contact, less those with a side that left the pass.
  std::size_t contact_count() const;

 private:
  friend class Collider;
  friend class Body2D;

  struct Slot {
    Collider* collider = nullptr;  // nullptr: free, or waiting to be freed
    std::uint64_t object_id = 0;
    std::uint64_t sequence = 0;
  };
  struct SlotPair {
    std::uint32_t lo, hi;  // lo before hi in (object id, sequence) order
  };
  // What the broad phase reads of a shape: its bounds, the grid cells they cover
  // (both ends included), its rank and its object (the rank of the object's first
  // collider).
  struct Hot {
    Aabb box;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint32_t rank = 0;
    std::uint32_t object = 0;
  };
  // The grid's entries, one per shape per cell it covers, grouped by cell in
  // ascending rank; column by column, so that a scan of a cell vectorizes.
  struct CellColumns {
    std::vector<float> min_x, min_y, max_x, max_y;
    std::vector<std::int32_t> x0, y0;  // the shape's low corner cell
    // The rank of a shape that moved; rank + 2^31 for one that held still, so that
    // one comparison tells which entries a scan takes.
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> object;
    void resize(std::size_t n);
  };
  struct Event {
    Ref<Collider> lo, hi;
    std::uint32_t lo_slot, hi_slot;
    bool enter;
  };

  void add(Collider& c);
  void remove(Collider& c);
  void add(Body2D& b);
  void remove(Body2D& b);

  bool slot_before(std::uint32_t a, std::uint32_t b) const;
  bool still_live(const Ref<Collider>& c, std::uint32_t slot) const;
  void gather();
  bool choose_grid();
  void build_grid();
  void scan(std::uint32_t i);
  void find_pairs();
  void compare_with_previous();
  void deliver(std::vector<Event>& events);
  void deliver_side(const Event& e, bool to_lo);
  std::vector<Collider*> query(Vec2 world_point, bool first_only) const;

  World& m_world;
  float m_cell_size;
  std::int64_t m_pending_ns = 0;
  std::uint64_t m_substeps = 0;
  bool m_delivering = false;

  std::vector<Slot> m_slots;
  std::vector<std::uint32_t> m_order;  // live slots in (object id, sequence) order
  std::vector<std::uint32_t> m_free;
  std::vector<std::uint32_t> m_releasing;  // left the pass since the last comparison
  std::vector<SlotPair> m_pairs;           // contacts after the last sub-step, in rank order
  std::vector<Body2D*> m_bodies;           // in (object id, sequence) order

  // By slot: each live collider's shape at the last sub-step, so that pairs of
  // colliders that both held still keep their last result without a test.
  std::vector<WorldShape> m_last_shape;
  std::vector<std::uint8_t> m_last_known;

  // Scratch of a sub-step, kept for its capacity. By rank unless noted.
  std::vector<std::uint32_t> m_rank;  // by slot: rank << 1 | moved, kNoRank if not live
  std::vector<WorldShape> m_shapes;
  std::vector<Hot> m_hot;
  std::vector<std::uint8_t> m_usable;
  std::vector<std::uint8_t> m_moved;
  int m_cols = 1, m_rows = 1;
  // The grid: for each cell, the shapes covering it in ascending rank.
  std::vector<std::uint32_t> m_cell_start;  // one per cell, plus the end
  std::vector<std::uint32_t> m_cell_fill;
  CellColumns m_cells;
  std::vector<std::uint32_t> m_take;
  // Pairs with a side that moved, as rank_lo << 32 | rank_hi: as the grid finds
  // them, and in ascending order.
  std::vector<std::uint64_t> m_found;
  std::vector<std::uint32_t> m_bucket_start;
  std::vector<std::uint64_t> m_tested;
  std::vector<SlotPair> m_next_pairs;
  std::vector<Event> m_events;
};

}  // namespace engine
