#pragma once
// Reuse of short-lived spawned objects (damage numbers, markers, sparks, flying
// tokens): a spawn through the pool takes a hidden object of the same template when
// one waits, and recycle() hides an object and keeps it for the next spawn instead of
// destroying it. So a steady stream of hits or coins allocates nothing once the pool
// has grown to the number alive at once.
//
// Contract for components on pooled templates: they restart in on_shown (a reused
// object is shown again, it is not created again), and they end their object through
// recycle(), never through World::destroy. An object not spawned through a pool is
// simply destroyed by recycle(). The pool belongs to the scene's ItemManager, so a
// scene load drops it with the scene; without an ItemManager, spawns are plain spawns.
//
// A pool follows the fight's recent need: of the objects of a look-only template
// (nothing in it takes part in the triggers) that waited unused for a whole trim
// period, half are destroyed at its end, so a burst of numbers long ago does not keep
// its objects for the rest of the run, while the next wave's burst, which is much
// like the last, finds most of what it needs (letting all of them go had every wave
// build its numbers anew). Templates with colliders or bodies (shots, blasts) are never
// trimmed: which of them is reused decides the order their hits are told in, and that
// order is part of the fight's results.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace battle {

class SpawnPool;
void recycle(engine::Object& object);

// The objects of one template waiting in a pool.
struct PoolList {
  std::vector<engine::Ref<engine::Object>> waiting;  // last given back at the end
  std::size_t unused = 0;  // the fewest waiting since the trim period began
  bool trimmed = false;    // a look-only template
};

// Marks an object that came from a pool, with the template it is kept under.
class Pooled final : public engine::Component {
  BRIM_COMPONENT(Pooled)
 public:
  const std::string& template_name() const { return m_template; }

 private:
  friend class SpawnPool;
  void recycle(engine::Object& object);
  friend void recycle(engine::Object& object);
  std::string m_template;
  engine::Ref<engine::Component> m_owner;  // the component that holds the pool
  SpawnPool* m_pool = nullptr;
  PoolList* m_list = nullptr;  // its template's, in m_pool
};

class SpawnPool final {
 public:
  // `owner` holds this pool; objects outlive neither.
  explicit SpawnPool(engine::Component& owner) : m_owner(&owner) {}

  // A shown object of `template_name` at `position` (world, or local to `parent`),
  // reused when one waits, else spawned. Creation calls have run for a new one; a
  // reused one got its shown calls.
  // The rotation (degrees, world) is set as World::spawn sets it; other transform
  // values a user changed stay as they were left.
  engine::Object& take(engine::World& world, std::string_view template_name, engine::Vec3 position,
                       engine::Object* parent = nullptr, float rotation = 0);
  // Hides the object and keeps it for its template.
  void give_back(engine::Object& object, Pooled& mark);

  // Objects waiting, over every template.
  std::size_t waiting() const;
  // Objects waiting for `template_name`.
  std::size_t waiting(std::string_view template_name) const;
  // Seconds of scaled time after which unused waiting objects of look-only templates go.
  static constexpr double kTrimSeconds = 30;
  // Objects this pool has spawned since it was made.
  std::size_t spawned() const { return m_spawned; }

 private:
  // At the end of a trim period, half of the objects no take reached during it go.
  void trim_if_due(engine::World& world);

  engine::Component* m_owner;
  // By name, in name order (the trim's order); the index finds a list by one hash
  // (its keys view the names of m_free, whose nodes never move or go).
  std::map<std::string, PoolList, std::less<>> m_free;
  std::unordered_map<std::string_view, PoolList*> m_index;
  std::size_t m_spawned = 0;
  double m_period_end = kTrimSeconds;
};

// The current scene's pool (the ItemManager's), or nullptr.
SpawnPool* pool_of(engine::World& world);

// Spawns through the scene's pool when there is one, else a plain spawn.
engine::Object& spawn_pooled(engine::World& world, std::string_view template_name,
                             engine::Vec3 position, engine::Object* parent = nullptr,
                             float rotation = 0);

// Ends a short-lived object: back to its pool, or destroyed at the end of the frame.
void recycle(engine::Object& object);

}  // namespace battle
