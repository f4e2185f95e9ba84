/*
 * Passes a component's one settings() declaration to three visitors: a strict reader that copies
 * node values into the component, a lister that records the asset names it holds, and a writer
 * that builds a data object from its values. The free functions at the end create a visitor, hand
 * it to settings() and collect the result. In the reader every value is looked up through take(),
 * which marks the member as used, so the check for unknown members has to come after settings()
 * has returned. Values are stored as they are visited, so settings declared before a faulty one
 * are already changed when the error is raised.
 */
#include "engine/core/settings_io.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/object.hpp"

namespace engine {

namespace {

// Shared by the reader and the lister. File and line keep their defaults here; only the reader has
// them to fill in. The selector views are copied into strings because the record outlives the
// initializer list behind them.
AssetUse make_use(const Component& c, std::string_view name, AssetKind kind, bool list,
                  std::vector<std::string> names, SelectedBy selected_by) {
  AssetUse u;
  u.kind = kind;
  u.component = c.type().name();
  u.setting = std::string(name);
  u.object = c.object().path();
  u.list = list;
  u.names = std::move(names);
  for (std::string_view column : selected_by) u.selected_by.emplace_back(column);
  return u;
}

// Serves one pass over one node. It keeps references to the component, node, file context and id
// map, so all of them must outlive it.
class SettingsReader final : public Settings {
 public:
  SettingsReader(Component& c, const DataNode& node, const DataContext& file, const FileIds& ids,
                 std::vector<AssetUse>* uses)
      : m_component(c), m_node(node), m_file(file), m_ids(ids), m_uses(uses) {
    const auto& members = node.members();
    // m_few holds chars, so its sizeof is also its element count: 32 members still fit in the
    // reader itself, and 33 move the marks to m_many.
    if (members.size() > sizeof m_few) {
      m_many.assign(members.size(), 0);
      m_used = m_many.data();
    }
    // Different names can share a bit, so a set bit only means "perhaps present", while a clear
    // bit proves that no member has the name.
    for (const DataMember& m : members) m_present |= name_bit(m.name);
  }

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
    if (auto* n = take(name)) v = to_float(*n, name);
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
    list(name, v, [&](const DataNode& n) { return to_float(n, name); });
  }
  void field(std::string_view name, std::vector<double>& v) override {
    list(name, v, [&](const DataNode& n) { return expect(n, DataKind::Float, name).as_double(); });
  }
  void field(std::string_view name, std::vector<std::string>& v) override {
    list(name, v, [&](const DataNode& n) { return expect(n, DataKind::String, name).as_string(); });
  }
  void asset(std::string_view name, AssetKind kind, std::string& v) override {
    const DataNode* n = take(name);
    if (!n) return;
    v = expect(*n, DataKind::String, name).as_string();
    // The empty name passes this check, so a file can clear a default name by setting it to "".
    check_name(*n, name, kind);
    if (m_uses) use(*n, name, kind, false, {v}, {});
  }
  void asset(std::string_view name, AssetKind kind, std::vector<std::string>& v,
             SelectedBy selected_by) override {
    const DataNode* n = take(name);
    if (!n) return;
    expect(*n, DataKind::Array, name);
    // Cleared only once the value is known to be an array: an absent setting keeps the default
    // list, an empty array empties it, and entries replace the defaults rather than adding to
    // them.
    v.clear();
    for (const auto& i : n->items()) {
      v.push_back(expect(i, DataKind::String, name).as_string());
      check_name(i, name, kind);
    }
    // Records the line of the list as a whole, whereas a bad name in it is reported at the line of
    // its own entry.
    if (m_uses) use(*n, name, kind, true, v, selected_by);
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

  // Only looks: it neither marks the member as used nor moves the search start, so a caller told
  // true must still visit the setting, or check_all_used() reports it as unknown.
  bool may_touch(std::string_view name) const override {
    if (!(m_present & name_bit(name))) return false;
    for (const DataMember& m : m_node.members()) {
      if (std::string_view(m.name) == name) return true;
    }
    return false;
  }

  // Relies on settings() having visited everything the component declares; a setting it skips
  // under some condition counts as unknown here.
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
  // A component declares many more settings than a file sets, and a file sets them in
  // about the order they are declared: a declared name whose bit no member has is not
  // there, and the search for one that may be starts after the last one found.
  static std::uint64_t name_bit(std::string_view name) {
    // For "Item" this is 4 * 31 + 109 * 7 + 101 = 988, using the last letter 'm' and the middle
    // letter 'e', and 988 & 63 picks bit 28. "Stem" has the same length and the same two letters,
    // so it lands on the same bit, which is why a hit still needs the name comparison.
    const unsigned mix = static_cast<unsigned>(name.size()) * 31u +
                         static_cast<unsigned char>(name.empty() ? 0 : name.back()) * 7u +
                         static_cast<unsigned char>(name.size() > 1 ? name[name.size() / 2] : 0);
    return std::uint64_t{1} << (mix & 63u);
  }
  const DataNode* take(std::string_view name) {
    if (!(m_present & name_bit(name))) return nullptr;
    const auto& members = m_node.members();
    const std::size_t count = members.size();
    for (std::size_t k = 0; k < count; ++k) {
      // Wraps round to the front so that members in any order are found. With 5 members and m_next
      // at 3, the positions tried are 3, 4, 0, 1, 2.
      const std::size_t i = m_next + k < count ? m_next + k : m_next + k - count;
      if (std::string_view(members[i].name) == name) {
        m_used[i] = 1;
        // Going back to 0 after the last member keeps m_next below count, which the single
        // subtraction in the wrap above depends on.
        m_next = i + 1 < count ? i + 1 : 0;
        return &members[i].value;
      }
    }
    return nullptr;
  }
  void check_name(const DataNode& n, std::string_view name, AssetKind kind) const {
    if (auto why = bad_asset_name(n.as_string())) {
      m_file.fail(n, subject(name) + ": a " + std::string(asset_kind_name(kind)) + " name " + *why);
    }
  }
  void use(const DataNode& n, std::string_view name, AssetKind kind, bool list,
           std::vector<std::string> names, SelectedBy selected_by) {
    AssetUse u = make_use(m_component, name, kind, list, std::move(names), selected_by);
    u.file = m_file.file();
    u.line = n.line();
    m_uses->push_back(std::move(u));
  }
  std::string subject(std::string_view name) const {
    return "setting \"" + std::string(name) + "\" of " + m_component.type().name();
  }
  // The subject text is only built for the error message.
  const DataNode& expect(const DataNode& n, DataKind kind, std::string_view name) const {
    // A whole number such as 3 is accepted where a Float is wanted, but a Float node is not
    // accepted for an Int setting.
    const bool ok = n.kind() == kind || (kind == DataKind::Float && n.kind() == DataKind::Int);
    if (!ok) m_file.expect(n, kind, subject(name));
    return n;
  }
  int to_int(const DataNode& n, std::string_view name) const {
    const std::int64_t v = expect(n, DataKind::Int, name).as_int();
    // Has to come before the cast: 2147483648 is one more than the largest 32-bit int and would
    // otherwise be narrowed to a different number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      m_file.fail(n, subject(name) + ": " + std::to_string(v) + " does not fit in 32 bits");
    }
    return static_cast<int>(v);
  }
  float to_float(const DataNode& n, std::string_view name) const {
    const double v = expect(n, DataKind::Float, name).as_double();
    // Converting a double outside the float range is undefined behaviour, so the range is tested
    // before the cast.
    if (auto why = float_range_problem(v)) m_file.fail(n, subject(name) + ": " + *why);
    return static_cast<float>(v);
  }
  // Calls `item` once per entry with that entry's node, so a wrong entry is reported at its own
  // line. As with single values, a list the node does not set is left alone.
  template <class T, class F>
  void list(std::string_view name, std::vector<T>& out, F&& item) {
    const DataNode* n = take(name);
    if (!n) return;
    expect(*n, DataKind::Array, name);
    out.clear();
    for (const auto& i : n->items()) out.push_back(item(i));
  }
  // Null gives an empty reference. Otherwise the object must hold exactly one integer member, as
  // in {"ref": 7}; a second member beside "ref" is an error. The code after each fail() relies on
  // that call not returning, since it goes on to use the id or the iterator.
  Object* target(const DataNode& n, std::string_view name) const {
    if (n.is_null()) return nullptr;
    const DataNode* id = n.is_object() ? n.find("ref") : nullptr;
    if (!id || n.size() != 1 || !id->is_int()) {
      m_file.fail(n, subject(name) + ": expected {\"ref\": ID} or null, found " + n.kind_name());
    }
    // The map must already hold each object that can be referred to, including those further down
    // the file, before any settings are read.
    auto it = m_ids.find(id->as_int());
    if (it == m_ids.end()) {
      m_file.fail(*id, subject(name) + ": no object has id " + std::to_string(id->as_int()));
    }
    return it->second;
  }
  Component* component(const DataNode& n, std::string_view name, const ComponentType& type) const {
    Object* o = target(n, name);
    if (!o) return nullptr;
    // The target's components must be attached by now, not just the object itself created, or the
    // lookup finds nothing and the reference is reported as an error.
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
  std::vector<AssetUse>* m_uses;
  // By member position: most settings objects have a few members.
  char m_few[32] = {};
  std::vector<char> m_many;
  // Points into this same object while the marks are in m_few, so a copied reader would go on
  // marking the original's array.
  char* m_used = m_few;
  std::uint64_t m_present = 0;  // the name bits of the members
  std::size_t m_next = 0;       // where the next search starts
};

// Lists the asset settings and skips everything else.
class AssetLister final : public Settings {
 public:
  explicit AssetLister(Component& c) : m_component(c) {}
  std::vector<AssetUse> out;

  void field(std::string_view, bool&) override {}
  void field(std::string_view, int&) override {}
  void field(std::string_view, std::int64_t&) override {}
  void field(std::string_view, float&) override {}
  void field(std::string_view, double&) override {}
  void field(std::string_view, std::string&) override {}
  void field(std::string_view, std::vector<int>&) override {}
  void field(std::string_view, std::vector<float>&) override {}
  void field(std::string_view, std::vector<double>&) override {}
  void field(std::string_view, std::vector<std::string>&) override {}
  void ref(std::string_view, Ref<Object>&) override {}
  void ref(std::string_view, std::vector<Ref<Object>>&) override {}
  // The typed ref() in Settings passes a temporary handle and assigns it back afterwards, so
  // leaving it untouched here preserves the component's own reference.
  void component_ref(std::string_view, Ref<Component>&, const ComponentType&) override {}
  void component_refs(std::string_view, std::vector<Ref<Component>>&, const ComponentType&) override {}

  // Overridden because the base version forwards to field(), which drops the value here. Empty
  // names are listed too.
  void asset(std::string_view name, AssetKind kind, std::string& v) override {
    add(name, kind, false, {v}, {});
  }
  void asset(std::string_view name, AssetKind kind, std::vector<std::string>& v,
             SelectedBy selected_by) override {
    add(name, kind, true, v, selected_by);
  }

 private:
  void add(std::string_view name, AssetKind kind, bool list, std::vector<std::string> names,
           SelectedBy selected_by) {
    out.push_back(make_use(m_component, name, kind, list, std::move(names), selected_by));
  }
  Component& m_component;
};

// Writes each setting it is shown, whether or not it differs from the default. Asset names have no
// override of their own: the base asset() forwards them to field(), so they come out as plain
// strings.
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
  // Records only the object that carries the component; the component's type is not part of the
  // output.
  void component_ref(std::string_view name, Ref<Component>& v, const ComponentType&) override {
    put(name, ref_node(v ? &v->object() : nullptr));
  }
  void component_refs(std::string_view name, std::vector<Ref<Component>>& v,
                      const ComponentType&) override {
    list(name, v, [](const Ref<Component>& r) { return ref_node(r ? &r->object() : nullptr); });
  }

 private:
  static DataNode number(double v) {
    // JSON has no notation for infinity or NaN, so these become null, which the reader would
    // refuse for a number setting.
    return std::isfinite(v) ? DataNode::make_float(v) : DataNode::make_null();
  }
  static DataNode ref_node(Object* o) {
    DataNode n = DataNode::make_object();
    // The reader gives id 0 no special meaning and looks it up like any other; an empty reference
    // in a file is written as null instead.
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

std::string_view asset_kind_name(AssetKind kind) {
  switch (kind) {
    case AssetKind::Scene: return "scene";
    case AssetKind::Template: return "template";
    case AssetKind::Sprite: return "sprite";
    case AssetKind::Clip: return "clip";
  }
  // Reached only by a value outside the enumerators. With no default case in the switch, compilers
  // can warn when a new kind is left out.
  return "asset";
}

std::optional<std::string> float_range_problem(double value) {
  // Only size matters here: 1e39 is refused because the largest float is about 3.4e38, while 1e-50
  // passes and becomes 0 when converted.
  if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max()) return std::nullopt;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return std::string(buffer) + " is beyond the float range";
}

std::optional<std::string> bad_asset_name(std::string_view name) {
  // Only these two exact names are refused; dots within a longer name, as in "a..b", are allowed.
  if (name == "." || name == "..") return "cannot be \"" + std::string(name) + "\"";
  for (char ch : name) {
    // Where plain char is signed, the bytes of UTF-8 letters beyond ASCII are negative and would
    // pass for control characters in the < 0x20 test.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\') return std::string("cannot hold a folder separator");
    if (c < 0x20 || c == 0x7f) return std::string("cannot hold a control character");
  }
  return std::nullopt;
}

void read_settings(Component& component, const DataNode& node, const DataContext& file,
                   const FileIds& ids, std::vector<AssetUse>* uses) {
  if (!node.is_object()) file.expect(node, DataKind::Object, "settings of " + component.type().name());
  SettingsReader reader(component, node, file, ids, uses);
  component.settings(reader);
  reader.check_all_used();
}

std::vector<AssetUse> asset_settings(Component& component) {
  AssetLister lister(component);
  component.settings(lister);
  // A member is not moved implicitly on return, so without std::move the whole list would be
  // copied.
  return std::move(lister.out);
}

DataNode dump_settings(Component& component) {
  SettingsWriter writer;
  component.settings(writer);
  return std::move(writer.out);
}

// Dumps the whole component to find one setting, so its cost grows with the number of settings.
// The node found points into that dump, so the text is made before the dump goes away.
std::optional<std::string> setting_text(Component& component, std::string_view name) {
  const DataNode all = dump_settings(component);
  const DataNode* n = all.find(name);
  if (!n) return std::nullopt;
  return n->to_text();
}

}  // namespace engine
