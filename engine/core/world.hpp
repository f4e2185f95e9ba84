#pragma once
// The world: every live object, the current scene and the persistent roots, time,
// random sources, routines, input, and the frame loop that drives them.
//
// A frame runs these phases, in this order:
//   1. events       backends and scripts deliver platform events (systems)
//   2. input        this frame's input is dispatched to widgets, overlay, field
//   3. first frame  pending first-frame calls, in id order
//   4. per frame    on_frame of every shown component, in id order
//   5. routines     every routine whose wait is over, in start order
//   6. physics      trigger sub-steps and contact events (systems)
//   7. animation    animators, tweens, particles (systems)
//   8. network      HTTP completions (systems)
//   9. destroy      delayed destroys that are due, then the destroy flush
//  10. scene        the pending scene load, if any (the last request wins)
//  11. draw         drawing (systems; headless runs have none)
//
// Scene loads replace every non-persistent root. Objects created while a scene or
// template is being built get their creation calls only once the whole tree is
// wired, parents before children, components in attach order; hidden objects get
// them too.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time.hpp"

namespace engine {

enum class FramePhase { Events, Input, Physics, Animation, Network, Draw };

class System {
 public:
  virtual ~System() = default;
  virtual void run(World& world) = 0;
};

// Where scenes and templates come from. build_* create objects (and their
// components, with settings applied) through the world while it is building;
// the world runs the creation calls afterwards. Errors are thrown.
class SceneProvider {
 public:
  virtual ~SceneProvider() = default;
  virtual void build_scene(World& world, std::string_view name) = 0;
  virtual Object& build_template(World& world, std::string_view name, Object* parent) = 0;
  virtual bool has_scene(std::string_view name) const = 0;
  virtual bool has_template(std::string_view name) const = 0;
};

class SceneError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class World final {
 public:
  explicit World(std::uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects.
  // A new empty object, shown, as a root of the current scene or under `parent`.
  Object& create_object(std::string name, Object* parent = nullptr);
  // Spawns a template. Its creation calls have run when this returns.
  Object& spawn(std::string_view template_name, Object* parent = nullptr);
  Object& spawn(std::string_view template_name, Vec3 position, float rotation,
                Object* parent = nullptr);
  void destroy(Object& object);
  void destroy(Object& object, double delay_seconds);  // scaled time
  // Hides the object and kills its handles on the spot; memory goes at the flush.
  void destroy_now(Object& object);
  // Keeps a root (and its subtree) across scene loads.
  void make_persistent(Object& object);

  // Lookups over the persistent roots, then the scene, depth first. Hidden objects
  // are skipped unless asked for.
  Object* find(std::string_view name, bool include_hidden = false) const;
  // "Root/Child/Grandchild"; the first segment names a root.
  Object* find_path(std::string_view path) const;
  std::vector<Object*> find_all_with_tag(std::string_view tag, bool include_hidden = false) const;
  Component* find_component(const ComponentType& type, bool include_hidden = false) const;
  template <class T>
  T* find_component(bool include_hidden = false) const {
    return static_cast<T*>(find_component(T::static_type(), include_hidden));
  }
  const std::vector<std::unique_ptr<Object>>& scene_roots() const { return m_scene_roots; }
  const std::vector<std::unique_ptr<Object>>& persistent_roots() const { return m_persistent_roots; }
  std::size_t object_count() const { return m_object_count; }

  // Scenes.
  void set_scene_provider(std::unique_ptr<SceneProvider> provider);
  SceneProvider* scene_provider() const { return m_provider.get(); }
  // Applied at the end of the frame; the last request of a frame wins.
  void load_scene(std::string name);
  // Replaces the scene at once; for the first scene and for tests.
  void load_scene_now(std::string name);
  const std::string& scene_name() const { return m_scene_name; }
  const std::string& pending_scene() const { return m_pending_scene; }
  std::uint64_t scene_loads() const { return m_scene_loads; }

  // Time and random.
  Time& time() { return m_time; }
  const Time& time() const { return m_time; }
  Random& random() { return m_random; }
  Random& cosmetic_random() { return m_cosmetic; }
  WallClock& clock() { return *m_clock; }
  void set_clock(std::unique_ptr<WallClock> clock) { m_clock = std::move(clock); }
  RoutineScheduler& routines() { return m_routines; }
  Input& input() { return m_input; }

  // Engine services (triggers, audio, rendering) register themselves here so that
  // components can reach the one of their world. One service per type.
  // A service is found by a small index its type takes on first use, not by a search
  // (sprites ask for the draw registry each time they show).
  template <class T>
  void set_service(T* service) {
    set_service_slot(service_index<T>(), service);
  }
  template <class T>
  T* service() const {
    const std::size_t i = service_index<T>();
    return i < m_services.size() ? static_cast<T*>(m_services[i]) : nullptr;
  }

  void add_system(FramePhase phase, System& system);
  void remove_system(System& system);

  // Runs one frame that lasted `real_seconds`.
  void frame(double real_seconds);
  bool in_frame() const { return m_in_frame; }

  // Destroys every object at once, running their hidden and destroyed calls; for
  // an orderly shutdown while the services they use still exist.
  void destroy_all();

  // The application was paused or resumed, or is quitting.
  void app_pause(bool paused);
  void app_quit();

  // Scene building: objects created between begin_build and finish_build wait for
  // their creation calls until finish_build(root) runs them.
  void begin_build() { ++m_building; }
  void end_build() { --m_building; }
  bool building() const { return m_building > 0; }
  void finish_build(Object& root);

  // Attaches a component without running any call; for builders while building.
  Component& attach(Object& object, const ComponentType& type);
  // Room for this many more components and children, for builders that know.
  void make_room(Object& object, std::size_t components, std::size_t children);

 private:
  friend class Object;
  friend class Component;

  struct FrameEntry {
    std::uint64_t object_id;
    std::uint64_t sequence;
    Component* component;
    bool operator<(const FrameEntry& o) const {
      return object_id != o.object_id ? object_id < o.object_id : sequence < o.sequence;
    }
  };
  struct Delayed {
    double deadline;
    Ref<Object> object;
  };

  template <class T>
  static std::size_t service_index() {
    static const std::size_t index = next_service_index();
    return index;
  }
  static std::size_t next_service_index();
  void set_service_slot(std::size_t index, void* service);

  std::unique_ptr<Object> make_object(std::string name);
  void adopt(std::unique_ptr<Object> object, Object* parent);
  std::unique_ptr<Object> detach(Object& object);
  std::vector<std::unique_ptr<Object>>& siblings_of(Object& object);

  void create_calls(Object& object);
  void propagate_active(Object& object, bool parent_active);
  void on_component_shown(Component& c);
  void on_component_hidden(Component& c);
  void refresh_frame_entry(Component& c);
  void queue_first_frame(Component& c);
  void run_first_frames();
  void run_frame_calls();
  void merge_frame_adds();
  void flush_destroyed();
  void kill(Object& object);
  void kill_subtree(Object& object);
  void run_systems(FramePhase phase);
  void apply_scene_load(const std::string& name);

  Time m_time;
  Random m_random;
  Random m_cosmetic;
  std::unique_ptr<WallClock> m_clock;
  RoutineScheduler m_routines;
  Input m_input;
  std::unique_ptr<SceneProvider> m_provider;

  std::vector<std::unique_ptr<Object>> m_scene_roots;
  std::vector<std::unique_ptr<Object>> m_persistent_roots;
  std::vector<std::unique_ptr<Object>> m_graveyard;
  std::uint64_t m_next_object_id = 1;
  std::uint64_t m_next_component_sequence = 1;
  std::size_t m_object_count = 0;
  int m_building = 0;

  std::vector<FrameEntry> m_frame_list;
  std::vector<FrameEntry> m_frame_adds;
  std::vector<FrameEntry> m_frame_merged;  // scratch of a merge, kept for its capacity
  bool m_iterating_frame_list = false;
  std::size_t m_frame_holes = 0;
  std::vector<Component*> m_first_pending;

  std::vector<Ref<Object>> m_destroy_queue;
  std::vector<Delayed> m_delayed;

  std::string m_scene_name;
  std::string m_pending_scene;
  std::uint64_t m_scene_loads = 0;
  bool m_in_frame = false;

  std::vector<std::pair<FramePhase, System*>> m_systems;
  std::vector<void*> m_services;  // by service index
};

}  // namespace engine
