// The trigger pass: fixed sub-steps, the broad phase on a uniform grid, the
// comparison with the previous sub-step's contacts, and event delivery.
//
// Colliders in the pass hold a slot (stable while they stay in it) and a rank
// (their position in m_order, sorted by object id then component sequence; ranks
// shift as colliders join and leave, but never reorder the colliders that stay).
// A sub-step works in ranks.
//
// Most colliders of a wave hold still from one sub-step to the next (targets,
// turrets), and a pair of colliders that both held still overlaps exactly when it
// did before. So only pairs with a side that moved are tested, and the contacts
// are kept in two lists: resting ones (both sides held still at the last
// sub-step), which stand untouched for as long as their colliders keep still, and
// moving ones, which are tested again.
//
// The colliders that moved find those pairs by scanning the grid cells their
// bounds cover. The grid's resting part, the colliders that held still, is kept
// from sub-step to sub-step (one that moves or leaves is taken out of it); the
// others are placed in the same cells afresh each sub-step. A pair is found once, by its scanner: the
// lower-ranked of its sides that moved. Its key is scanner rank << 32 | partner
// rank, so that ascending keys group the pairs by scanner. The scanners go in
// ascending rank and each puts its own few keys in order, so what the scans find
// comes out ascending. The moving contacts are kept in key order; while the same
// colliders keep moving their keys keep their order, so the comparison with what
// the scans found is a single merge of two ascending lists.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"

namespace engine {
namespace {

constexpr std::uint32_t kNoRank = std::numeric_limits<std::uint32_t>::max();
// A slot's last shape: made (kKnown), and made by a root that held still, whose
// transform is kept with it (kTransformKept).
constexpr std::uint8_t kKnown = 1;
constexpr std::uint8_t kTransformKept = 2;
// Ranks stay below 2^31: a collider takes far more than two bytes of memory.
constexpr std::uint32_t kHeldStill = 1u << 31;
constexpr std::uint32_t kRankMask = kHeldStill - 1;
// On an object rank: the object has more than one collider.
constexpr std::uint32_t kSharedObject = kHeldStill;
constexpr std::int64_t kStepNs = 20'000'000;
static_assert(kStepNs - TriggerWorld::step_seconds * 1e9 < 0.5 &&
              TriggerWorld::step_seconds * 1e9 - kStepNs < 0.5);

std::uint64_t pack(std::uint32_t lo, std::uint32_t hi) {
  return static_cast<std::uint64_t>(lo) << 32 | hi;
}
std::uint32_t pair_lo(std::uint64_t key) {
  return static_cast<std::uint32_t>(key >> 32);
}
std::uint32_t pair_hi(std::uint64_t key) {
  return static_cast<std::uint32_t>(key);
}

// Same place and size: overlap results against any other shape are unchanged.
__attribute__((always_inline)) inline bool same_place(const WorldShape& a, const WorldShape& b) {
  if (a.kind != b.kind) return false;
  // Circles are made with the same half extents and axes, always.
  if (a.kind == ColliderShape::Circle) {
    return a.center.x == b.center.x && a.center.y == b.center.y && a.radius == b.radius;
  }
  return a.center.x == b.center.x && a.center.y == b.center.y &&
         a.radius == b.radius && a.half.x == b.half.x && a.half.y == b.half.y &&
         a.axis_x.x == b.axis_x.x && a.axis_x.y == b.axis_x.y && a.axis_y.x == b.axis_y.x &&
         a.axis_y.y == b.axis_y.y;
}

// The same numbers bit for bit (so -0 is not 0, and a NaN is itself).
bool same_bits(const Transform& a, const Transform& b) {
  static_assert(sizeof(Transform) == 32 && std::is_trivially_copyable_v<Transform>);
#if defined(__SSE2__)
  const __m128i* x = reinterpret_cast<const __m128i*>(&a);
  const __m128i* y = reinterpret_cast<const __m128i*>(&b);
  const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(x), _mm_loadu_si128(y)),
                                     _mm_cmpeq_epi32(_mm_loadu_si128(x + 1), _mm_loadu_si128(y + 1)));
  return _mm_movemask_epi8(same) == 0xffff;
#else
  return std::memcmp(&a, &b, sizeof a) == 0;
#endif
}

bool finite(const Aabb& b) {
  return std::isfinite(b.min_x) && std::isfinite(b.min_y) && std::isfinite(b.max_x) &&
         std::isfinite(b.max_y);
}

// Four lanes at once, for the tests of the grid's resting part. Comparisons give
// -1 (true) or 0 per lane.
typedef float F4 __attribute__((vector_size(16)));
typedef std::int32_t I4 __attribute__((vector_size(16)));

F4 splat(float v) {
  return F4{v, v, v, v};
}
I4 splat(std::int32_t v) {
  return I4{v, v, v, v};
}
F4 load(const float (&p)[4]) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
I4 load(const std::int32_t (&p)[4]) {
  I4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Bit k set for each true lane k.
unsigned lanes(I4 t) {
#if defined(__SSE__)
  return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<F4>(t)));
#else
  const I4 bits = t & I4{1, 2, 4, 8};
  return static_cast<unsigned>(bits[0] | bits[1] | bits[2] | bits[3]);
#endif
}

// Writes the keys scanner << 32 | rank[k] of four lanes at `out`, each where the
// taken lanes before it end, and returns the place past the taken ones: a lane
// not taken is overwritten by the next one, or lies past the end.
std::uint64_t* put_keys(std::uint64_t* out, std::uint32_t scanner, const std::uint32_t (&rank)[4],
                        unsigned taken) {
#if defined(__SSE2__)
  const __m128i ranks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rank));
  const __m128i high = _mm_set1_epi32(static_cast<int>(scanner));
  const __m128i k01 = _mm_unpacklo_epi32(ranks, high), k23 = _mm_unpackhi_epi32(ranks, high);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), k01);
  out += taken & 1;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(k01, k01));
  out += (taken >> 1) & 1;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), k23);
  out += (taken >> 2) & 1;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(k23, k23));
  return out + (taken >> 3);
#else
  for (int k = 0; k < 4; ++k) {
    *out = static_cast<std::uint64_t>(scanner) << 32 | rank[k];
    out += (taken >> k) & 1;
  }
  return out;
#endif
}

// Clears a flag however the scope ends, so a throwing trigger call does not leave
// the pass refusing every later sub-step.
class FlagScope final {
 public:
  explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~FlagScope() { m_flag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& m_flag;
};

inline WorldShape shape_of(const Collider& collider, const Object::WorldPose& p) {
  const Vec3 c = p.matrix.apply({collider.offset().x, collider.offset().y, 0});
  const float sx = std::fabs(p.scale.x), sy = std::fabs(p.scale.y);
  WorldShape s = collider.shape() == ColliderShape::Circle
                     ? WorldShape::circle({c.x, c.y}, collider.radius() * std::max(sx, sy))
                     : WorldShape::box({c.x, c.y}, {collider.size().x * sx, collider.size().y * sy},
                                       p.rotation);
  s.z = c.z;
  return s;
}

}  // namespace

// Here, beside the pass that reads every collider's shape every sub-step and
// inlines the same computation.
WorldShape Collider::world_shape() const {
  return shape_of(*this, object().world_pose());
}

TriggerWorld::TriggerWorld(World& world, float cell_size) : m_world(world), m_cell_size(1.0f) {
  if (world.service<TriggerWorld>()) {
    throw std::logic_error("this world already has a TriggerWorld");
  }
  set_cell_size(cell_size);
  world.add_system(FramePhase::Physics, *this);
  world.set_service<TriggerWorld>(this);
  // Colliders and bodies shown before the pass existed join it now. The spans
  // this pass checks poses under start past those of any pass before it.
  auto past_spans = [this](const Object& o, auto& self) -> void {
    m_pose_span = std::max(m_pose_span, o.pose_span_after());
    for (const auto& child : o.children()) self(*child, self);
  };
  for (const auto* roots : {&world.persistent_roots(), &world.scene_roots()}) {
    for (const auto& root : *roots) {
      past_spans(*root, past_spans);
      for (Collider* c : root->get_in_subtree<Collider>(false)) c->refresh_registration();
      for (Body2D* b : root->get_in_subtree<Body2D>(false)) b->refresh_registration();
    }
  }
}

TriggerWorld::~TriggerWorld() {
  for (const Slot& s : m_slots) {
    if (s.collider) s.collider->m_registry = nullptr;
  }
  for (Body2D* b : m_bodies) b->m_registry = nullptr;
  m_world.remove_system(*this);
  if (m_world.service<TriggerWorld>() == this) m_world.set_service<TriggerWorld>(nullptr);
}

void TriggerWorld::set_cell_size(float size) {
  if (!std::isfinite(size) || size <= 0) {
    log().error("a trigger grid cell size must be a number > 0");
    return;
  }
  m_cell_size = size;
  m_grid.valid = false;  // its cells were of the old size
}

// ---- membership ----------------------------------------------------------------

bool TriggerWorld::slot_before(std::uint32_t a, std::uint32_t b) const {
  const Slot& x = m_slots[a];
  const Slot& y = m_slots[b];
  return x.object_id != y.object_id ? x.object_id < y.object_id : x.sequence < y.sequence;
}

bool TriggerWorld::layer_bit(const std::string& name, std::uint32_t& bit) {
  auto it = std::find(m_layer_names.begin(), m_layer_names.end(), name);
  if (it == m_layer_names.end()) {
    if (m_layer_names.size() == 32) return false;
    it = m_layer_names.insert(it, name);
  }
  bit = 1u << (it - m_layer_names.begin());
  return true;
}

bool TriggerWorld::add(Collider& c) {
  Filter filter{0, 0};
  bool named = layer_bit(c.layer(), filter.layer);
  for (const std::string& name : c.meets()) {
    std::uint32_t bit = 0;
    if (name == "*") {
      filter.meets = ~0u;
    } else if (layer_bit(name, bit)) {
      filter.meets |= bit;
    } else {
      named = false;
    }
  }
  if (!named) {
    log().error("Collider on \"" + c.object().path() +
                "\": a trigger pass has room for 32 layer names, and this one names more");
    return false;
  }
  std::uint32_t slot;
  if (!m_free.empty()) {
    slot = m_free.back();
    m_free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(m_slots.size());
    m_slots.emplace_back();
    m_last_shape.emplace_back();
    m_last_seen.emplace_back();
    m_root_seen.emplace_back();
    m_last_known.push_back(0);
    m_was_still.push_back(0);
    m_grid.member.push_back(0);
    m_grid.cells_of.emplace_back();
    m_slot_filter.emplace_back();
  }
  m_slots[slot] = {&c, c.object().id(), c.sequence()};
  m_slot_filter[slot] = filter;
  if (filter.meets != ~0u) ++m_choosy;
  c.m_registry = this;
  c.m_slot = slot;
  m_ranks_shifted = true;
  m_grid.ranks_stale = true;
  m_order.insert(
      std::upper_bound(m_order.begin(), m_order.end(), slot,
                       [this](std::uint32_t a, std::uint32_t b) { return slot_before(a, b); }),
      slot);
  return true;
}

void TriggerWorld::remove(Collider& c) {
  const std::uint32_t slot = c.m_slot;
  auto it =
      std::lower_bound(m_order.begin(), m_order.end(), slot,
                       [this](std::uint32_t a, std::uint32_t b) { return slot_before(a, b); });
  if (it != m_order.end() && *it == slot) m_order.erase(it);
  m_ranks_shifted = true;
  m_grid.ranks_stale = true;
  // The slot's contacts are dropped by the next comparison; only then may the slot
  // be handed out again.
  m_slots[slot].collider = nullptr;
  if (m_slot_filter[slot].meets != ~0u) --m_choosy;
  m_last_known[slot] = 0;
  // Only colliders that held still are in resting contacts and the resting grid.
  if (m_was_still[slot]) m_resting_stale = true;
  m_was_still[slot] = 0;
  if (m_grid.member[slot]) evict(slot);
  m_releasing.push_back(slot);
  c.m_registry = nullptr;
}

void TriggerWorld::add(Body2D& b) {
  auto before = [](const Body2D* x, const Body2D* y) {
    const std::uint64_t xid = x->object().id(), yid = y->object().id();
    return xid != yid ? xid < yid : x->sequence() < y->sequence();
  };
  m_bodies.insert(std::upper_bound(m_bodies.begin(), m_bodies.end(), &b, before), &b);
  b.m_registry = this;
}

void TriggerWorld::remove(Body2D& b) {
  // By address: a body may leave from its destructor, when its object is going.
  auto it = std::find(m_bodies.begin(), m_bodies.end(), &b);
  if (it != m_bodies.end()) m_bodies.erase(it);
  b.m_registry = nullptr;
}

// ---- the sub-step ---------------------------------------------------------------

void TriggerWorld::run(World&) {
  const double dt = m_world.time().delta();
  if (!(dt > 0)) return;
  // Frame times arrive as floats (0.02f is a hair under 0.02 s). Counting whole
  // nanoseconds makes a 0.02 s frame one sub-step every time, with no drift; the
  // cap only keeps the count inside int64.
  m_pending_ns += std::llround(std::min(dt, 1e9) * 1e9);
  while (m_pending_ns >= kStepNs) {
    m_pending_ns -= kStepNs;
    run_substep();
  }
}

void TriggerWorld::run_substep() {
  if (m_delivering) {
    log().error("a trigger sub-step cannot run from inside a trigger call");
    return;
  }
  ++m_substeps;
  const auto dt = static_cast<float>(step_seconds);
  // Moving a body runs no component code, so the list holds still meanwhile.
  for (Body2D* b : m_bodies) b->advance(dt);
  gather();
  find_pairs();
  compare_with_previous();
  // No sub-step can start while these are delivered, so the list stays put.
  if (!m_events.empty()) deliver(m_events);
}

void TriggerWorld::gather() {
  const std::size_t n = m_order.size();
  // While no collider joined or left, the ranks, and all that is kept by rank of
  // a collider whose shape stayed, are those of the last sub-step.
  const bool same_ranks = !m_ranks_shifted;
  if (!same_ranks) m_rank.assign(m_slots.size(), kNoRank);
  m_hot.resize(n);
  m_filter.resize(n);
  m_high.resize(n);
  m_usable.resize(n);
  m_moved.resize(n);
  m_scanners.clear();
  m_still_apart.clear();
  m_still_outside = 0;
  // No component code runs here, so no transform changes: each object's pose is
  // checked once however many colliders sit on it and below it.
  const std::uint64_t span = ++m_pose_span;
  std::uint64_t last_object_id = 0;
  std::uint32_t object_rank = 0;
  for (std::size_t r = 0; r < n; ++r) {
    const std::uint32_t slot = m_order[r];
    const Slot& s = m_slots[slot];
    const Collider& collider = *s.collider;
    const Object& object = collider.object();
    const std::uint8_t known = m_last_known[slot];
    std::uint8_t now_known = kKnown;
    bool moved = false;
    if (!object.parent()) {
      // A root's pose is its transform's. A root that held still keeps the
      // transform and shape settings its shape was made from: the same bits make
      // the same shape. (One that moves keeps nothing: it would not be read.)
      const Transform& t = object.transform();
      RootSeen& seen = m_root_seen[slot];
      if (known == kTransformKept && seen.generation == collider.m_generation &&
          same_bits(seen.transform, t)) {
        now_known = kTransformKept;
      } else {
        const WorldShape now =
            shape_of(collider, {t.local_matrix(), t.rotation, {t.scale.x, t.scale.y}});
        moved = !known || !same_place(now, m_last_shape[slot]);
        if (moved) {
          m_last_shape[slot] = now;
        } else {
          seen = {t, collider.m_generation};
          now_known = kTransformKept;
        }
      }
    } else {
      // The same pose and shape settings as at the last sub-step make the same
      // shape.
      const std::uint64_t version = object.pose_version(span);
      Seen& seen = m_last_seen[slot];
      if (!known || seen.version != version || seen.generation != collider.m_generation) {
        const WorldShape now = shape_of(collider, object.world_pose(span));
        moved = !known || !same_place(now, m_last_shape[slot]);
        m_last_shape[slot] = now;
        seen = {version, collider.m_generation};
      }
    }
    m_last_known[slot] = now_known;
    // An unchanged shape keeps its bounds, and with the same ranks all else.
    if (!moved && same_ranks) {
      m_moved[r] = 0;
      m_hot[r].entry = static_cast<std::uint32_t>(r) | kHeldStill;
      if (m_usable[r] && !m_grid.member[slot]) {
        m_still_apart.push_back(static_cast<std::uint32_t>(r));
        if (m_was_still[slot]) ++m_still_outside;
      }
      m_was_still[slot] = 1;
      continue;
    }
    const Aabb box = bounds(m_last_shape[slot]);
    Hot& h = m_hot[r];
    h.min_x = box.min_x;
    h.min_y = box.min_y;
    h.max_x = box.max_x;
    h.max_y = box.max_y;
    // Colliders of one object are neighbours in rank order; the first one's rank
    // names the object. (With the same ranks, it is named as before, and the
    // rank and filter stand.)
    if (!same_ranks) {
      if (r == 0 || s.object_id != last_object_id) {
        object_rank = static_cast<std::uint32_t>(r);
      } else if ((object_rank & kSharedObject) == 0) {
        object_rank |= kSharedObject;
        m_hot[r - 1].object = object_rank;
      }
      last_object_id = s.object_id;
      h.object = object_rank;
    }
    // A shape gone non-finite (a NaN position, say) meets nothing until it heals.
    // Finite bounds imply a finite shape: any non-finite part spoils them.
    const bool usable = finite(box);
    m_usable[r] = usable;
    m_moved[r] = moved;
    h.entry = moved ? static_cast<std::uint32_t>(r) : static_cast<std::uint32_t>(r) | kHeldStill;
    if (!same_ranks) {
      m_rank[slot] = static_cast<std::uint32_t>(r);
      m_filter[r] = m_slot_filter[slot];
    }
    if (moved) {
      if (m_was_still[slot]) m_resting_stale = true;
      if (m_grid.member[slot]) evict(slot);
      if (usable) m_scanners.push_back(static_cast<std::uint32_t>(r));
    } else if (usable && !m_grid.member[slot]) {
      m_still_apart.push_back(static_cast<std::uint32_t>(r));
      // Counted once it has held still for two sub-steps: colliders that pause
      // for one now and then (two sub-steps in one frame) do not remake the grid.
      if (m_was_still[slot]) ++m_still_outside;
    }
    m_was_still[slot] = !moved;
  }
}

// ---- the grid -------------------------------------------------------------------

// The cells of a box's low and high corners, all four numbers at once. Clamped
// into the grid first, so truncation is the floor. Never decreasing, so two
// overlapping boxes always share a cell, however coarse or clamped.
TriggerWorld::CellRange TriggerWorld::corner_cells(float min_x, float min_y, float max_x,
                                                   float max_y) const {
  const GridFrame& f = m_grid.frame;
  F4 k = (F4{min_x, min_y, max_x, max_y} - F4{f.x, f.y, f.x, f.y}) * splat(f.inverse);
  const F4 last = {static_cast<float>(f.cols - 1), static_cast<float>(f.rows - 1),
                   static_cast<float>(f.cols - 1), static_cast<float>(f.rows - 1)};
  k = k < splat(0.0f) ? splat(0.0f) : k;
  k = k > last ? last : k;
  const I4 cell = __builtin_convertvector(k, I4);
  return {cell[0], cell[1], cell[2], cell[3]};
}

bool TriggerWorld::place(std::uint32_t r) {
  Hot& h = m_hot[r];
  HighCell& c = m_high[r];
  const Aabb& reach = m_grid.reach;
  // Past the reach the grid was made for, on any side.
  const I4 outside = (F4{reach.min_x, reach.min_y, h.max_x, h.max_y} >
                      F4{h.min_x, h.min_y, reach.max_x, reach.max_y});
  const CellRange cell = corner_cells(h.min_x, h.min_y, h.max_x, h.max_y);
  h.x0 = cell.x0;
  h.y0 = cell.y0;
  c.x1 = cell.x1;
  c.y1 = cell.y1;
  return lanes(outside) != 0;
}

float TriggerWorld::choose_margin(double cell) {
  // None, or the width of a moving collider: the one with which the moving ones
  // as they are now read the fewest resting entries. Those at most the margin
  // wide read one cell, the others every cell their bounds cover (about
  // (1 + width / cell) (1 + height / cell)); a cell holds about as many entries as
  // the members' bounds, grown by the margin, cover cells.
  double members = 0, sum_x = 0, sum_y = 0, sum_xy = 0;
  for (const std::uint32_t r : m_members) {
    const Hot& h = m_hot[r];
    const double x = (static_cast<double>(h.max_x) - h.min_x) / cell + 1;
    const double y = (static_cast<double>(h.max_y) - h.min_y) / cell + 1;
    members += 1;
    sum_x += x;
    sum_y += y;
    sum_xy += x * y;
  }
  auto per_cell = [&](double margin) {
    const double m = margin / cell;
    return sum_xy + m * (sum_x + sum_y) + members * m * m;
  };
  // The candidates: the widest moving collider in each of kBins even steps of
  // width up to a cell, and what the colliders of the step read without it.
  constexpr int kBins = 16;
  struct Bin {
    float widest = -1;
    double cells = 0, colliders = 0;
  };
  Bin bins[kBins];
  double cells_read = 0;
  for (const std::uint32_t r : m_scanners) {
    const Hot& h = m_hot[r];
    const float width = std::max(h.max_x - h.min_x, h.max_y - h.min_y);
    const double cells = (1 + (static_cast<double>(h.max_x) - h.min_x) / cell) *
                         (1 + (static_cast<double>(h.max_y) - h.min_y) / cell);
    cells_read += cells;
    if (!(width <= cell)) continue;
    Bin& bin = bins[std::min(kBins - 1, static_cast<int>(width / cell * kBins))];
    bin.widest = std::max(bin.widest, width);
    bin.cells += cells;
    bin.colliders += 1;
  }
  float best = 0;
  double least = per_cell(0) * cells_read;
  for (const Bin& bin : bins) {
    if (bin.widest < 0) continue;
    // The colliders at most this wide read one cell each.
    cells_read -= bin.cells - bin.colliders;
    const double cost = per_cell(bin.widest) * cells_read;
    if (cost < least) {
      least = cost;
      best = bin.widest;
    }
  }
  return best;
}

void TriggerWorld::build_grid() {
  // The frame covers every usable collider's bounds, with a margin of two cells
  // for the moving ones to roam. Its cells are the set size, doubled while the
  // grid or its resting entries would outgrow a budget in proportion to the
  // colliders: a stray far-off shape or a huge box makes the grid coarser, never
  // unbounded. Every usable collider that held still joins the resting part.
  Grid& g = m_grid;
  m_members.clear();
  Aabb reach{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  std::size_t usable = 0;
  for (std::uint32_t r = 0; r < m_hot.size(); ++r) {
    if (!m_usable[r]) continue;
    const Hot& h = m_hot[r];
    reach = {std::min(reach.min_x, h.min_x), std::min(reach.min_y, h.min_y),
             std::max(reach.max_x, h.max_x), std::max(reach.max_y, h.max_y)};
    ++usable;
    if (!m_moved[r]) m_members.push_back(r);
  }
  g.valid = true;
  g.ranks_stale = false;
  g.members = m_members.size();
  g.evicted = 0;
  g.reach = reach;
  std::fill(g.member.begin(), g.member.end(), 0);
  m_still_outside = 0;
  const double budget = 64.0 * static_cast<double>(usable) + 4096.0;
  for (double cell = m_cell_size;; cell *= 2) {
    const double x0 = static_cast<double>(reach.min_x) - 2 * cell;
    const double y0 = static_cast<double>(reach.min_y) - 2 * cell;
    const double cols = std::floor((static_cast<double>(reach.max_x) + 2 * cell - x0) / cell) + 1;
    const double rows = std::floor((static_cast<double>(reach.max_y) + 2 * cell - y0) / cell) + 1;
    if (!(cols * rows <= budget)) continue;
    g.frame = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(1.0 / cell),
               static_cast<int>(cols), static_cast<int>(rows)};
    // A width of bounds (a float difference, rounded) at most small is, as an
    // exact difference, at most small * (1 + 2^-24) (or exact, where tiny): below
    // the margin.
    g.small = choose_margin(cell) * (1.0f + 0x1p-10f);  // room for the rounding of widths to come
    g.margin = g.small * (1.0f + 0x1p-20f);
    double entries = 0;
    for (std::size_t k = 0; k < m_members.size() && entries <= budget; ++k) {
      const std::uint32_t r = m_members[k];
      const Hot& h = m_hot[r];
      const CellRange c = corner_cells(h.min_x - g.margin, h.min_y - g.margin,
                                       h.max_x + g.margin, h.max_y + g.margin);
      g.cells_of[m_order[r]] = c;
      entries += static_cast<double>(c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1);
    }
    if (entries <= budget) break;
  }

  // The resting part: a counting sort of (cell, member). Count each cell's
  // entries, give each cell whole blocks, then fill them.
  g.extent = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
              std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  const std::size_t cols = static_cast<std::size_t>(g.frame.cols);
  const std::size_t cells = cols * static_cast<std::size_t>(g.frame.rows);
  g.fill.assign(cells, 0);
  for (const std::uint32_t r : m_members) {
    const Hot& h = m_hot[r];
    const CellRange& c = g.cells_of[m_order[r]];
    for (int y = c.y0; y <= c.y1; ++y) {
      std::uint32_t* row = g.fill.data() + static_cast<std::size_t>(y) * cols;
      for (int x = c.x0; x <= c.x1; ++x) ++row[x];
    }
    g.extent = {std::min(g.extent.min_x, h.min_x), std::min(g.extent.min_y, h.min_y),
                std::max(g.extent.max_x, h.max_x), std::max(g.extent.max_y, h.max_y)};
    g.member[m_order[r]] = 1;
  }
  g.start.resize(cells + 1);
  g.start[0] = 0;
  g.outside_cost = 0;
  for (std::size_t c = 0; c < cells; ++c) {
    g.start[c + 1] = g.start[c] + (g.fill[c] + 3) / 4;
    g.fill[c] = 0;
  }
  // Unused places: a centre that no comparison takes.
  RestBlock empty{};
  for (int k = 0; k < 4; ++k) empty.cx[k] = empty.cy[k] = std::numeric_limits<float>::quiet_NaN();
  g.made_cost = 4 * static_cast<std::size_t>(g.start[cells]) + m_hot.size() + cells;
  g.blocks.assign(g.start[cells], empty);
  g.block_slots.assign(g.start[cells], BlockSlots{});
  g.block_filters.assign(g.start[cells], BlockFilter{});
  g.rest_filter.assign(cells, Filter{0, 0});
  for (const std::uint32_t r : m_members) {
    const std::uint32_t slot = m_order[r];
    const CellRange& c = g.cells_of[slot];
    const WorldShape& shape = m_last_shape[slot];
    const Vec2 e = extent(shape);
    const float radius =
        shape.kind == ColliderShape::Box ? std::numeric_limits<float>::quiet_NaN() : shape.radius;
    for (int y = c.y0; y <= c.y1; ++y) {
      for (int x = c.x0; x <= c.x1; ++x) {
        const std::size_t cell = static_cast<std::size_t>(y) * cols + static_cast<std::size_t>(x);
        const std::uint32_t place = g.fill[cell]++;
        const std::size_t block = g.start[cell] + place / 4;
        RestBlock& b = g.blocks[block];
        BlockFilter& f = g.block_filters[block];
        const std::uint32_t k = place % 4;
        b.cx[k] = shape.center.x;
        b.cy[k] = shape.center.y;
        b.ex[k] = e.x;
        b.ey[k] = e.y;
        b.radius[k] = radius;
        b.low_x[k] = c.x0;
        b.low_y[k] = c.y0;
        b.rank[k] = r;
        g.block_slots[block].slot[k] = slot;
        f.layer[k] = static_cast<std::int32_t>(m_slot_filter[slot].layer);
        f.meets[k] = static_cast<std::int32_t>(m_slot_filter[slot].meets);
        g.rest_filter[cell].layer |= m_slot_filter[slot].layer;
        g.rest_filter[cell].meets |= m_slot_filter[slot].meets;
      }
    }
  }
}

void TriggerWorld::evict(std::uint32_t slot) {
  // Its entries become unused places, which meet nothing; the cells' filters and
  // the extent stay as wide as they were, which only costs a look.
  Grid& g = m_grid;
  g.member[slot] = 0;
  if (!g.valid) return;  // made again before the next scan
  const CellRange& cells = g.cells_of[slot];
  const std::size_t cols = static_cast<std::size_t>(g.frame.cols);
  for (int y = cells.y0; y <= cells.y1; ++y) {
    for (int x = cells.x0; x <= cells.x1; ++x) {
      const std::size_t cell = static_cast<std::size_t>(y) * cols + static_cast<std::size_t>(x);
      for (std::uint32_t block = g.start[cell]; block < g.start[cell + 1]; ++block) {
        RestBlock& b = g.blocks[block];
        BlockSlots& slots = g.block_slots[block];
        for (int k = 0; k < 4; ++k) {
          if (slots.slot[k] != slot || std::isnan(b.cx[k])) continue;
          b.cx[k] = b.cy[k] = std::numeric_limits<float>::quiet_NaN();
          b.ex[k] = b.ey[k] = b.radius[k] = 0;
          slots.slot[k] = 0;
          g.block_filters[block].layer[k] = g.block_filters[block].meets[k] = 0;
        }
      }
    }
  }
  ++g.evicted;
}

bool TriggerWorld::place_moving(bool may_refuse) {
  // Every usable collider outside the resting part, by rank: the moved ones and
  // those that came to rest since the grid was built. With `may_refuse`, false
  // when so many of them are outside the frame that it should be made again.
  Grid& g = m_grid;
  m_members.clear();
  std::size_t outside = 0;
  // The moved ones (never members: they were taken out) in ascending rank, then
  // those that held still and are not members now.
  for (const std::uint32_t r : m_scanners) {
    outside += place(r);
    m_members.push_back(r);
  }
  for (const std::uint32_t r : m_still_apart) {
    if (g.member[m_order[r]]) continue;
    outside += place(r);
    m_members.push_back(r);
  }
  if (may_refuse && outside > 16 + m_members.size() / 8) return false;
  // Counting sort of (cell, rank): cell c is [start[c], start[c + 1]), its moved
  // entries first, in ascending rank, up to split[c], then those that held still.
  const std::size_t cols = static_cast<std::size_t>(g.frame.cols);
  const std::size_t cells = cols * static_cast<std::size_t>(g.frame.rows);
  g.moving_start.assign(cells + 1, 0);
  std::uint32_t* start = g.moving_start.data();
  // Colliders that held still outside the resting part are placed again and
  // again; once that has cost about what making the grid again would, it is made
  // again with them in its resting part.
  std::size_t held_still_cells = 0;
  for (const std::uint32_t r : m_members) {
    const Hot& h = m_hot[r];
    const HighCell& c = m_high[r];
    for (int y = h.y0; y <= c.y1; ++y) {
      std::uint32_t* row = start + static_cast<std::size_t>(y) * cols + 1;
      for (int x = h.x0; x <= c.x1; ++x) ++row[x];
    }
    if (h.entry >= kHeldStill) {
      held_still_cells += static_cast<std::size_t>(c.x1 - h.x0 + 1) * (c.y1 - h.y0 + 1);
    }
  }
  g.outside_cost += held_still_cells;
  for (std::size_t k = 1; k <= cells; ++k) start[k] += start[k - 1];
  g.moving.resize(start[cells]);
  g.moving_split.assign(start, start + cells);
  g.fill.assign(start + 1, start + cells + 1);
  std::uint32_t* entries = g.moving.data();
  std::uint32_t* const front = g.moving_split.data();
  std::uint32_t* const back = g.fill.data();
  for (const std::uint32_t r : m_members) {
    const Hot& h = m_hot[r];
    const HighCell& c = m_high[r];
    const bool moved = h.entry < kHeldStill;
    for (int y = h.y0; y <= c.y1; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * cols;
      for (int x = h.x0; x <= c.x1; ++x) {
        const std::size_t cell = row + static_cast<std::size_t>(x);
        entries[moved ? front[cell]++ : --back[cell]] = r;
      }
    }
  }
  if (m_choosy != 0) {
    g.moving_filter.assign(cells, Filter{0, 0});
    for (const std::uint32_t r : m_members) {
      const Hot& h = m_hot[r];
      const HighCell& c = m_high[r];
      const Filter f = m_filter[r];
      for (int y = h.y0; y <= c.y1; ++y) {
        Filter* const row = g.moving_filter.data() + static_cast<std::size_t>(y) * cols;
        for (int x = h.x0; x <= c.x1; ++x) {
          row[x].layer |= f.layer;
          row[x].meets |= f.meets;
        }
      }
    }
  }
  return true;
}

// A pair shares several cells of the grid when both span them; it is taken only
// in the one whose corner is the larger of the two low corners, which both always
// cover. Both low corners are at or before any cell they share, so in cell (x, y)
// that is: (x is the scanner's low column or the other's) and (y is the
// scanner's low row or the other's).
template <bool kFiltered>
std::size_t TriggerWorld::scan(std::uint32_t i, std::size_t found) {
  // The partners of the moved collider i, as keys into m_found from place `found`
  // on: every entry of another object whose bounds meet i's and whose pair i is
  // the scanner of, cell by cell.
  //
  // In the resting part that is every member. Four entries are tested at once;
  // between two circles that is the whole test, done as overlaps() does it, and a
  // box takes the full test afterwards. A member's entries cover its bounds grown
  // by the grid's margin. When i is at most `small` wide and high, so at most the
  // margin (as exact numbers: see build_grid()), a member whose bounds meet i's
  // has its low edge at most i's high edge, so at most i's low edge plus the
  // margin, and its high edge at least i's low edge: its entries cover i's low
  // corner cell, and i reads the resting part there only.
  //
  // In the moving part that is every entry that held still, and every moved one
  // of higher rank: those after i in the cell's moved entries, which hold i itself
  // in every cell its bounds cover.
  const Grid& g = m_grid;
  const Hot a = m_hot[i];
  const HighCell high = m_high[i];
  const std::size_t cols = static_cast<std::size_t>(g.frame.cols);
  const WorldShape* const shapes = m_last_shape.data();
  const std::uint32_t* const order = m_order.data();
  const Hot* const hot = m_hot.data();
  const Filter* const filters = m_filter.data();
  const Filter filter = filters[i];
  const WorldShape& shape = shapes[order[i]];
  const std::uint64_t scanner = static_cast<std::uint64_t>(i) << 32;
  const std::uint32_t scanner_rank = i;
  const bool resting = !(a.max_x < g.extent.min_x || g.extent.max_x < a.min_x ||
                         a.max_y < g.extent.min_y || g.extent.max_y < a.min_y);
  const bool small = a.max_x - a.min_x <= g.small && a.max_y - a.min_y <= g.small;
  const bool resting_beyond = resting && !small;
  // Only an object with another collider can meet itself.
  const bool shared = (a.object & kSharedObject) != 0;
  const F4 min_x = splat(a.min_x), max_x = splat(a.max_x);
  const F4 min_y = splat(a.min_y), max_y = splat(a.max_y);
  const F4 cx = splat(shape.center.x), cy = splat(shape.center.y), radius = splat(shape.radius);
  const I4 full = splat(shape.kind == ColliderShape::Box ? -1 : 0);
  const I4 layer = splat(static_cast<std::int32_t>(filter.layer));
  const I4 meets = splat(static_cast<std::int32_t>(filter.meets));
  const std::uint32_t* const entries = g.moving.data();
  // Nothing in a cell meets i, or i meets nothing in it.
  auto apart = [&](const Filter& f) {
    return (f.layer & filter.meets) == 0 || (f.meets & filter.layer) == 0;
  };
  bool in_order = true;
  auto scan_cell = [&](int x, int y, auto own_cell) {
    const std::size_t cell = static_cast<std::size_t>(y) * cols + static_cast<std::size_t>(x);
    const RestBlock* b = g.blocks.data() + g.start[cell];
    const RestBlock* end = g.blocks.data() + g.start[cell + 1];
    if (!(decltype(own_cell)::value ? resting : resting_beyond) ||
        (kFiltered && apart(g.rest_filter[cell]))) {
      end = b;
    }
    const std::uint32_t begin = g.moving_start[cell], split = g.moving_split[cell];
    const std::uint32_t moving_end = g.moving_start[cell + 1];
    // Not when i is alone there, or (i's own bits being among the cell's, this
    // looks past i) nothing there can pair with it.
    const bool moving = moving_end - begin >= 2 && !(kFiltered && apart(g.moving_filter[cell]));
    std::uint64_t* out = m_found.data() + found;
    const I4 column = splat(x), row = splat(y);
    const I4 column_ok = splat(x == a.x0 ? -1 : 0), row_ok = splat(y == a.y0 ? -1 : 0);
    for (; b != end; ++b) {
      // The circle test first: most blocks that fail, fail it, and need no more.
      const F4 bx = load(b->cx), by = load(b->cy), their_radius = load(b->radius);
      const F4 dx = cx - bx, dy = cy - by, r = radius + their_radius;
      const I4 needs_full = full | (their_radius != their_radius);
      I4 t = needs_full | (dx * dx + dy * dy <= r * r);
      if (lanes(t) == 0) continue;
      // The entries' bounds, made as bounds() makes them.
      const F4 ex = load(b->ex), ey = load(b->ey);
      t &= (min_x <= bx + ex) & (bx - ex <= max_x);
      t &= (min_y <= by + ey) & (by - ey <= max_y);
      if constexpr (kFiltered) {
        const BlockFilter& f = g.block_filters[static_cast<std::size_t>(b - g.blocks.data())];
        t &= ((meets & load(f.layer)) != splat(0)) & ((load(f.meets) & layer) != splat(0));
      }
      // In the scanner's low corner cell every pair it has there is its own.
      if constexpr (!decltype(own_cell)::value) {
        t &= (load(b->low_x) == column) | column_ok;
        t &= (load(b->low_y) == row) | row_ok;
      }
      const unsigned lanes_taken = lanes(t);
      if (shared || lanes(t & needs_full) != 0) [[unlikely]] {
        for (unsigned left = lanes_taken; left != 0; left &= left - 1) {
          const int k = std::countr_zero(left);
          const std::uint32_t j = b->rank[k];
          if (shared && hot[j].object == a.object) continue;
          if (needs_full[k] && !overlaps(shape, shapes[order[j]])) continue;
          *out++ = scanner | j;
        }
        continue;
      }
      // The common case, without a branch per taker: every lane's key is
      // written, and only the takers are counted.
      out = put_keys(out, scanner_rank, b->rank, lanes_taken);
    }
    // Keys from one cell's resting part come in rank order, and so in order.
    std::uint64_t* const in_order_end = decltype(own_cell)::value ? out : m_found.data() + found;
    if (moving) {
      const bool own_column = x == a.x0, own_row = y == a.y0;
      auto test = [&](std::uint32_t j) {
        // Where layers pair only some colliders, most entries are of layers that
        // never pair with i (shots among shots): passed over first.
        if constexpr (kFiltered) {
          if (((filter.meets & filters[j].layer) == 0) | ((filters[j].meets & filter.layer) == 0)) {
            return;
          }
        }
        const Hot& o = hot[j];
        const bool take = (a.object != o.object) & (own_column | (o.x0 == x)) &
                          (own_row | (o.y0 == y)) & (a.min_x <= o.max_x) & (o.min_x <= a.max_x) &
                          (a.min_y <= o.max_y) & (o.min_y <= a.max_y);
        if (take && overlaps(shape, shapes[order[j]])) *out++ = scanner | j;
      };
      std::uint32_t p = split;
      while (entries[--p] != i) test(entries[p]);
      for (p = split; p < moving_end; ++p) test(entries[p]);
    }
    if (out != in_order_end) in_order = false;
    found = static_cast<std::size_t>(out - m_found.data());
  };
  // In its own low corner cell, whatever i meets is taken there.
  scan_cell(a.x0, a.y0, std::true_type{});
  if (a.x0 != high.x1 || a.y0 != high.y1) {
    for (int y = a.y0; y <= high.y1; ++y) {
      for (int x = y == a.y0 ? a.x0 + 1 : a.x0; x <= high.x1; ++x) {
        scan_cell(x, y, std::false_type{});
      }
    }
  }
  m_keys_in_order = in_order;
  return found;
}

void TriggerWorld::find_pairs() {
  m_found.clear();
  // Pairs of two colliders that both held still since the last sub-step overlap
  // exactly when they did then, so their contacts stand untested. Every other pair
  // has a side that moved (or joined): the moved colliders look for them.
  if (m_scanners.empty()) return;
  // The grid is made again when enough colliders came to rest outside it, or
  // placing those again and again has cost about what making it does, when many
  // of its members moved or left (their places stand unused), and when too many
  // moving ones left its frame.
  if (!m_grid.valid || m_still_outside > m_grid.members / 4 + 16 ||
      m_grid.evicted > m_grid.members / 2 + 16 || m_grid.outside_cost > m_grid.made_cost) {
    build_grid();
  }
  if (m_grid.ranks_stale) {
    // Colliders joined or left around the members: their ranks shifted. (Unused
    // places read slot 0, whatever it holds; they are never taken.)
    for (std::size_t block = 0; block < m_grid.blocks.size(); ++block) {
      const BlockSlots& slots = m_grid.block_slots[block];
      for (int k = 0; k < 4; ++k) m_grid.blocks[block].rank[k] = m_rank[slots.slot[k]];
    }
    m_grid.ranks_stale = false;
  }
  if (!place_moving(true)) {
    build_grid();
    place_moving(false);
  }
  // Scanners in ascending rank, each scanner's keys in ascending partner order:
  // the keys come out ascending, with no sort of the whole list.
  std::size_t count = 0;
  for (const std::uint32_t i : m_scanners) {
    // A scanner finds each partner once, and writes at most three places past
    // what it keeps.
    if (m_found.size() < count + m_hot.size() + 4) m_found.resize(2 * (count + m_hot.size() + 4));
    const std::size_t first = count;
    count = m_choosy == 0 ? scan<false>(i, count) : scan<true>(i, count);
    // Most often in order already: a small scanner reads the resting part in one
    // cell, whose entries are in rank order. Otherwise a few keys at most, so by
    // insertion; a large shape's many by a sort.
    if (m_keys_in_order) continue;
    std::uint64_t* found = m_found.data();
    if (count - first > 24) {
      std::sort(found + first, found + count);
      continue;
    }
    for (std::size_t k = first + 1; k < count; ++k) {
      const std::uint64_t key = found[k];
      std::size_t at = k;
      for (; at > first && found[at - 1] > key; --at) found[at] = found[at - 1];
      found[at] = key;
    }
  }
  m_found.resize(count);
}

// ---- the comparison -------------------------------------------------------------

void TriggerWorld::collect_retests() {
  // The previous contacts that need a test, as keys in this sub-step's ranks:
  // those with a side that moved. One whose side left the pass ends here without
  // an event. One whose sides both held still rests, and stands.
  m_retest.clear();
  bool ascending = true;
  std::uint64_t last = 0;
  auto retest = [&](std::uint32_t ra, std::uint32_t rb) {
    const std::uint32_t lo = std::min(ra, rb), hi = std::max(ra, rb);
    const std::uint64_t key = m_moved[lo] ? pack(lo, hi) : pack(hi, lo);
    ascending = ascending && key > last;
    last = key;
    m_retest.push_back(key);
  };
  if (m_resting_stale) {
    auto stays = [&](const SlotPair& p) {
      const std::uint32_t ra = m_rank[p.a], rb = m_rank[p.b];
      if (ra == kNoRank || rb == kNoRank) return false;
      if (!m_moved[ra] && !m_moved[rb]) return true;
      retest(ra, rb);
      return false;
    };
    m_resting.erase(std::remove_if(m_resting.begin(), m_resting.end(),
                                   [&](const SlotPair& p) { return !stays(p); }),
                    m_resting.end());
    m_resting_stale = false;
  }
  // The moving contacts. While the same colliders keep moving and none joins or
  // leaves, every one of them is to be tested again under the same key.
  if (m_retest.empty() && !m_ranks_shifted && m_last_moved == m_moved) {
    m_retest.swap(m_moving);
    return;
  }
  for (const std::uint64_t key : m_moving) {
    std::uint32_t ra = pair_lo(key), rb = pair_hi(key);
    if (m_ranks_shifted) {
      ra = m_rank[m_last_order[ra]];
      rb = m_rank[m_last_order[rb]];
      if (ra == kNoRank || rb == kNoRank) continue;
    }
    if (!m_moved[ra] && !m_moved[rb]) {
      m_resting.push_back({m_order[ra], m_order[rb]});
    } else {
      retest(ra, rb);
    }
  }
  // Ranks shifted by joins and leaves keep their order; keys change order only
  // when a collider started or stopped moving, or a resting contact woke.
  if (!ascending) sort_keys(m_retest);
}

void TriggerWorld::sort_keys(Keys& keys) {
  // Keys group by their scanner, a rank: many keys are bucketed by it, a counting
  // sort, and each bucket, a few keys, is then sorted on its own.
  const std::size_t n = m_hot.size();
  if (keys.size() < 64 || keys.size() * 4 < n) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  m_bucket_end.assign(n + 1, 0);
  for (const std::uint64_t k : keys) ++m_bucket_end[pair_lo(k) + 1];
  for (std::size_t b = 1; b <= n; ++b) m_bucket_end[b] += m_bucket_end[b - 1];
  m_sorted_pairs.resize(keys.size());
  std::uint64_t* const sorted = m_sorted_pairs.data();
  for (const std::uint64_t k : keys) sorted[m_bucket_end[pair_lo(k)]++] = k;
  // Placing moved each bucket's start onto its end.
  for (std::size_t b = 0, begin = 0; b < n; ++b) {
    const std::size_t end = m_bucket_end[b];
    if (end - begin > 16) {
      std::sort(sorted + begin, sorted + end);
    } else {
      for (std::size_t k = begin + 1; k < end; ++k) {
        const std::uint64_t key = sorted[k];
        std::size_t at = k;
        for (; at > begin && sorted[at - 1] > key; --at) sorted[at] = sorted[at - 1];
        sorted[at] = key;
      }
    }
    begin = end;
  }
  keys.swap(m_sorted_pairs);
}

void TriggerWorld::compare_with_previous() {
  collect_retests();
  m_event_keys.clear();
  auto event = [this](std::uint64_t key, bool enter) {
    const std::uint32_t a = pair_lo(key), b = pair_hi(key);
    const std::uint32_t lo = std::min(a, b), hi = std::max(a, b);
    m_event_keys.push_back(
        {static_cast<std::uint64_t>(m_hot[lo].object & kRankMask) << 32 |
             (m_hot[hi].object & kRankMask),
         static_cast<std::uint64_t>(!enter) << 63 | static_cast<std::uint64_t>(lo) << 31 | hi});
  };
  // One merge of the contacts tested again with the pairs the scans found. Found
  // again: it stands. Not found: it exits. Found, but not a contact before: it
  // enters. What the scans found is the new list of moving contacts.
  const std::uint64_t* before = m_retest.data();
  const std::uint64_t* const before_end = before + m_retest.size();
  const std::uint64_t* now = m_found.data();
  const std::uint64_t* const now_end = now + m_found.size();
  while (before != before_end && now != now_end) {
    const std::uint64_t x = *before, y = *now;
    if (x == y) {
      ++before;
      ++now;
    } else if (x < y) {
      event(x, false);
      ++before;
    } else {
      event(y, true);
      ++now;
    }
  }
  for (; before != before_end; ++before) event(*before, false);
  for (; now != now_end; ++now) event(*now, true);
  m_moving.swap(m_found);
  m_last_order = m_order;
  m_last_moved.swap(m_moved);
  m_ranks_shifted = false;
  // No contact names the colliders that left any more: their slots are free.
  m_free.insert(m_free.end(), m_releasing.begin(), m_releasing.end());
  m_releasing.clear();

  // Delivery order: (lower object, higher object, enter before exit, then the
  // colliders' ranks, which is component order within an object). Many events
  // are bucketed by their lower object first, a counting sort; each bucket, like
  // a short list, is then sorted by insertion.
  auto earlier = [](const EventKey& x, const EventKey& y) {
    return x.objects != y.objects ? x.objects < y.objects : x.order < y.order;
  };
  auto insertion_sort = [&](EventKey* first, EventKey* last) {
    for (EventKey* k = first + 1; k < last; ++k) {
      const EventKey key = *k;
      EventKey* at = k;
      for (; at > first && earlier(key, at[-1]); --at) *at = at[-1];
      *at = key;
    }
  };
  if (m_event_keys.size() * 8 < m_hot.size()) {
    std::sort(m_event_keys.begin(), m_event_keys.end(), earlier);
  } else {
    const std::size_t n = m_hot.size();
    m_bucket_end.assign(n + 1, 0);
    for (const EventKey& k : m_event_keys) ++m_bucket_end[(k.objects >> 32) + 1];
    for (std::size_t b = 1; b <= n; ++b) m_bucket_end[b] += m_bucket_end[b - 1];
    m_sorted_keys.resize(m_event_keys.size());
    for (const EventKey& k : m_event_keys) m_sorted_keys[m_bucket_end[k.objects >> 32]++] = k;
    // Placing moved each bucket's start onto its end.
    EventKey* const keys = m_sorted_keys.data();
    for (std::size_t b = 0, begin = 0; b < n; ++b) {
      const std::size_t end = m_bucket_end[b];
      if (end - begin > 1) insertion_sort(keys + begin, keys + end);
      begin = end;
    }
    m_event_keys.swap(m_sorted_keys);
  }
  m_events.clear();
  for (const EventKey& k : m_event_keys) {
    m_events.push_back({m_order[static_cast<std::uint32_t>(k.order >> 31) & kRankMask],
                        m_order[static_cast<std::uint32_t>(k.order) & kRankMask],
                        (k.order >> 63) == 0});
  }
}

// ---- delivery -------------------------------------------------------------------

// A slot that leaves the pass during delivery is only freed by the next
// sub-step's comparison, so while the events are delivered an event's slots hold
// either the colliders it was found with or nothing.
bool TriggerWorld::still_live(const Event& e) const {
  return m_slots[e.lo_slot].collider && m_slots[e.hi_slot].collider;
}

void TriggerWorld::deliver(const std::vector<Event>& events) {
  FlagScope scope(m_delivering);
  // Most objects have no component that hears trigger events (shots, targets):
  // a look at their types passes them over.
  auto hears = [](const Collider& c, bool enter) {
    for (const auto& component : c.object().components()) {
      const ComponentType& type = component->attached_type();
      if (enter ? type.has_trigger_enter() : type.has_trigger_exit()) return true;
    }
    return false;
  };
  for (const Event& e : events) {
    if (still_live(e) && hears(*m_slots[e.lo_slot].collider, e.enter)) {
      deliver_side(e, true);
    }
    if (still_live(e) && hears(*m_slots[e.hi_slot].collider, e.enter)) {
      deliver_side(e, false);
    }
  }
}

void TriggerWorld::deliver_side(const Event& e, bool to_lo) {
  if (!still_live(e)) return;
  Collider& self = *m_slots[to_lo ? e.lo_slot : e.hi_slot].collider;
  Collider& other = *m_slots[to_lo ? e.hi_slot : e.lo_slot].collider;
  // Components added by these calls do not get this event.
  const std::size_t count = self.object().components().size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& target = *self.object().components()[i];
    // A component whose type hears no such event is passed over: nothing to call.
    const ComponentType& type = target.attached_type();
    if (!(e.enter ? type.has_trigger_enter() : type.has_trigger_exit())) continue;
    if (!target.alive()) continue;
    if (e.enter) {
      target.on_trigger_enter(other);
    } else {
      target.on_trigger_exit(other);
    }
    // Any call may switch off or destroy either side.
    if (!still_live(e)) return;
  }
}

// ---- inspection -------------------------------------------------------------------

std::vector<Collider*> TriggerWorld::contacts_of(const Collider& collider) const {
  std::vector<Collider*> out;
  if (collider.m_registry != this) return out;
  const std::uint32_t slot = collider.m_slot;
  auto note = [&](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t other = a == slot ? b : b == slot ? a : kNoRank;
    if (other != kNoRank && m_slots[other].collider) out.push_back(m_slots[other].collider);
  };
  for (const SlotPair& p : m_resting) note(p.a, p.b);
  for (const std::uint64_t key : m_moving) {
    note(m_last_order[pair_lo(key)], m_last_order[pair_hi(key)]);
  }
  std::sort(out.begin(), out.end(), [this](const Collider* x, const Collider* y) {
    return slot_before(x->m_slot, y->m_slot);
  });
  return out;
}

std::size_t TriggerWorld::contact_count() const {
  auto live = [this](std::uint32_t a, std::uint32_t b) {
    return m_slots[a].collider && m_slots[b].collider;
  };
  std::size_t count = 0;
  for (const SlotPair& p : m_resting) count += live(p.a, p.b);
  for (const std::uint64_t key : m_moving) {
    count += live(m_last_order[pair_lo(key)], m_last_order[pair_hi(key)]);
  }
  return count;
}

std::vector<Collider*> TriggerWorld::query(Vec2 world_point, bool first_only) const {
  struct Hit {
    Collider* collider;
    float z;
    std::uint64_t object_id, sequence;
    // Topmost first: nearest the camera, then the later-created object and component.
    bool operator<(const Hit& o) const {
      if (z != o.z) return z < o.z;
      if (object_id != o.object_id) return object_id > o.object_id;
      return sequence > o.sequence;
    }
  };
  std::vector<Hit> hits;
  for (std::uint32_t slot : m_order) {
    const Slot& s = m_slots[slot];
    const WorldShape shape = s.collider->world_shape();
    if (!finite(shape) || !std::isfinite(shape.z) || !contains(shape, world_point)) continue;
    const Hit hit{s.collider, shape.z, s.object_id, s.sequence};
    if (first_only && !hits.empty()) {
      if (hit < hits.front()) hits.front() = hit;
    } else {
      hits.push_back(hit);
    }
  }
  std::sort(hits.begin(), hits.end());
  std::vector<Collider*> out;
  out.reserve(hits.size());
  for (const Hit& h : hits) out.push_back(h.collider);
  return out;
}

Collider* TriggerWorld::query_point(Vec2 world_point) const {
  const std::vector<Collider*> hit = query(world_point, true);
  return hit.empty() ? nullptr : hit.front();
}

std::vector<Collider*> TriggerWorld::query_all(Vec2 world_point) const {
  return query(world_point, false);
}

}  // namespace engine
