#include "engine/core/settings_io.hpp"

#include <cmath>
#include <limits>

#include "engine/core/object.hpp"

namespace engine {

namespace {

class SettingsReader final : public Settings {
 public:
  SettingsReader(Component& c, const DataNode& node, const DataContext& file, const FileIds& ids)
      : m_component(c), m_node(node), m_file(file), m_ids(ids), m_used(node.size(), 0) {}

  void field(std::string_view name, bool& v) override {
    if (auto* n = take(name)) v = expect(*n, DataKind::Bool, name).as_bool();
  }
  void field(std::string_view name, int& v) override {
    if (auto* n = take(name)) v = to_int(*n, name);
  }
  void field(std::string_view name, std::int64_t& v) override {
    if (auto* n = take(name)) v = expect(*n, DataKind::Int, name).as_int();
  }
  void field(std::string_view name, float& v) override {
    if (auto* n = take(name)) v = static_cast<float>(expect(*n, DataKind::Float, name).as_double());
  }
  void field(std::string_view name, double& v) override {
    if (auto* n = take(name)) v = expect(*n, DataKind::Float, name).as_double();
  }
  void field(std::string_view name, std::string& v) override {
    if (auto* n = take(name)) v = expect(*n, DataKind::String, name).as_string();
  }
  void field(std::string_view name, std::vector<int>& v) override {
    list(name, v, [&](const DataNode& n) { return to_int(n, name); });
  }
  void field(std::string_view name, std::vector<float>& v) override {
    list(name, v, [&](const DataNode& n) {
      return static_cast<float>(expect(n, DataKind::Float, name).as_double());
    });
  }
  void field(std::string_view name, std::vector<double>& v) override {
    list(name, v, [&](const DataNode& n) { return expect(n, DataKind::Float, name).as_double(); });
  }
  void field(std::string_view name, std::vector<std::string>& v) override {
    list(name, v, [&](const DataNode& n) { return expect(n, DataKind::String, name).as_string(); });
  }
  void ref(std::string_view name, Ref<Object>& v) override {
    if (auto* n = take(name)) v = target(*n, name);
  }
  void ref(std::string_view name, std::vector<Ref<Object>>& v) override {
    list(name, v, [&](const DataNode& n) { return Ref<Object>(target(n, name)); });
  }
  void component_ref(std::string_view name, Ref<Component>& v, const ComponentType& type) override {
    if (auto* n = take(name)) v = component(*n, name, type);
  }
  void component_refs(std::string_view name, std::vector<Ref<Component>>& v,
                      const ComponentType& type) override {
    list(name, v, [&](const DataNode& n) { return Ref<Component>(component(n, name, type)); });
  }

  void check_all_used() const {
    const auto& members = m_node.members();
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (!m_used[i]) {
        m_file.fail(members[i].value,
                    m_component.type().name() + " has no setting \"" + members[i].name + "\"");
      }
    }
  }

 private:
  const DataNode* take(std::string_view name) {
    const auto& members = m_node.members();
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].name == name) {
        m_used[i] = 1;
        return &members[i].value;
      }
    }
    return nullptr;
  }
  std::string subject(std::string_view name) const {
    return "setting \"" + std::string(name) + "\" of " + m_component.type().name();
  }
  // The subject text is only built for the error message.
  const DataNode& expect(const DataNode& n, DataKind kind, std::string_view name) const {
    const bool ok = n.kind() == kind || (kind == DataKind::Float && n.kind() == DataKind::Int);
    if (!ok) m_file.expect(n, kind, subject(name));
    return n;
  }
  int to_int(const DataNode& n, std::string_view name) const {
    const std::int64_t v = expect(n, DataKind::Int, name).as_int();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      m_file.fail(n, subject(name) + ": " + std::to_string(v) + " does not fit in 32 bits");
    }
    return static_cast<int>(v);
  }
  template <class T, class F>
  void list(std::string_view name, std::vector<T>& out, F&& item) {
    const DataNode* n = take(name);
    if (!n) return;
    expect(*n, DataKind::Array, name);
    out.clear();
    for (const auto& i : n->items()) out.push_back(item(i));
  }
  Object* target(const DataNode& n, std::string_view name) const {
    if (n.is_null()) return nullptr;
    const DataNode* id = n.is_object() ? n.find("ref") : nullptr;
    if (!id || n.size() != 1 || !id->is_int()) {
      m_file.fail(n, subject(name) + ": expected {\"ref\": ID} or null, found " + n.kind_name());
    }
    auto it = m_ids.find(id->as_int());
    if (it == m_ids.end()) {
      m_file.fail(*id, subject(name) + ": no object has id " + std::to_string(id->as_int()));
    }
    return it->second;
  }
  Component* component(const DataNode& n, std::string_view name, const ComponentType& type) const {
    Object* o = target(n, name);
    if (!o) return nullptr;
    Component* c = o->get(type);
    if (!c) {
      m_file.fail(n, subject(name) + ": object \"" + o->name() + "\" has no " + type.name());
    }
    return c;
  }

  Component& m_component;
  const DataNode& m_node;
  const DataContext& m_file;
  const FileIds& m_ids;
  std::vector<char> m_used;  // by member position
};

class SettingsWriter final : public Settings {
 public:
  DataNode out = DataNode::make_object();

  void field(std::string_view name, bool& v) override { put(name, DataNode::make_bool(v)); }
  void field(std::string_view name, int& v) override { put(name, DataNode::make_int(v)); }
  void field(std::string_view name, std::int64_t& v) override { put(name, DataNode::make_int(v)); }
  void field(std::string_view name, float& v) override { put(name, number(v)); }
  void field(std::string_view name, double& v) override { put(name, number(v)); }
  void field(std::string_view name, std::string& v) override { put(name, DataNode::make_string(v)); }
  void field(std::string_view name, std::vector<int>& v) override {
    list(name, v, [](int i) { return DataNode::make_int(i); });
  }
  void field(std::string_view name, std::vector<float>& v) override {
    list(name, v, [](float f) { return number(f); });
  }
  void field(std::string_view name, std::vector<double>& v) override {
    list(name, v, [](double d) { return number(d); });
  }
  void field(std::string_view name, std::vector<std::string>& v) override {
    list(name, v, [](const std::string& s) { return DataNode::make_string(s); });
  }
  void ref(std::string_view name, Ref<Object>& v) override { put(name, ref_node(v.get())); }
  void ref(std::string_view name, std::vector<Ref<Object>>& v) override {
    list(name, v, [](const Ref<Object>& r) { return ref_node(r.get()); });
  }
  void component_ref(std::string_view name, Ref<Component>& v, const ComponentType&) override {
    put(name, ref_node(v ? &v->object() : nullptr));
  }
  void component_refs(std::string_view name, std::vector<Ref<Component>>& v,
                      const ComponentType&) override {
    list(name, v, [](const Ref<Component>& r) { return ref_node(r ? &r->object() : nullptr); });
  }

 private:
  static DataNode number(double v) {
    return std::isfinite(v) ? DataNode::make_float(v) : DataNode::make_null();
  }
  static DataNode ref_node(Object* o) {
    DataNode n = DataNode::make_object();
    n.set("ref", DataNode::make_int(o ? static_cast<std::int64_t>(o->id()) : 0));
    return n;
  }
  void put(std::string_view name, DataNode v) { out.set(std::string(name), std::move(v)); }
  template <class T, class F>
  void list(std::string_view name, const std::vector<T>& v, F&& item) {
    DataNode a = DataNode::make_array();
    for (const auto& x : v) a.push_back(item(x));
    put(name, std::move(a));
  }
};

}  // namespace

void read_settings(Component& component, const DataNode& node, const DataContext& file,
                   const FileIds& ids) {
  if (!node.is_object()) file.expect(node, DataKind::Object, "settings of " + component.type().name());
  SettingsReader reader(component, node, file, ids);
  component.settings(reader);
  reader.check_all_used();
}

DataNode dump_settings(Component& component) {
  SettingsWriter writer;
  component.settings(writer);
  return std::move(writer.out);
}

std::optional<std::string> setting_text(Component& component, std::string_view name) {
  const DataNode all = dump_settings(component);
  const DataNode* n = all.find(name);
  if (!n) return std::nullopt;
  return n->to_text();
}

}  // namespace engine
