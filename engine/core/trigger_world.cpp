// The trigger pass: fixed sub-steps, the broad phase on a uniform grid, the
// comparison with the previous sub-step's contacts, and event delivery.
//
// Colliders in the pass hold a slot (stable while they stay in it) and a rank
// (their position in m_order, sorted by object id then component sequence; ranks
// shift as colliders join and leave). A sub-step works in ranks, with pairs packed
// as rank_lo << 32 | rank_hi; contacts are kept in slots between sub-steps.
// Joining and leaving never reorders the colliders that stay, so the previous
// contacts, mapped to the new ranks, are still in ascending order and the
// comparison is a single merge.
//
// Most colliders of a wave hold still from one sub-step to the next (targets,
// turrets): only pairs with a side that moved are tested again.

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"

namespace engine {

namespace {

constexpr std::uint32_t kNoRank = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kNoPair = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t kHeldStill = 1u << 31;  // ranks stay far below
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
bool same_place(const WorldShape& a, const WorldShape& b) {
  return a.kind == b.kind && a.center.x == b.center.x && a.center.y == b.center.y &&
         a.radius == b.radius && a.half.x == b.half.x && a.half.y == b.half.y &&
         a.axis_x.x == b.axis_x.x && a.axis_x.y == b.axis_x.y && a.axis_y.x == b.axis_y.x &&
         a.axis_y.y == b.axis_y.y;
}

bool finite(const Aabb& b) {
  return std::isfinite(b.min_x) && std::isfinite(b.min_y) && std::isfinite(b.max_x) &&
         std::isfinite(b.max_y);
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

}  // namespace

TriggerWorld::TriggerWorld(World& world, float cell_size) : m_world(world), m_cell_size(1.0f) {
  if (world.service<TriggerWorld>()) {
    throw std::logic_error("this world already has a TriggerWorld");
  }
  set_cell_size(cell_size);
  world.add_system(FramePhase::Physics, *this);
  world.set_service<TriggerWorld>(this);
  // Colliders and bodies shown before the pass existed join it now.
  for (const auto* roots : {&world.persistent_roots(), &world.scene_roots()}) {
    for (const auto& root : *roots) {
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
}

// ---- membership ----------------------------------------------------------------

bool TriggerWorld::slot_before(std::uint32_t a, std::uint32_t b) const {
  const Slot& x = m_slots[a];
  const Slot& y = m_slots[b];
  return x.object_id != y.object_id ? x.object_id < y.object_id : x.sequence < y.sequence;
}

void TriggerWorld::add(Collider& c) {
  std::uint32_t slot;
  if (!m_free.empty()) {
    slot = m_free.back();
    m_free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(m_slots.size());
    m_slots.emplace_back();
    m_last_shape.emplace_back();
    m_last_known.push_back(0);
  }
  m_slots[slot] = {&c, c.object().id(), c.sequence()};
  c.m_registry = this;
  c.m_slot = slot;
  m_order.insert(
      std::upper_bound(m_order.begin(), m_order.end(), slot,
                       [this](std::uint32_t a, std::uint32_t b) { return slot_before(a, b); }),
      slot);
}

void TriggerWorld::remove(Collider& c) {
  const std::uint32_t slot = c.m_slot;
  auto it =
      std::lower_bound(m_order.begin(), m_order.end(), slot,
                       [this](std::uint32_t a, std::uint32_t b) { return slot_before(a, b); });
  if (it != m_order.end() && *it == slot) m_order.erase(it);
  // The slot's contacts are dropped by the next comparison; only then may the slot
  // be handed out again.
  m_slots[slot].collider = nullptr;
  m_last_known[slot] = 0;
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
  if (m_events.empty()) return;
  std::vector<Event> events;
  events.swap(m_events);
  deliver(events);
  events.clear();
  m_events.swap(events);  // keep the capacity for the next sub-step
}

void TriggerWorld::gather() {
  const std::size_t n = m_order.size();
  m_rank.assign(m_slots.size(), kNoRank);
  m_shapes.resize(n);
  m_hot.resize(n);
  m_usable.resize(n);
  m_moved.resize(n);
  for (std::size_t r = 0; r < n; ++r) {
    const std::uint32_t slot = m_order[r];
    const Slot& s = m_slots[slot];
    const WorldShape shape = s.collider->world_shape();
    m_shapes[r] = shape;
    Hot& h = m_hot[r];
    h.box = bounds(shape);
    h.rank = static_cast<std::uint32_t>(r);
    // Colliders of one object are neighbours in rank order; the first one's rank
    // names the object.
    h.object = r > 0 && m_slots[m_order[r - 1]].object_id == s.object_id
                   ? m_hot[r - 1].object
                   : static_cast<std::uint32_t>(r);
    // A shape gone non-finite (a NaN position, say) meets nothing until it heals.
    // Finite bounds imply a finite shape: any non-finite part spoils them.
    m_usable[r] = finite(h.box);
    m_moved[r] = !m_last_known[slot] || !same_place(shape, m_last_shape[slot]);
    m_rank[slot] = static_cast<std::uint32_t>(r) << 1 | m_moved[r];
    m_last_shape[slot] = shape;
    m_last_known[slot] = 1;
  }
}

bool TriggerWorld::choose_grid() {
  float x0 = std::numeric_limits<float>::max(), y0 = x0;
  float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
  std::size_t usable = 0;
  for (std::size_t i = 0; i < m_hot.size(); ++i) {
    if (!m_usable[i]) continue;
    const Aabb& b = m_hot[i].box;
    ++usable;
    x0 = std::min(x0, b.min_x);
    y0 = std::min(y0, b.min_y);
    x1 = std::max(x1, b.max_x);
    y1 = std::max(y1, b.max_y);
  }
  if (usable < 2) return false;

  // The grid covers the bounds of this sub-step's shapes. Its cells are the set
  // size, doubled while the grid or its entries would outgrow a budget in
  // proportion to the colliders: a stray far-off shape or a huge box makes the
  // grid coarser, never unbounded. Cell coordinates are clamped into the grid, so
  // rounding can never place a shape outside it.
  const double budget = 64.0 * static_cast<double>(usable) + 4096.0;
  for (double cell = m_cell_size;; cell *= 2) {
    const double cols = std::floor((static_cast<double>(x1) - x0) / cell) + 1;
    const double rows = std::floor((static_cast<double>(y1) - y0) / cell) + 1;
    if (cols * rows > budget) continue;
    m_cols = static_cast<int>(cols);
    m_rows = static_cast<int>(rows);
    const double inverse = 1.0 / cell;
    // Clamped to >= 0 first, so truncation is the floor.
    auto cell_of = [inverse](float v, float origin, int count) {
      const double k = (static_cast<double>(v) - origin) * inverse;
      return static_cast<int>(std::clamp(k, 0.0, static_cast<double>(count - 1)));
    };
    double entries = 0;
    for (std::size_t i = 0; i < m_hot.size() && entries <= budget; ++i) {
      if (!m_usable[i]) continue;
      Hot& h = m_hot[i];
      h.x0 = cell_of(h.box.min_x, x0, m_cols);
      h.y0 = cell_of(h.box.min_y, y0, m_rows);
      h.x1 = cell_of(h.box.max_x, x0, m_cols);
      h.y1 = cell_of(h.box.max_y, y0, m_rows);
      entries += static_cast<double>(h.x1 - h.x0 + 1) * (h.y1 - h.y0 + 1);
    }
    if (entries <= budget) return true;
  }
}

void TriggerWorld::CellColumns::resize(std::size_t n) {
  for (auto* v : {&min_x, &min_y, &max_x, &max_y}) v->resize(n);
  for (auto* v : {&x0, &y0}) v->resize(n);
  for (auto* v : {&order, &object}) v->resize(n);
}

void TriggerWorld::build_grid() {
  // Counting sort of (cell, rank): each cell's run comes out in ascending rank.
  const std::size_t cells = static_cast<std::size_t>(m_cols) * static_cast<std::size_t>(m_rows);
  m_cell_start.assign(cells + 1, 0);
  for (std::size_t i = 0; i < m_hot.size(); ++i) {
    if (!m_usable[i]) continue;
    const Hot& h = m_hot[i];
    for (int y = h.y0; y <= h.y1; ++y) {
      for (int x = h.x0; x <= h.x1; ++x) {
        ++m_cell_start[static_cast<std::size_t>(y) * m_cols + x + 1];
      }
    }
  }
  for (std::size_t c = 1; c <= cells; ++c) m_cell_start[c] += m_cell_start[c - 1];
  m_cell_fill.assign(m_cell_start.begin(), m_cell_start.end() - 1);
  m_cells.resize(m_cell_start[cells]);
  for (std::size_t i = 0; i < m_hot.size(); ++i) {
    if (!m_usable[i]) continue;
    const Hot& h = m_hot[i];
    const std::uint32_t order = m_moved[i] ? h.rank : h.rank + kHeldStill;
    for (int y = h.y0; y <= h.y1; ++y) {
      for (int x = h.x0; x <= h.x1; ++x) {
        const std::uint32_t k = m_cell_fill[static_cast<std::size_t>(y) * m_cols + x]++;
        m_cells.min_x[k] = h.box.min_x;
        m_cells.min_y[k] = h.box.min_y;
        m_cells.max_x[k] = h.box.max_x;
        m_cells.max_y[k] = h.box.max_y;
        m_cells.x0[k] = h.x0;
        m_cells.y0[k] = h.y0;
        m_cells.order[k] = order;
        m_cells.object[k] = h.object;
      }
    }
  }
}

void TriggerWorld::scan(std::uint32_t i) {
  // Candidates of the moved collider i: any collider of another object whose
  // bounds meet i's, except a moved one of lower rank (that one finds i itself).
  //
  // A pair shares several cells when both span them; it is taken only in the one
  // whose corner is the larger of the two low corners, which both always cover.
  // Both low corners are at or before any cell they share, so in cell (x, y) that
  // is: (x is i's low column or the other's) and (y is i's low row or the
  // other's).
  //
  // The test of a cell's entries is branch-free over plain columns, so that it
  // vectorizes; the takers are then picked out.
  const Hot a = m_hot[i];
  std::size_t room = 0;
  for (int y = a.y0; y <= a.y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * m_cols;
    room = std::max<std::size_t>(room, m_cell_start[row + a.x1 + 1] - m_cell_start[row + a.x0]);
  }
  // The first half of the scratch takes the takers' ranks, the second the test
  // results.
  if (m_take.size() < 2 * room) m_take.resize(2 * room);
  const CellColumns& c = m_cells;
  std::uint32_t* take = m_take.data();
  const WorldShape& shape = m_shapes[i];
  const float low_x = a.box.min_x, high_x = a.box.max_x, low_y = a.box.min_y, high_y = a.box.max_y;
  const std::uint32_t own_object = a.object;
  for (int y = a.y0; y <= a.y1; ++y) {
    const std::uint32_t low_row = y == a.y0;
    for (int x = a.x0; x <= a.x1; ++x) {
      const std::uint32_t low_column = x == a.x0;
      const std::size_t cell = static_cast<std::size_t>(y) * m_cols + x;
      const std::uint32_t begin = m_cell_start[cell];
      const std::uint32_t n = m_cell_start[cell + 1] - begin;
      const float* min_x = c.min_x.data() + begin;
      const float* min_y = c.min_y.data() + begin;
      const float* max_x = c.max_x.data() + begin;
      const float* max_y = c.max_y.data() + begin;
      const std::int32_t* x0 = c.x0.data() + begin;
      const std::int32_t* y0 = c.y0.data() + begin;
      const std::uint32_t* order = c.order.data() + begin;
      const std::uint32_t* object = c.object.data() + begin;
      std::uint32_t* result = take + n;
      for (std::uint32_t k = 0; k < n; ++k) {
        std::uint32_t t = order[k] > i;
        t &= object[k] != own_object;
        t &= (x0[k] == x) | low_column;
        t &= (y0[k] == y) | low_row;
        t &= low_x <= max_x[k];
        t &= min_x[k] <= high_x;
        t &= low_y <= max_y[k];
        t &= min_y[k] <= high_y;
        result[k] = t;
      }
      std::uint32_t takers = 0;
      for (std::uint32_t k = 0; k < n; ++k) {
        take[takers] = order[k] & ~kHeldStill;
        takers += result[k];
      }
      for (std::uint32_t t = 0; t < takers; ++t) {
        const std::uint32_t j = take[t];
        if (overlaps(shape, m_shapes[j])) m_found.push_back(j > i ? pack(i, j) : pack(j, i));
      }
    }
  }
}

void TriggerWorld::find_pairs() {
  m_tested.clear();
  // Pairs of two colliders that both held still since the last sub-step overlap
  // exactly when they did then, so their contacts stand untested. Every other pair
  // has a side that moved (or joined): the moved colliders look for them.
  bool any_moved = false;
  for (std::size_t i = 0; i < m_moved.size() && !any_moved; ++i) {
    any_moved = m_moved[i] && m_usable[i];
  }
  if (!any_moved || !choose_grid()) return;
  build_grid();
  m_found.clear();
  for (std::uint32_t i = 0; i < m_hot.size(); ++i) {
    if (m_usable[i] && m_moved[i]) scan(i);
  }
  // Into ascending order: a counting sort on the lower rank, then each short run
  // of partners sorted by insertion.
  const std::size_t n = m_hot.size();
  m_bucket_start.assign(n + 1, 0);
  for (std::uint64_t key : m_found) ++m_bucket_start[pair_lo(key) + 1];
  for (std::size_t r = 1; r <= n; ++r) m_bucket_start[r] += m_bucket_start[r - 1];
  m_tested.resize(m_found.size());
  for (std::uint64_t key : m_found) m_tested[m_bucket_start[pair_lo(key)]++] = key;
  // Placing moved each bucket's start to its end, the next bucket's start.
  for (std::size_t r = 0, begin = 0; r < n; ++r) {
    const std::size_t end = m_bucket_start[r];
    for (std::size_t k = begin + 1; k < end; ++k) {
      const std::uint64_t key = m_tested[k];
      std::size_t at = k;
      for (; at > begin && m_tested[at - 1] > key; --at) m_tested[at] = m_tested[at - 1];
      m_tested[at] = key;
    }
    begin = end;
  }
}

void TriggerWorld::compare_with_previous() {
  m_events.clear();
  m_next_pairs.clear();
  auto event = [this](std::uint32_t lo_slot, std::uint32_t hi_slot, bool enter) {
    m_events.push_back({Ref<Collider>(m_slots[lo_slot].collider),
                        Ref<Collider>(m_slots[hi_slot].collider), lo_slot, hi_slot, enter});
  };
  // One merge of the previous contacts (in current ranks) with the tested pairs.
  // A previous contact whose side left the pass has no rank: it ends here without
  // an event. One whose sides both held still stands. One with a moved side stands
  // if the test found it again, and exits otherwise. A tested pair not among the
  // previous contacts enters.
  const std::size_t old_count = m_pairs.size(), tested_count = m_tested.size();
  m_next_pairs.resize(old_count + tested_count);
  SlotPair* out = m_next_pairs.data();
  std::size_t a = 0, b = 0;
  std::uint64_t before = kNoPair;
  bool held = false;
  auto next_before = [&] {
    for (; a < old_count; ++a) {
      const std::uint32_t lo = m_rank[m_pairs[a].lo], hi = m_rank[m_pairs[a].hi];
      if (lo != kNoRank && hi != kNoRank) {
        before = pack(lo >> 1, hi >> 1);
        held = ((lo | hi) & 1) == 0;
        return;
      }
    }
    before = kNoPair;
  };
  next_before();
  while (before != kNoPair || b < tested_count) {
    const std::uint64_t now = b < tested_count ? m_tested[b] : kNoPair;
    if (before < now) {
      if (held) {
        *out++ = m_pairs[a];
      } else {
        event(m_pairs[a].lo, m_pairs[a].hi, false);
      }
      ++a;
      next_before();
    } else if (before == now) {
      *out++ = m_pairs[a];
      ++a;
      ++b;
      next_before();
    } else {
      const SlotPair p{m_order[pair_lo(now)], m_order[pair_hi(now)]};
      *out++ = p;
      event(p.lo, p.hi, true);
      ++b;
    }
  }
  m_next_pairs.resize(static_cast<std::size_t>(out - m_next_pairs.data()));
  m_pairs.swap(m_next_pairs);
  // No contact names the colliders that left any more: their slots are free.
  m_free.insert(m_free.end(), m_releasing.begin(), m_releasing.end());
  m_releasing.clear();

  std::sort(m_events.begin(), m_events.end(), [this](const Event& x, const Event& y) {
    const Slot& xl = m_slots[x.lo_slot];
    const Slot& xh = m_slots[x.hi_slot];
    const Slot& yl = m_slots[y.lo_slot];
    const Slot& yh = m_slots[y.hi_slot];
    if (xl.object_id != yl.object_id) return xl.object_id < yl.object_id;
    if (xh.object_id != yh.object_id) return xh.object_id < yh.object_id;
    if (x.enter != y.enter) return x.enter;
    if (xl.sequence != yl.sequence) return xl.sequence < yl.sequence;
    return xh.sequence < yh.sequence;
  });
}

// ---- delivery -------------------------------------------------------------------

bool TriggerWorld::still_live(const Ref<Collider>& c, std::uint32_t slot) const {
  const Collider* collider = c.get();
  return collider && collider->m_registry == this && collider->m_slot == slot;
}

void TriggerWorld::deliver(std::vector<Event>& events) {
  FlagScope scope(m_delivering);
  for (const Event& e : events) {
    deliver_side(e, true);
    deliver_side(e, false);
  }
}

void TriggerWorld::deliver_side(const Event& e, bool to_lo) {
  const Ref<Collider>& self = to_lo ? e.lo : e.hi;
  const Ref<Collider>& other = to_lo ? e.hi : e.lo;
  if (!still_live(e.lo, e.lo_slot) || !still_live(e.hi, e.hi_slot)) return;
  // Components added by these calls do not get this event.
  const std::size_t count = self->object().components().size();
  for (std::size_t i = 0; i < count; ++i) {
    // Any call may switch off or destroy either side; re-check before each.
    if (!still_live(e.lo, e.lo_slot) || !still_live(e.hi, e.hi_slot)) return;
    Component& target = *self->object().components()[i];
    if (!target.alive()) continue;
    if (e.enter) {
      target.on_trigger_enter(*other);
    } else {
      target.on_trigger_exit(*other);
    }
  }
}

// ---- inspection -------------------------------------------------------------------

std::vector<Collider*> TriggerWorld::contacts_of(const Collider& collider) const {
  std::vector<Collider*> out;
  if (collider.m_registry != this) return out;
  const std::uint32_t slot = collider.m_slot;
  for (const SlotPair& p : m_pairs) {
    std::uint32_t other;
    if (p.lo == slot) {
      other = p.hi;
    } else if (p.hi == slot) {
      other = p.lo;
    } else {
      continue;
    }
    if (m_slots[other].collider) out.push_back(m_slots[other].collider);
  }
  std::sort(out.begin(), out.end(), [this](const Collider* x, const Collider* y) {
    return slot_before(x->m_slot, y->m_slot);
  });
  return out;
}

std::size_t TriggerWorld::contact_count() const {
  return static_cast<std::size_t>(std::count_if(
      m_pairs.begin(), m_pairs.end(),
      [this](const SlotPair& p) { return m_slots[p.lo].collider && m_slots[p.hi].collider; }));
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
