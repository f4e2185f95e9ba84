#pragma once
// Components: the behaviour attached to objects.
//
// A component type is described once by a ComponentType: its class name (for the
// factory and scene files), how to make one, the by-name message handlers it
// answers and which lifecycle calls it overrides. Each component class opens with
// BRIM_COMPONENT(Class) and may define
//
//   static void declare(engine::TypeBuilder<Class>& t) { t.on("Set_Dam", &Class::set_dam); }
//   void settings(engine::Settings& s) override { s.field("Speed", Speed); }
//
// Lifecycle, in the order the engine guarantees:
//   on_create       synchronously when the component comes into existence (spawn,
//                   scene load, add_component), hidden objects included;
//   on_shown        whenever object and component become active (right after
//                   on_create when they already are);
//   on_first_frame  once, at the first-frame phase after creation while shown,
//                   always before the first on_frame;
//   on_frame        each frame while shown, in object-id order;
//   on_hidden       whenever they stop being active, and on destruction;
//   on_destroyed    when the object is destroyed.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/arg.hpp"
#include "engine/core/name.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/settings.hpp"

namespace engine {

class Object;
class World;
class Component;
class Collider;

// A message handler bound to a member function. The member pointer is stored as
// bytes so that handlers of every component type share one plain layout.
struct Handler {
  using Invoke = bool (*)(const Handler&, Component&, const Arg&);
  Name name;
  Invoke invoke = nullptr;
  const char* expects = "none";  // the argument kind the member takes, for errors
  std::array<unsigned char, 16> member{};
};

class ComponentType final {
 public:
  using Make = std::unique_ptr<Component> (*)();

  ComponentType(std::string name, Make make) : m_name(std::move(name)), m_make(make) {}

  const std::string& name() const { return m_name; }
  std::unique_ptr<Component> make() const { return m_make(); }

  // The handler for a message name, or nullptr.
  const Handler* find(Name name) const {
    // Most types answer a handful of names: a linear scan of a packed array beats
    // a tree; larger tables are sorted and searched.
    if (m_handlers.size() <= 8) {
      for (const auto& h : m_handlers) {
        if (h.name == name) return &h;
      }
      return nullptr;
    }
    auto it = std::lower_bound(m_handlers.begin(), m_handlers.end(), name,
                               [](const Handler& h, Name n) { return h.name.id() < n.id(); });
    return it != m_handlers.end() && it->name == name ? &*it : nullptr;
  }
  const std::vector<Handler>& handlers() const { return m_handlers; }

  bool has_frame() const { return m_has_frame; }
  bool has_first_frame() const { return m_has_first_frame; }
  bool has_shown() const { return m_has_shown; }
  bool has_hidden() const { return m_has_hidden; }
  bool has_trigger_enter() const { return m_has_trigger_enter; }
  bool has_trigger_exit() const { return m_has_trigger_exit; }

 private:
  template <class T>
  friend class TypeBuilder;
  template <class T>
  friend ComponentType make_component_type(const char* name);
  void add(Handler h);
  void seal();

  std::string m_name;
  Make m_make;
  std::vector<Handler> m_handlers;
  bool m_has_frame = true;
  bool m_has_first_frame = true;
  bool m_has_shown = true;
  bool m_has_hidden = true;
  bool m_has_trigger_enter = true;
  bool m_has_trigger_exit = true;
};

namespace detail {

template <class P>
struct ArgOf {
  using Stored = std::decay_t<P>;
  static constexpr bool object_pointer = false;
};
template <>
struct ArgOf<Object*> {
  using Stored = Ref<Object>;
  static constexpr bool object_pointer = true;
};

template <class P>
const char* kind_name() {
  using S = typename ArgOf<P>::Stored;
  if constexpr (std::is_same_v<S, int>) return "int";
  if constexpr (std::is_same_v<S, float>) return "float";
  if constexpr (std::is_same_v<S, double>) return "double";
  if constexpr (std::is_same_v<S, std::string>) return "text";
  if constexpr (std::is_same_v<S, Ref<Object>>) return "object";
  if constexpr (std::is_same_v<S, std::vector<int>>) return "int list";
  if constexpr (std::is_same_v<S, std::vector<float>>) return "float list";
  return "?";
}

}  // namespace detail

// Collects the handlers of one component type.
template <class T>
class TypeBuilder final {
 public:
  explicit TypeBuilder(ComponentType& type) : m_type(type) {}

  // A handler that takes no argument accepts a message carrying any argument.
  void on(Name name, void (T::*member)()) {
    Handler h = make(name, member);
    h.invoke = [](const Handler& self, Component& c, const Arg&) {
      auto m = load<void (T::*)()>(self);
      (static_cast<T&>(c).*m)();
      return true;
    };
    m_type.add(h);
  }

  template <class P>
  void on(Name name, void (T::*member)(P)) {
    using Stored = typename detail::ArgOf<P>::Stored;
    static_assert(std::is_constructible_v<Arg, Stored>, "unsupported message argument type");
    Handler h = make(name, member);
    h.expects = detail::kind_name<P>();
    h.invoke = [](const Handler& self, Component& c, const Arg& arg) {
      const Stored* value = std::get_if<Stored>(&arg);
      if (!value) return false;
      auto m = load<void (T::*)(P)>(self);
      if constexpr (detail::ArgOf<P>::object_pointer) {
        (static_cast<T&>(c).*m)(value->get());
      } else {
        (static_cast<T&>(c).*m)(*value);
      }
      return true;
    };
    m_type.add(h);
  }

 private:
  template <class M>
  static Handler make(Name name, M member) {
    static_assert(sizeof(M) <= sizeof(Handler::member));
    Handler h;
    h.name = name;
    std::memcpy(h.member.data(), &member, sizeof(M));
    return h;
  }
  template <class M>
  static M load(const Handler& h) {
    M m;
    std::memcpy(&m, h.member.data(), sizeof(M));
    return m;
  }
  ComponentType& m_type;
};

template <class T>
ComponentType make_component_type(const char* name) {
  ComponentType type(name, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
  // A type that does not override a per-frame call never enters the frame lists.
  type.m_has_frame = !std::is_same_v<decltype(&T::on_frame), void (Component::*)()>;
  type.m_has_first_frame = !std::is_same_v<decltype(&T::on_first_frame), void (Component::*)()>;
  // Showing and hiding a pooled tree calls these for every component: skip the empty ones.
  type.m_has_shown = !std::is_same_v<decltype(&T::on_shown), void (Component::*)()>;
  type.m_has_hidden = !std::is_same_v<decltype(&T::on_hidden), void (Component::*)()>;
  // Trigger events go to every component of both objects: skip those that hear none.
  type.m_has_trigger_enter =
      !std::is_same_v<decltype(&T::on_trigger_enter), void (Component::*)(Collider&)>;
  type.m_has_trigger_exit =
      !std::is_same_v<decltype(&T::on_trigger_exit), void (Component::*)(Collider&)>;
  if constexpr (requires(TypeBuilder<T>& b) { T::declare(b); }) {
    TypeBuilder<T> builder(type);
    T::declare(builder);
  }
  type.seal();
  return type;
}

#define BRIM_COMPONENT(Class)                                                      \
 public:                                                                           \
  static const ::engine::ComponentType& static_type() {                            \
    static const ::engine::ComponentType type =                                    \
        ::engine::make_component_type<Class>(#Class);                              \
    return type;                                                                   \
  }                                                                                \
  const ::engine::ComponentType& type() const override { return static_type(); }  \
                                                                                   \
 private:                                                                          \
  friend ::engine::ComponentType(::engine::make_component_type<Class>)(const char*);

class Component : public Tracked {
  friend class RoutineScheduler;

 public:
  Component() = default;
  ~Component() override;

  virtual const ComponentType& type() const = 0;
  // The same type, read without a virtual call (set when the component is attached).
  const ComponentType& attached_type() const { return *m_type; }
  // Killed by a destroy; its memory goes at the end of the frame.
  bool destroyed() const { return m_dead; }
  // Its creation call has run (components of a tree being built wait for it).
  bool created() const { return m_created; }
  virtual void settings(Settings&) {}

  virtual void on_create() {}
  virtual void on_shown() {}
  virtual void on_first_frame() {}
  virtual void on_frame() {}
  virtual void on_hidden() {}
  virtual void on_destroyed() {}
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_pointer_enter() {}
  virtual void on_pointer_exit() {}
  virtual void on_app_pause(bool) {}
  virtual void on_app_quit() {}

  Object& object() const { return *m_object; }
  World& world() const { return *m_world; }

  bool enabled() const { return m_enabled; }
  void set_enabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool active() const;

  // Starts a routine owned by this component: it runs at once up to its first
  // wait. Refused (an error line, an empty handle) when the object is inactive.
  RoutineHandle start_routine(Routine routine);
  void stop_routine(RoutineHandle handle);
  void stop_all_routines();

  // Creation order across the whole world; orders components of one object.
  std::uint64_t sequence() const { return m_sequence; }
  bool first_frame_done() const { return m_first_frame_done; }

 protected:
  // A component whose type has a per-frame call but that has nothing to do in it
  // (an emitter of bursts only) leaves the frame list, and enters it again when
  // asked; the lifecycle calls are unchanged.
  void set_frame_calls(bool wanted);

 private:
  friend class Object;
  friend class World;
  Object* m_object = nullptr;
  World* m_world = nullptr;  // the object's, kept here: asked on every frame of every component
  const ComponentType* m_type = nullptr;
  std::uint64_t m_sequence = 0;
  bool m_enabled = true;
  bool m_first_frame_done = false;
  bool m_in_frame_list = false;
  bool m_frame_calls = true;
  bool m_first_pending = false;
  bool m_created = false;
  bool m_dead = false;
  std::uint32_t m_routine_head = RoutineScheduler::npos;  // this component's routines, linked
};

}  // namespace engine
