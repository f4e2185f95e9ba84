/*
 * Owns the object tree and drives each frame over it: systems by phase, first-frame and per-frame
 * calls, routines, then destruction, a pending scene load and drawing. Killed objects move to a
 * graveyard, so their memory outlasts the calls still running on them. Creation calls wait for the
 * outermost build to end; showing a component leads to its first-frame call, which then lets it
 * into the per-frame list. That list stays sorted and changes lazily: adds wait aside, removals
 * leave null holes, and a merge settles both. The merge must precede clearing the graveyard,
 * because the adds hold raw component pointers.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <atomic>

#include "engine/core/log.hpp"

namespace engine {

namespace {

// Keeps the build depth balanced when a builder throws.
class BuildScope final {
 public:
  explicit BuildScope(World& w) : m_world(w) { m_world.begin_build(); }
  ~BuildScope() { m_world.end_build(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  World& m_world;
};

// Parent first, then children. The child count is read afresh on each turn, so children that fn
// adds are visited as well.
template <class F>
void for_subtree(Object& o, F&& fn) {
  fn(o);
  for (std::size_t i = 0; i < o.children().size(); ++i) for_subtree(*o.children()[i], fn);
}

}  // namespace

// The second generator's seed is the first one's XORed with a constant, so the two start
// differently yet both follow from the one seed given.
World::World(std::uint64_t seed)
    : m_random(seed),
      m_cosmetic(seed ^ 0x9e3779b97f4a7c15ULL),
      m_clock(std::make_unique<SystemClock>()),
      m_routines(m_time) {}

World::~World() {
  // Tear the objects down while the scheduler and the systems still exist.
  destroy_all();
}

// The list is read again after each kill, since a destroyed call may itself add or remove roots.
// Scene objects go before the persistent ones.
void World::destroy_all() {
  while (!m_scene_roots.empty()) kill(*m_scene_roots.back());
  while (!m_persistent_roots.empty()) kill(*m_persistent_roots.back());
  merge_frame_adds();  // before the memory of what was killed goes
  m_graveyard.clear();
}

// ---- objects ---------------------------------------------------------------

std::unique_ptr<Object> World::make_object(std::string name) {
  // Ids rise with creation, and run_first_frames() sorts by them to call older objects first.
  std::unique_ptr<Object> o(new Object(*this, m_next_object_id++, std::move(name)));
  ++m_object_count;
  return o;
}

// Picks the owning list from the parent and the persistent flag, so both must still describe where
// the object is when detach() asks. make_persistent() therefore changes the flag between detach()
// and adopt().
std::vector<std::unique_ptr<Object>>& World::siblings_of(Object& object) {
  if (object.m_parent) return object.m_parent->m_children;
  return object.m_persistent ? m_persistent_roots : m_scene_roots;
}

void World::adopt(std::unique_ptr<Object> object, Object* parent) {
  Object* o = object.get();
  o->m_parent = parent;
  if (parent) {
    parent->m_children.push_back(std::move(object));
  } else if (o->m_persistent) {
    m_persistent_roots.push_back(std::move(object));
  } else {
    m_scene_roots.push_back(std::move(object));
  }
}

std::unique_ptr<Object> World::detach(Object& object) {
  auto& list = siblings_of(object);
  // From the back: what goes soonest (shots, sparks) came last, so the search and
  // the shift of the objects after it stay short however many roots the scene has.
  for (auto it = list.end(); it != list.begin();) {
    --it;
    if (it->get() == &object) {
      std::unique_ptr<Object> owned = std::move(*it);
      list.erase(it);
      object.m_parent = nullptr;
      return owned;
    }
  }
  return nullptr;
}

Object& World::create_object(std::string name, Object* parent) {
  auto owned = make_object(std::move(name));
  Object& o = *owned;
  // Outside a build the object counts as built at once and create_calls() passes over its own
  // components; inside one it stays unbuilt until create_calls() reaches it.
  o.m_built = !building();
  adopt(std::move(owned), parent);
  o.m_active = (parent ? parent->m_active : true) && o.m_active_self;
  return o;
}

// Gives the component its owner and the next sequence number, which orders components within an
// object. No creation call runs here; for an object under build, create_calls() makes it.
Component& World::attach(Object& object, const ComponentType& type) {
  auto c = type.make();
  c->m_object = &object;
  c->m_world = this;
  c->m_type = &type;
  c->m_sequence = m_next_component_sequence++;
  // Types without a first-frame call are ready for per-frame calls at once.
  c->m_first_frame_done = !type.has_first_frame();
  Component& ref = *c;
  object.m_components.push_back(std::move(c));
  return ref;
}

// The counts are what is still to come, not totals: an object with 2 components and room asked for
// 3 more reserves 5.
void World::make_room(Object& object, std::size_t components, std::size_t children) {
  object.m_components.reserve(object.m_components.size() + components);
  object.m_children.reserve(object.m_children.size() + children);
}

Object& World::spawn(std::string_view template_name, Object* parent) {
  if (!m_provider) throw SceneError("no scene provider to spawn \"" + std::string(template_name) + "\"");
  Object* root;
  {
    // The scope has to close before finish_build(), which returns early while a build is open.
    BuildScope scope(*this);
    root = &m_provider->build_template(*this, template_name, parent);
  }
  finish_build(*root);
  return *root;
}

Object& World::spawn(std::string_view template_name, Vec3 position, float rotation, Object* parent) {
  if (!m_provider) throw SceneError("no scene provider to spawn \"" + std::string(template_name) + "\"");
  Object* root;
  {
    BuildScope scope(*this);
    root = &m_provider->build_template(*this, template_name, parent);
    // Placed while the build is still open, so that the creation calls already see the final
    // position and rotation.
    root->set_world_position(position);
    // The argument is a world rotation, the transform's is relative to the parent: 90 under a
    // parent at 30 is stored as 60.
    root->transform().rotation = rotation - (parent ? parent->world_rotation() : 0.0f);
  }
  finish_build(*root);
  return *root;
}

void World::finish_build(Object& root) {
  if (building()) return;  // the outermost build runs the calls
  create_calls(root);
}

// Works parents first, and each component is created and, if active, shown before the next one is
// created. m_built is set before the calls so that a nested pass does not start this object again.
// Sizes are read afresh because a call may attach components or children, and both loops stop once
// a call has killed the object.
void World::create_calls(Object& object) {
  if (object.m_dead) return;
  if (!object.m_built) {
    object.m_built = true;
    for (std::size_t i = 0; i < object.m_components.size() && !object.m_dead; ++i) {
      Component& c = *object.m_components[i];
      if (c.m_created || c.m_dead) continue;
      c.m_created = true;
      c.on_create();
      if (!c.m_dead && c.active()) on_component_shown(c);
    }
  }
  for (std::size_t i = 0; i < object.m_children.size() && !object.m_dead; ++i) {
    create_calls(*object.m_children[i]);
  }
}

void World::make_persistent(Object& object) {
  if (object.m_persistent || object.m_dead) return;
  if (object.m_parent) {
    log().warning("only a root object can be kept across scenes: \"" + object.path() + "\"");
    return;
  }
  auto owned = detach(object);
  object.m_persistent = true;
  adopt(std::move(owned), nullptr);
}

// The object lives on until flush_destroyed(). Marking the whole subtree makes a later destroy()
// of a child do nothing, since it goes with its parent.
void World::destroy(Object& object) {
  if (object.m_dead || object.m_destroy_marked) return;
  for_subtree(object, [](Object& o) { o.m_destroy_marked = true; });
  m_destroy_queue.emplace_back(object);
}

// The object is not marked while it waits, so it can still be destroyed sooner; its reference is
// then empty and flush_destroyed() drops the entry. A delay of zero or less queues it at once.
void World::destroy(Object& object, double delay_seconds) {
  if (delay_seconds <= 0) {
    destroy(object);
    return;
  }
  m_delayed.push_back({m_time.time() + delay_seconds, Ref<Object>(object)});
}

// Runs the hidden and destroyed calls before returning, while the memory stays in the graveyard
// until that is next cleared.
void World::destroy_now(Object& object) {
  if (object.m_dead) return;
  kill(object);
}

void World::kill(Object& object) {
  // Hide first: the hidden calls run and the routines of the subtree stop.
  if (object.m_active) {
    // Set before the hidden calls, so that a destroy() or destroy_now() of this same object from
    // inside one returns at once.
    object.m_dead = true;
    propagate_active(object, false);
  }
  // The whole subtree is dead before the first destroyed call runs. This pass also stops routines
  // in parts that were already hidden, which the step above does not reach.
  for_subtree(object, [](Object& o) {
    o.m_dead = true;
    for (auto& c : o.m_components) c->stop_all_routines();
  });
  // Comes before kill_subtree(), which marks the components dead and cuts the handles. Components
  // whose creation call never ran get no destroyed call.
  for_subtree(object, [](Object& o) {
    for (std::size_t i = 0; i < o.m_components.size(); ++i) {
      Component& c = *o.m_components[i];
      if (c.m_created && !c.m_dead) c.on_destroyed();
    }
  });
  kill_subtree(object);
  auto owned = detach(object);
  if (owned) m_graveyard.push_back(std::move(owned));
}

void World::kill_subtree(Object& object) {
  for_subtree(object, [this](Object& o) {
    o.m_dead = true;
    o.m_active = false;
    for (auto& c : o.m_components) {
      c->m_dead = true;
      c->stop_all_routines();  // a destroyed call may have started one
      // Has to follow m_dead, which makes the entry unwanted: it becomes a hole in the list, or
      // the next merge drops it from the adds.
      refresh_frame_entry(*c);
      // The queue holds raw pointers, so the component must leave it before the graveyard frees
      // it.
      if (c->m_first_pending) {
        m_first_pending.erase(std::remove(m_first_pending.begin(), m_first_pending.end(), c.get()),
                              m_first_pending.end());
        c->m_first_pending = false;
      }
      c->kill_handles();
    }
    o.kill_handles();
    --m_object_count;
  });
}

void World::flush_destroyed() {
  if (!m_delayed.empty()) {
    const double now = m_time.time();
    std::size_t keep = 0;
    std::vector<Ref<Object>> due;
    // Compacts the list in place. With deadlines 1, 3 and 2 at time 2, the entry for 3 moves to
    // the front and the other two are queued for destruction in this same flush.
    for (auto& d : m_delayed) {
      if (!d.object) continue;
      if (d.deadline <= now) {
        due.push_back(d.object);
      } else {
        m_delayed[keep++] = std::move(d);
      }
    }
    m_delayed.resize(keep);
    for (auto& r : due) {
      if (r) destroy(*r);
    }
  }
  // Destroyed calls may destroy more objects; flush until none is left.
  while (!m_destroy_queue.empty()) {
    // Swapped out because the calls made by kill() may push into the queue. A reference is empty
    // if destroy_now() took the object first.
    std::vector<Ref<Object>> batch;
    batch.swap(m_destroy_queue);
    for (auto& r : batch) {
      if (r) kill(*r);
    }
  }
  merge_frame_adds();  // before the memory of what was killed goes
  m_graveyard.clear();
}

// ---- showing and hiding ------------------------------------------------------

void World::propagate_active(Object& object, bool parent_active) {
  const bool now = parent_active && object.m_active_self && !object.m_dead;
  // No change here means none below: a child's state depends on its parent's and its own flag, so
  // the walk can end.
  if (now == object.m_active) return;
  object.m_active = now;
  for (std::size_t i = 0; i < object.m_components.size(); ++i) {
    Component& c = *object.m_components[i];
    if (!c.m_created || c.m_dead) continue;
    // Stands before the enabled test because hiding an object stops the routines of its disabled
    // components too.
    if (!now && c.m_routine_head != RoutineScheduler::npos) c.stop_all_routines();
    if (!c.m_enabled) continue;
    if (now) {
      on_component_shown(c);
    } else {
      on_component_hidden(c);
    }
  }
  for (std::size_t i = 0; i < object.m_children.size(); ++i) {
    // Reads m_active again rather than using now, because a call above may have switched the
    // object once more.
    propagate_active(*object.m_children[i], object.m_active);
  }
}

void World::on_component_shown(Component& c) {
  if (c.m_type->has_shown()) c.on_shown();
  // on_shown() may have destroyed the component or switched it off; it then must not be queued for
  // per-frame work.
  if (c.m_dead || !c.active()) return;
  if (!c.m_first_frame_done) {
    queue_first_frame(c);
  } else {
    refresh_frame_entry(c);
  }
}

void World::on_component_hidden(Component& c) {
  if (c.m_type->has_hidden()) c.on_hidden();
  refresh_frame_entry(c);
}

void World::queue_first_frame(Component& c) {
  // Hiding leaves a component in the queue, so without this flag one shown, hidden and shown again
  // would be queued twice.
  if (c.m_first_pending) return;
  c.m_first_pending = true;
  m_first_pending.push_back(&c);
}

// Brings the per-frame list in line with the component's flags, so it must run after a change to
// any of them. Repeated calls without a change do nothing.
void World::refresh_frame_entry(Component& c) {
  // Most components shown and hidden (sprites, colliders) have no per-frame call.
  if (!c.m_in_frame_list && !c.m_type->has_frame()) return;
  const bool want = c.m_created && c.m_first_frame_done && !c.m_dead && c.m_enabled &&
                    c.m_object->m_active && c.m_frame_calls && c.m_type->has_frame();
  if (want == c.m_in_frame_list) return;
  // Records what is wanted, not what the list holds: the entry may still be among the adds. The
  // merge uses this flag to tell which adds still count.
  c.m_in_frame_list = want;
  const FrameEntry key{c.m_object->m_id, c.m_sequence, &c};
  // Both changes wait for the next merge, so that a burst of objects shown and
  // hidden (a pool at work) costs one pass over the list, not one per object.
  if (want) {
    m_frame_adds.push_back(key);
    return;
  }
  // A hole keeps its id and sequence, so the list stays sorted for this search. A component hidden
  // and shown again before a merge has both a hole and an add under one key; hiding it once more
  // finds the hole, and the merge drops the add.
  auto it = std::lower_bound(m_frame_list.begin(), m_frame_list.end(), key);
  if (it == m_frame_list.end() || it->component != &c) return;  // still among the adds
  it->component = nullptr;
  ++m_frame_holes;
}

void World::merge_frame_adds() {
  if (m_iterating_frame_list) {
    // Mid-iteration the list keeps its shape; only adds of what went again are let go.
    std::erase_if(m_frame_adds, [](const FrameEntry& e) { return !e.component->m_in_frame_list; });
    return;
  }
  if (m_frame_adds.empty()) {
    if (m_frame_holes) {
      std::erase_if(m_frame_list, [](const FrameEntry& e) { return e.component == nullptr; });
    }
    m_frame_holes = 0;
    return;
  }
  // Only what still wants its calls, each once (shown, hidden and shown again
  // before a merge leaves two adds).
  std::erase_if(m_frame_adds, [](const FrameEntry& e) { return !e.component->m_in_frame_list; });
  std::sort(m_frame_adds.begin(), m_frame_adds.end());
  m_frame_adds.erase(std::unique(m_frame_adds.begin(), m_frame_adds.end(),
                                 [](const FrameEntry& a, const FrameEntry& b) {
                                   return a.component == b.component;
                                 }),
                     m_frame_adds.end());
  // One pass drops the holes and merges the adds in, into a kept list (a component
  // is never both in the list and among the adds: hiding left a hole in its place).
  m_frame_merged.clear();
  m_frame_merged.reserve(m_frame_list.size() + m_frame_adds.size());
  auto add = m_frame_adds.begin();
  // For example, with entries 1, 2 and 5 listed, 2 being a hole, and 3 and 7 added, the result is
  // 1, 3, 5, 7.
  for (const FrameEntry& e : m_frame_list) {
    if (!e.component) continue;
    while (add != m_frame_adds.end() && *add < e) m_frame_merged.push_back(*add++);
    m_frame_merged.push_back(e);
  }
  m_frame_merged.insert(m_frame_merged.end(), add, m_frame_adds.end());
  // The swap keeps both buffers' memory for the next merge.
  m_frame_list.swap(m_frame_merged);
  m_frame_adds.clear();
  m_frame_holes = 0;
}

// ---- frame -------------------------------------------------------------------

void World::run_first_frames() {
  if (m_first_pending.empty()) return;
  std::vector<Component*> batch;
  // Components queued by these calls land in the emptied list and wait for the next frame. The
  // m_dead test below relies on the graveyard keeping killed components in memory while the batch
  // runs.
  batch.swap(m_first_pending);
  std::sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
    return a->m_object->m_id != b->m_object->m_id ? a->m_object->m_id < b->m_object->m_id
                                                  : a->m_sequence < b->m_sequence;
  });
  for (Component* c : batch) {
    c->m_first_pending = false;
    // Components hidden since they were queued wait until they are shown again.
    if (c->m_dead || c->m_first_frame_done || !c->active()) continue;
    c->m_first_frame_done = true;
    c->on_first_frame();
    if (!c->m_dead) refresh_frame_entry(*c);
  }
}

void World::run_frame_calls() {
  merge_frame_adds();
  // While this is set, merges leave the list's shape alone and the index below stays good. A
  // component hidden during the loop is a hole and is skipped; one shown during it waits for the
  // next frame.
  m_iterating_frame_list = true;
  for (std::size_t i = 0; i < m_frame_list.size(); ++i) {
    Component* c = m_frame_list[i].component;
    if (c) c->on_frame();
  }
  m_iterating_frame_list = false;
  merge_frame_adds();
}

// The counter is shared by all worlds in the process, so an index stands for the same service in
// each world's own table.
std::size_t World::next_service_index() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void World::set_service_slot(std::size_t index, void* service) {
  // Indices come from the shared counter, so a world may skip some; the gaps are filled with null.
  if (index >= m_services.size()) m_services.resize(index + 1, nullptr);
  m_services[index] = service;
}

void World::add_system(FramePhase phase, System& system) { m_systems.emplace_back(phase, &system); }

// Removes the system from every phase it was added to.
void World::remove_system(System& system) {
  std::erase_if(m_systems, [&](const auto& p) { return p.second == &system; });
}

void World::run_systems(FramePhase phase) {
  // Indexing keeps the loop valid when a system adds another; one added for this same phase still
  // runs in this pass.
  for (std::size_t i = 0; i < m_systems.size(); ++i) {
    if (m_systems[i].first == phase) m_systems[i].second->run(*this);
  }
}

void World::frame(double real_seconds) {
  m_in_frame = true;
  m_time.begin_frame(real_seconds);
  run_systems(FramePhase::Events);
  m_input.begin_frame();
  run_systems(FramePhase::Input);
  // Comes before the per-frame calls, whose opening merge takes in the components that finish
  // here, so a component can get both calls in one frame.
  run_first_frames();
  run_frame_calls();
  m_routines.run_due();
  run_systems(FramePhase::Physics);
  run_systems(FramePhase::Animation);
  run_systems(FramePhase::Network);
  // After physics, animation and network, so objects queued for destruction earlier in the frame
  // still take part in those phases but are gone before drawing.
  flush_destroyed();
  if (!m_pending_scene.empty()) {
    std::string name;
    // Emptied before the load, so that a load_scene() made by the new scene's creation calls is
    // kept for the next frame.
    name.swap(m_pending_scene);
    apply_scene_load(name);
  }
  run_systems(FramePhase::Draw);
  m_in_frame = false;
}

void World::app_pause(bool paused) {
  // Gathered first, as weak references: a pause call may change the tree or destroy a later
  // target.
  std::vector<Ref<Component>> targets;
  auto gather = [&](const std::vector<std::unique_ptr<Object>>& roots) {
    for (const auto& r : roots) {
      for_subtree(*r, [&](Object& o) {
        if (!o.m_active) return;
        for (auto& c : o.m_components) {
          if (c->m_created && c->m_enabled) targets.emplace_back(c.get());
        }
      });
    }
  };
  gather(m_persistent_roots);
  gather(m_scene_roots);
  for (auto& t : targets) {
    if (t) t->on_app_pause(paused);
  }
}

// Unlike app_pause(), this also reaches components that are hidden or disabled.
void World::app_quit() {
  std::vector<Ref<Component>> targets;
  for (const auto* roots : {&m_persistent_roots, &m_scene_roots}) {
    for (const auto& r : *roots) {
      for_subtree(*r, [&](Object& o) {
        for (auto& c : o.m_components) {
          if (c->m_created) targets.emplace_back(c.get());
        }
      });
    }
  }
  for (auto& t : targets) {
    if (t) t->on_app_quit();
  }
}

// ---- scenes ------------------------------------------------------------------

void World::set_scene_provider(std::unique_ptr<SceneProvider> provider) {
  m_provider = std::move(provider);
}

void World::load_scene(std::string name) {
  if (name.empty()) {
    log().error("a scene load was asked for without a scene name");
    return;
  }
  // The load waits for the end of the frame; of several requests in one frame the last one wins.
  m_pending_scene = std::move(name);
}

void World::load_scene_now(std::string name) {
  // An earlier request still waiting is dropped, or it would replace this scene at the end of the
  // frame.
  m_pending_scene.clear();
  apply_scene_load(name);
}

void World::apply_scene_load(const std::string& name) {
  if (!m_provider) throw SceneError("no scene provider to load \"" + name + "\"");
  // Both checks come before the first kill, so a wrong name leaves the current scene standing.
  // Persistent roots are not touched by a load.
  if (!m_provider->has_scene(name)) throw SceneError("there is no scene named \"" + name + "\"");
  while (!m_scene_roots.empty()) kill(*m_scene_roots.back());
  merge_frame_adds();  // before the memory of what was killed goes
  m_graveyard.clear();
  m_scene_name = name;
  ++m_scene_loads;
  const std::size_t first_new = m_scene_roots.size();
  {
    BuildScope scope(*this);
    m_provider->build_scene(*this, name);
  }
  // Creation calls may add roots; only those built now need the calls.
  std::vector<Ref<Object>> built;
  for (std::size_t i = first_new; i < m_scene_roots.size(); ++i) built.emplace_back(m_scene_roots[i].get());
  // The references are weak because one root's creation calls may destroy another root before its
  // turn.
  for (auto& r : built) {
    if (r) create_calls(*r);
  }
  log().debug("scene \"" + name + "\" loaded");
}

// ---- lookups -----------------------------------------------------------------

namespace {

// Goes depth first, parent before children, and stops at the first object for which fn returns
// true. Unless hidden ones are included, an inactive object ends the descent, as its children are
// inactive too. The lists are iterated directly, so fn must not change the tree.
template <class F>
bool visit(const std::vector<std::unique_ptr<Object>>& roots, bool include_hidden, F&& fn) {
  for (const auto& r : roots) {
    bool stop = false;
    auto walk = [&](auto&& self, Object& o) -> void {
      if (stop || (!include_hidden && !o.active())) return;
      if (fn(o)) {
        stop = true;
        return;
      }
      for (const auto& c : o.children()) self(self, *c);
    };
    walk(walk, *r);
    if (stop) return true;
  }
  return false;
}

}  // namespace

// Persistent objects are searched first and win over a scene object of the same name.
Object* World::find(std::string_view name, bool include_hidden) const {
  Object* found = nullptr;
  auto match = [&](Object& o) {
    if (o.name() != name) return false;
    found = &o;
    return true;
  };
  if (!visit(m_persistent_roots, include_hidden, match)) visit(m_scene_roots, include_hidden, match);
  return found;
}

// Splits "a/b/c" into "a" and "b/c"; without a slash the rest is empty. Roots may share a name, so
// a root that cannot resolve the rest does not end the search.
Object* World::find_path(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto* roots : {&m_persistent_roots, &m_scene_roots}) {
    for (const auto& r : *roots) {
      if (r->name() != first) continue;
      if (Object* o = r->find_path(rest)) return o;
    }
  }
  return nullptr;
}

std::vector<Object*> World::find_all_with_tag(std::string_view tag, bool include_hidden) const {
  std::vector<Object*> out;
  auto match = [&](Object& o) {
    if (o.has_tag(tag)) out.push_back(&o);
    // Returning false keeps the walk going, so every match is collected, persistent objects first.
    return false;
  };
  visit(m_persistent_roots, include_hidden, match);
  visit(m_scene_roots, include_hidden, match);
  return out;
}

Component* World::find_component(const ComponentType& type, bool include_hidden) const {
  Component* found = nullptr;
  auto match = [&](Object& o) {
    Component* c = o.get(type);
    // Without include_hidden a disabled component does not count, and the search moves on to the
    // next object.
    if (!c || (!include_hidden && !c->enabled())) return false;
    found = c;
    return true;
  };
  if (!visit(m_persistent_roots, include_hidden, match)) visit(m_scene_roots, include_hidden, match);
  return found;
}

}  // namespace engine
