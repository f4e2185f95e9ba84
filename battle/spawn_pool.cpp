/*
 * Reuses short-lived spawns by template name instead of creating and destroying them each time.
 * take() wakes a waiting object or spawns a new one marked with Pooled, and recycle() follows that
 * mark back to the list the object came from. From time to time take() also thins out lists that
 * held more than was needed. In a world without an ItemManager, spawn_pooled and recycle fall back
 * to plain spawning and destroying.
 */
#include "battle/spawn_pool.hpp"

#include <algorithm>

#include "battle/item_manager.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"

namespace battle {

namespace {

// Nothing in the object's tree takes part in the triggers.
bool look_only(const engine::Object& object) {
  if (object.get<engine::Collider>() || object.get<engine::Body2D>()) return false;
  for (const auto& child : object.children()) {
    if (!look_only(*child)) return false;
  }
  return true;
}

// The pool's mark: attached after the template's own components, so looked for from
// the back (recycling is as frequent as spawning).
Pooled* pool_mark(const engine::Object& object) {
  const auto& components = object.components();
  for (auto it = components.rbegin(); it != components.rend(); ++it) {
    if (&(*it)->attached_type() == &Pooled::static_type() && !(*it)->destroyed()) {
      return static_cast<Pooled*>(it->get());
    }
  }
  return nullptr;
}

}  // namespace

engine::Object& SpawnPool::take(engine::World& world, std::string_view template_name,
                                engine::Vec3 position, engine::Object* parent, float rotation) {
  trim_if_due(world);
  auto it = m_index.find(template_name);
  PoolList* found = it != m_index.end() ? it->second : nullptr;
  if (found) {
    auto& list = *found;
    auto& waiting = list.waiting;
    while (!waiting.empty()) {
      // Objects are taken from the back, the latest returned, so the front holds those that have
      // waited longest, as the trim relies on.
      engine::Ref<engine::Object> ref = std::move(waiting.back());
      waiting.pop_back();
      // `unused` is the lowest count the list has reached since the last trim check, that is, how
      // many objects nobody needed in that time.
      list.unused = std::min(list.unused, waiting.size());
      engine::Object* object = ref.get();
      // A waiting object may have been destroyed in the meantime, for instance along with its
      // parent; it is dropped and the next one tried.
      if (!object || object->destroy_marked()) continue;
      if (object->parent() != parent) object->set_parent(parent, false);
      object->set_world_position(position);
      // The stored rotation is relative to the parent: a wanted 90 under a parent turned by 30 is
      // stored as 60.
      object->transform().rotation = rotation - (parent ? parent->world_rotation() : 0.0f);
      // Waking comes last, so the object is shown already in its new place. Other fields keep the
      // values of the last use unless on_shown resets them.
      object->set_active(true);
      return *object;
    }
  }
  engine::Object& object = world.spawn(template_name, position, rotation, parent);
  auto& mark = object.add_component<Pooled>();
  mark.m_template.assign(template_name);
  mark.m_owner = m_owner;
  mark.m_pool = this;
  ++m_spawned;
  // The list of the template exists from its first spawn, so giving back only ever
  // grows a list up to the number alive at once.
  if (!found) {
    PoolList list;
    // A single collider or body anywhere in the object's tree exempts this template's list from
    // trimming for good.
    list.trimmed = look_only(object);
    auto placed = m_free.emplace(std::string(template_name), std::move(list)).first;
    found = &placed->second;
    // The index holds a view of the key and a pointer to the list, both stored in m_free, so
    // entries there must stay in place while the index is used.
    m_index.emplace(std::string_view(placed->first), found);
  }
  mark.m_list = found;
  return object;
}

void SpawnPool::give_back(engine::Object& object, Pooled& mark) {
  object.set_active(false);
  mark.m_list->waiting.emplace_back(&object);
}

void SpawnPool::trim_if_due(engine::World& world) {
  const double now = world.time().time();
  if (now < m_period_end) return;
  m_period_end = now + kTrimSeconds;
  for (auto& [name, list] : m_free) {
    auto& waiting = list.waiting;
    // With 7 waiting and unused = 5, (5 + 1) / 2 = 3 objects go and the next period starts from 4.
    if (list.trimmed && list.unused > 0) {
      // Half of them (rounded up, so that the last one goes too); the front waited
      // longest: those go.
      const auto going = static_cast<std::ptrdiff_t>((std::min(list.unused, waiting.size()) + 1) / 2);
      for (auto it = waiting.begin(); it != waiting.begin() + going; ++it) {
        if (engine::Object* object = it->get(); object && !object->destroy_marked()) {
          world.destroy(*object);
        }
      }
      waiting.erase(waiting.begin(), waiting.begin() + going);
    }
    list.unused = waiting.size();
  }
}

std::size_t SpawnPool::waiting() const {
  std::size_t n = 0;
  for (const auto& [name, list] : m_free) n += list.waiting.size();
  return n;
}

std::size_t SpawnPool::waiting(std::string_view template_name) const {
  auto it = m_free.find(template_name);
  return it == m_free.end() ? 0 : it->second.waiting.size();
}

SpawnPool* pool_of(engine::World& world) {
  ItemManager* items = ItemManager::instance.get();
  // The manager must belong to the same world, or objects of one world would land in another's
  // pool.
  return items && &items->world() == &world ? &items->pool() : nullptr;
}

engine::Object& spawn_pooled(engine::World& world, std::string_view template_name,
                             engine::Vec3 position, engine::Object* parent, float rotation) {
  if (SpawnPool* pool = pool_of(world))
    return pool->take(world, template_name, position, parent, rotation);
  return world.spawn(template_name, position, rotation, parent);
}

void recycle(engine::Object& object) {
  if (object.destroy_marked()) return;
  Pooled* mark = pool_mark(object);
  if (mark && mark->m_owner && mark->m_pool) {
    // An object that is already switched off is taken as returned, so recycling it twice does not
    // put it on the list twice.
    if (object.active_self()) mark->m_pool->give_back(object, *mark);
    return;
  }
  object.world().destroy(object);
}

}  // namespace battle
