#pragma once
// Declared settings of a component. Each component lists its settings once, in
// `settings(Settings& s)`:
//
//   s.field("Max_Attack_Sec", Max_Attack_Sec);
//   s.ref("BattleCar_Ob", BattleCar_Ob);
//   s.template_name("Item", Item);
//   s.sprite("Sprite_Ground", Sprite_Ground, {"Stage.STAGE_BG_GROUND"});
//
// and the same declaration serves loading from scene files, dumping and
// inspection from tests. A Settings implementation visits each member by name and
// either writes it (loading), reads it (dumping) or looks one up (inspection).
//
// Names of other data (scenes, templates, sprites, clips) are declared by kind
// rather than as plain texts, so that the start-up check can verify every one of
// them in every scene and template file: a scene or template must exist, a name
// must be a plain file name, and every entry of a list that a table column picks
// by index must be there (see AssetKind and SelectedBy below).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.hpp"

namespace engine {

class Object;
class Component;
class ComponentType;

// What a named setting names.
enum class AssetKind {
  Scene,     // DATA/scenes/NAME.json
  Template,  // DATA/templates/NAME.json
  Sprite,    // DATA/art/NAME.png, else a placeholder drawn from the name
  Clip,      // DATA/audio/NAME.wav, else a synthesized sound
};

// "scene", "template", "sprite" or "clip".
std::string_view asset_kind_name(AssetKind kind);

// The table columns whose values index a list of names: "TABLE.COLUMN" (the
// table's file name without ".csv", then the column's header name), e.g.
// "Turret.TR_GUNFIRE_INDEX"; or "TABLE" alone when the table's keys index it
// (one template per turret: "Turret"). Every value such a column holds must
// name a non-empty entry of the list. A selector ending in "@SCENE" selects only in
// that scene's file, for a component whose list means different things in two
// scenes ("Stage.STAGE_BG_GRASS@GamePlay", "Stage_DEF.STAGE_BG_MAP@3_Battle").
using SelectedBy = std::initializer_list<std::string_view>;

class Settings {
 public:
  virtual ~Settings() = default;

  // False when this pass certainly leaves the setting `name` alone (a reader whose
  // data does not set it), so that a helper which turns a value into a text or a list
  // and back can skip the work. True unless the pass knows better.
  virtual bool may_touch(std::string_view name) const {
    (void)name;
    return true;
  }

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

  // Names of scenes, templates, sprites and clips. An empty name means none (the
  // component decides what none does); a list may hold empty entries that no table
  // column selects. Readers and dumpers that do not care treat them as texts.
  virtual void asset(std::string_view name, AssetKind kind, std::string& value) {
    (void)kind;
    field(name, value);
  }
  virtual void asset(std::string_view name, AssetKind kind, std::vector<std::string>& value,
                     SelectedBy selected_by) {
    (void)kind;
    (void)selected_by;
    field(name, value);
  }

  void scene(std::string_view name, std::string& value) { asset(name, AssetKind::Scene, value); }
  void template_name(std::string_view name, std::string& value) {
    asset(name, AssetKind::Template, value);
  }
  void template_name(std::string_view name, std::vector<std::string>& value,
                     SelectedBy selected_by = {}) {
    asset(name, AssetKind::Template, value, selected_by);
  }
  void sprite(std::string_view name, std::string& value) { asset(name, AssetKind::Sprite, value); }
  void sprite(std::string_view name, std::vector<std::string>& value, SelectedBy selected_by = {}) {
    asset(name, AssetKind::Sprite, value, selected_by);
  }
  void clip(std::string_view name, std::string& value) { asset(name, AssetKind::Clip, value); }
  void clip(std::string_view name, std::vector<std::string>& value, SelectedBy selected_by = {}) {
    asset(name, AssetKind::Clip, value, selected_by);
  }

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
