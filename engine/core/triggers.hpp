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
#include <memory>
#include <new>
#include <string>
#include <utility>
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
//   "layer"  the collider's layer, a name other than "*"; default "default"
//   "meets"  the layers it pairs with; ["*"] (the default) for every layer
// Two colliders pair only when each meets the other's layer, so a collider that
// cares for a few layers only is never tested against the rest (a pass has room
// for 32 layer names; a collider naming one more stays out with an error line).
// A new layer or list for a collider in the pass is a switch off and on: its
// contacts end silently and what it overlaps and meets enters at the next sub-step.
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
  const std::string& layer() const { return m_layer; }
  const std::vector<std::string>& meets() const { return m_meets; }
  // The setters refuse (error line) an empty name, or "*" as a layer.
  void set_layer(std::string layer);
  void set_meets(std::vector<std::string> layers);

  const std::string& tag() const;
  // In its TriggerWorld's pass.
  bool live() const { return m_registry != nullptr; }
  // Where the shape is now, from the current transforms.
  WorldShape world_shape() const;

 private:
  friend class TriggerWorld;
  enum Problem : std::uint8_t {
    BadShape = 1,
    BadRadius = 2,
    BadSize = 4,
    BadOffset = 8,
    BadLayer = 16,
    BadMeets = 32
  };

  void refresh_registration();
  void set_problem(Problem p, bool on);
  // Out of the pass and in again, for a new layer or list.
  void rejoin();

  ColliderShape m_shape = ColliderShape::Circle;
  float m_radius = 0.5f;
  Vec2 m_size{1, 1};
  Vec2 m_offset{0, 0};
  std::string m_layer = "default";
  std::vector<std::string> m_meets{"*"};
  std::uint8_t m_problems = 0;
  // Counts changes of the shape, radius, size and offset: while it and the
  // object's pose stay the same, so does the world shape.
  std::uint32_t m_generation = 0;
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
  // A contact, by the slots of its two colliders.
  struct SlotPair {
    std::uint32_t a, b;
  };
  // Grows without zeroing what it adds: the pass writes every key it keeps.
  template <class T>
  struct NoFill : std::allocator<T> {
    NoFill() = default;
    template <class U>
    NoFill(const NoFill<U>&) {}
    template <class U>
    struct rebind {
      using other = NoFill<U>;
    };
    template <class U, class... A>
    void construct(U* p, A&&... a) {
      if constexpr (sizeof...(A) == 0) {
        ::new (static_cast<void*>(p)) U;
      } else {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
      }
    }
  };
  // Pair keys (see trigger_world.cpp).
  using Keys = std::vector<std::uint64_t, NoFill<std::uint64_t>>;
  // A collider's layer bit and the layer bits it meets (all of them for every
  // layer): two colliders pair when each one's meets holds the other's layer.
  struct Filter {
    std::uint32_t layer = 1, meets = ~0u;
  };
  // Where a uniform grid lies: square cells of side 1 / inverse from (x, y),
  // cols x rows of them. Cell coordinates are clamped into the grid.
  struct GridFrame {
    float x = 0, y = 0;
    float inverse = 1;
    int cols = 1, rows = 1;
  };
  // What the broad phase reads of a shape, by rank: its bounds, its low corner
  // cell in the grid, its object (the rank of the object's first collider) and
  // its entry: the rank, plus 2^31 for a shape that held still, so that one
  // comparison tells whether it moved.
  struct Hot {
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    std::int32_t x0 = 0, y0 = 0;
    std::uint32_t object = 0;
    std::uint32_t entry = 0;
  };
  struct HighCell {
    std::int32_t x1 = 0, y1 = 0;  // high corner cell in the grid
  };
  struct CellRange {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  // Four entries of the grid's resting part, field by field, so that a block is
  // tested at once; two cache lines. Unused places never meet anything.
  struct alignas(64) RestBlock {
    float cx[4], cy[4];  // the centre: NaN in unused places
    float ex[4], ey[4];  // the bounds are the centre less and plus these
    float radius[4];     // circles: the shape itself; NaN for a box, which needs the full test
    std::int32_t low_x[4], low_y[4];  // the low corner of the entry's cells
    std::uint32_t rank[4];            // as of the last refresh
  };
  // The same four entries' slots (0 in unused places), apart, for refreshing the
  // ranks and for the full test of a box.
  struct BlockSlots {
    std::uint32_t slot[4];
  };
  // The same four entries' filters, apart: only a pass with colliders that meet
  // some layers only reads them. 0 in unused places.
  struct BlockFilter {
    std::int32_t layer[4], meets[4];
  };
  // The broad-phase grid. Its frame and its resting part, the entries of the
  // colliders that held still, are kept from sub-step to sub-step while most of
  // those hold still and stay in the pass (one that moves or leaves is taken out
  // of it), and the frame holds the others well enough. Its moving part, every
  // other usable collider by rank, is
  // placed afresh in the same cells each sub-step. Entries are one per shape per
  // cell it covers, grouped by cell.
  struct Grid {
    bool valid = false;
    bool ranks_stale = false;  // colliders joined or left since the ranks were set
    std::size_t members = 0;   // of the resting part, when it was made
    std::size_t evicted = 0;   // members that moved or left since
    // What making it cost, in entries, places and cells, and what placing the
    // colliders that held still outside it has cost since, in cells.
    std::size_t made_cost = 0, outside_cost = 0;
    GridFrame frame;
    // A member's entries cover its bounds grown by `margin` on every side, so a
    // scanner at most `small` wide and high meets every member it overlaps among
    // the entries of its low corner cell (see scan()).
    float small = 0, margin = 0;
    Aabb reach;   // what the frame was made to cover
    Aabb extent;  // the resting members' bounds together
    // Cell c: resting blocks [start[c], start[c + 1]), moving part ranks
    // [moving_start[c], moving_start[c + 1]): the moved ones ascending up to
    // moving_split[c], then those that held still.
    std::vector<std::uint32_t> start;
    std::vector<RestBlock> blocks;
    std::vector<BlockSlots> block_slots;     // by block
    std::vector<BlockFilter> block_filters;  // by block
    std::vector<std::uint32_t> moving_start;
    std::vector<std::uint32_t> moving_split;
    std::vector<std::uint32_t> moving;
    // By cell, the layers of its entries and the layers they meet together, of
    // the resting part and (while some collider meets only some layers) the
    // moving part: a scanner passes over a cell where nothing can pair with it.
    std::vector<Filter> rest_filter;
    std::vector<Filter> moving_filter;
    std::vector<std::uint8_t> member;  // by slot: in the resting part
    std::vector<CellRange> cells_of;   // by slot: a member's cells, the margin included
    std::vector<std::uint32_t> fill;   // scratch of a build or a placing
  };
  // An event to deliver, by the slots of its lower and higher collider.
  struct Event {
    std::uint32_t lo_slot, hi_slot;
    bool enter;
  };
  // An event while the sub-step sorts them: the two keys hold the delivery order.
  struct EventKey {
    std::uint64_t objects;  // object rank of lo << 32 | object rank of hi
    std::uint64_t order;    // exit << 63 | lo rank << 31 | hi rank
  };

  // False (error line) when the collider names a layer past the pass's room.
  bool add(Collider& c);
  void remove(Collider& c);
  bool layer_bit(const std::string& name, std::uint32_t& bit);
  void add(Body2D& b);
  void remove(Body2D& b);

  bool slot_before(std::uint32_t a, std::uint32_t b) const;
  bool still_live(const Event& e) const;
  void gather();
  CellRange corner_cells(float min_x, float min_y, float max_x, float max_y) const;
  // Sets the cells of rank r's bounds; true when they leave the grid's reach.
  bool place(std::uint32_t r);
  float choose_margin(double cell);
  void build_grid();
  // Takes a member out of the grid's resting part, which stays made.
  void evict(std::uint32_t slot);
  bool place_moving(bool may_refuse);
  template <bool kFiltered>
  std::size_t scan(std::uint32_t i, std::size_t found);
  void find_pairs();
  void collect_retests();
  void sort_keys(Keys& keys);
  void compare_with_previous();
  void deliver(const std::vector<Event>& events);
  void deliver_side(const Event& e, bool to_lo);
  std::vector<Collider*> query(Vec2 world_point, bool first_only) const;

  World& m_world;
  float m_cell_size;
  std::int64_t m_pending_ns = 0;
  std::uint64_t m_substeps = 0;
  std::uint64_t m_pose_span = 0;  // the last span poses were checked under
  bool m_delivering = false;

  std::vector<Slot> m_slots;
  std::vector<std::uint32_t> m_order;  // live slots in (object id, sequence) order
  std::vector<std::uint32_t> m_free;
  std::vector<std::uint32_t> m_releasing;  // left the pass since the last comparison
  std::vector<Body2D*> m_bodies;           // in (object id, sequence) order
  // The layer names the colliders have named, by bit; each slot's filter; and
  // how many live colliders meet only some layers (while none does, no pair is
  // filtered).
  std::vector<std::string> m_layer_names{"default"};
  std::vector<Filter> m_slot_filter;
  std::size_t m_choosy = 0;

  // The contacts after the last sub-step, in two lists. Resting: both colliders
  // held still at that sub-step; by slot, in no order. Moving: the others, as
  // ascending pair keys in that sub-step's ranks (see trigger_world.cpp).
  std::vector<SlotPair> m_resting;
  Keys m_moving;
  // A collider of a resting contact moved or left since: the list needs a look.
  bool m_resting_stale = false;
  // Colliders joined or left since the last sub-step: ranks have shifted.
  bool m_ranks_shifted = false;
  // The last sub-step's ranks: their slots, and which of them moved.
  std::vector<std::uint32_t> m_last_order;
  std::vector<std::uint8_t> m_last_moved;

  // By slot: each live collider's shape at the last sub-step (during one, its
  // shape now), so that pairs of colliders that both held still keep their last
  // result without a test, and whether it held still then (only such colliders
  // are in resting contacts).
  std::vector<WorldShape> m_last_shape;
  // What that shape was made from: the object's pose version and the collider's
  // shape settings.
  struct Seen {
    std::uint64_t version = 0;
    std::uint32_t generation = 0;
  };
  std::vector<Seen> m_last_seen;
  // For a collider on a root object that held still: the transform and shape
  // settings its shape was made from (a root's shape comes from its transform
  // alone), while m_last_known says so.
  struct RootSeen {
    Transform transform;
    std::uint32_t generation = 0;
  };
  std::vector<RootSeen> m_root_seen;
  std::vector<std::uint8_t> m_last_known;
  std::vector<std::uint8_t> m_was_still;
  Grid m_grid;

  // Scratch of a sub-step, kept for its capacity. By rank unless noted.
  std::vector<std::uint32_t> m_rank;  // by slot: the rank, kNoRank if not live
  std::vector<Hot> m_hot;
  std::vector<Filter> m_filter;
  std::vector<HighCell> m_high;
  std::vector<std::uint8_t> m_usable;
  std::vector<std::uint8_t> m_moved;
  std::vector<std::uint32_t> m_scanners;  // usable and moved
  std::vector<std::uint32_t> m_still_apart;  // usable, held still, not in the resting part
  std::vector<std::uint32_t> m_members;   // of the grid's part being placed
  // Usable colliders outside the resting part that held still two sub-steps.
  std::size_t m_still_outside = 0;
  // Pair keys (see trigger_world.cpp): the pairs found by this sub-step's tests,
  // and the previous contacts that had to be tested again, both ascending.
  Keys m_found;
  bool m_keys_in_order = false;  // the last scan found its keys in order
  Keys m_retest;
  Keys m_sorted_pairs;
  std::vector<EventKey> m_event_keys;
  std::vector<EventKey> m_sorted_keys;
  std::vector<std::uint32_t> m_bucket_end;
  std::vector<Event> m_events;
};

}  // namespace engine
