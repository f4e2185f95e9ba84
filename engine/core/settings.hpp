#pragma once
// Declared settings of a component. Each component lists its settings once, in
// `settings(Settings& s)`:
//
//   s.field("Max_Attack_Sec", Max_Attack_Sec);
//   s.ref("BattleCar_Ob", BattleCar_Ob);
//
// and the same declaration serves loading from scene files, dumping and
// inspection from tests. A Settings implementation visits each member by name and
// either writes it (loading), reads it (dumping) or looks one up (inspection).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.hpp"

namespace engine {

class Object;
class Component;
class ComponentType;

class Settings {
 public:
  virtual ~Settings() = default;

  virtual void field(std::string_view name, bool& value) = 0;
  virtual void field(std::string_view name, int& value) = 0;
  virtual void field(std::string_view name, std::int64_t& value) = 0;
  virtual void field(std::string_view name, float& value) = 0;
  virtual void field(std::string_view name, double& value) = 0;
  virtual void field(std::string_view name, std::string& value) = 0;
  virtual void field(std::string_view name, std::vector<int>& value) = 0;
  virtual void field(std::string_view name, std::vector<float>& value) = 0;
  virtual void field(std::string_view name, std::vector<double>& value) = 0;
  virtual void field(std::string_view name, std::vector<std::string>& value) = 0;

  // References to other objects of the same file (scene or template), by the id
  // the file gives them.
  virtual void ref(std::string_view name, Ref<Object>& value) = 0;
  virtual void ref(std::string_view name, std::vector<Ref<Object>>& value) = 0;

  // A reference to a component: the first component of `type` on the referenced
  // object. The typed overload below is what components call.
  virtual void component_ref(std::string_view name, Ref<Component>& value,
                             const ComponentType& type) = 0;
  virtual void component_refs(std::string_view name, std::vector<Ref<Component>>& value,
                              const ComponentType& type) = 0;

  template <class T>
  void ref(std::string_view name, Ref<T>& value) {
    Ref<Component> base = value;
    component_ref(name, base, T::static_type());
    value = base.template static_as<T>();
  }
  template <class T>
  void ref(std::string_view name, std::vector<Ref<T>>& value) {
    std::vector<Ref<Component>> base(value.begin(), value.end());
    component_refs(name, base, T::static_type());
    value.clear();
    for (auto& r : base) value.push_back(r.template static_as<T>());
  }
};

}  // namespace engine
