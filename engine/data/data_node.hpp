#pragma once
// DataNode: one value of a data file (scene, template) as a tree that remembers where
// each value came from. The reader in engine/data/data_reader.hpp builds these trees;
// tests and dump tools may build them by hand.
//
// Invariants:
// - A node is exactly one kind; its payload never changes kind behind its back (the
//   mutators push_back/set only apply to arrays/objects and throw otherwise).
// - Object members keep file (or insertion) order and never repeat a name.
// - Float nodes are always finite, so to_text() always writes valid JSON.
// - line() is 1-based for parsed nodes and 0 for nodes built in code ("no line").
// Reading a node as the wrong kind is a programming error (std::logic_error): loaders
// check kind() first and report bad data through data_fail()/DataContext.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// The order matches the alternatives of DataNode's storage.
enum class DataKind { Null, Bool, Int, Float, String, Array, Object };

// Noun phrase for error messages: "null", "a boolean", "an integer", "a number",
// "a string", "an array", "an object". Float is "a number" because loaders that want a
// number accept integers too (see DataNode::as_double).
const char* data_kind_name(DataKind kind);

struct DataMember;

enum class DataTextStyle {
  Compact,   // no whitespace at all
  Indented,  // one value per line, two spaces per level, ": " after names
};

class DataNode final {
 public:
  // A null node without a line.
  DataNode() = default;

  static DataNode make_null();
  static DataNode make_bool(bool value);
  static DataNode make_int(std::int64_t value);
  // Throws std::invalid_argument for NaN and infinities, which JSON cannot hold.
  static DataNode make_float(double value);
  static DataNode make_string(std::string value);
  static DataNode make_array();
  static DataNode make_array(std::vector<DataNode> items);
  static DataNode make_object();
  // Throws std::invalid_argument if two members share a name.
  static DataNode make_object(std::vector<DataMember> members);
  // For a reader that has already refused repeated names (with the file and line).
  struct UniqueNames {};
  static DataNode make_object(std::vector<DataMember> members, UniqueNames);

  DataKind kind() const { return static_cast<DataKind>(m_value.index()); }
  const char* kind_name() const { return data_kind_name(kind()); }
  bool is_null() const { return kind() == DataKind::Null; }
  bool is_bool() const { return kind() == DataKind::Bool; }
  bool is_int() const { return kind() == DataKind::Int; }
  bool is_float() const { return kind() == DataKind::Float; }
  // Int or Float: anything as_double() accepts.
  bool is_number() const { return is_int() || is_float(); }
  bool is_string() const { return kind() == DataKind::String; }
  bool is_array() const { return kind() == DataKind::Array; }
  bool is_object() const { return kind() == DataKind::Object; }

  int line() const { return m_line; }
  void set_line(int line) { m_line = line; }

  bool as_bool() const;
  std::int64_t as_int() const;
  // Int nodes convert (exactly up to 2^53).
  double as_double() const;
  const std::string& as_string() const;

  // Element count of an array or member count of an object.
  std::size_t size() const;
  // Array element; std::out_of_range past the end.
  const DataNode& operator[](std::size_t index) const;
  const std::vector<DataNode>& items() const;
  const std::vector<DataMember>& members() const;
  // Object member by name, nullptr when absent.
  const DataNode* find(std::string_view name) const;

  // Appends to an array; returns the stored element.
  DataNode& push_back(DataNode item);
  // Replaces the member's value if the name exists (keeping its position), appends it
  // otherwise; returns the stored value.
  DataNode& set(std::string name, DataNode value);

  // Deterministic JSON: members in order, floats in the shortest form that reads back
  // to the same double and always with '.' or an exponent so they read back as floats.
  // No trailing newline.
  std::string to_text(DataTextStyle style = DataTextStyle::Compact) const;

  // Same kind and value, recursively; lines are ignored. Int 1 and Float 1.0 differ.
  friend bool operator==(const DataNode& a, const DataNode& b);

 private:
  using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                             std::vector<DataNode>, std::vector<DataMember>>;

  explicit DataNode(Value value);
  // Builds the payload in place (the reader makes a node for every value of a file).
  template <class T, class... Args>
  explicit DataNode(std::in_place_type_t<T> kind, Args&&... args);
  [[noreturn]] void wrong_kind(const char* accessor) const;
  void write_text(std::string& out, DataTextStyle style, int depth) const;

  Value m_value;
  int m_line = 0;
};

struct DataMember {
  std::string name;
  DataNode value;

  friend bool operator==(const DataMember& a, const DataMember& b) = default;
};

// Defined here rather than in the class: moving a Value needs DataMember complete.
inline DataNode::DataNode(Value value) : m_value(std::move(value)) {}
template <class T, class... Args>
inline DataNode::DataNode(std::in_place_type_t<T> kind, Args&&... args)
    : m_value(kind, std::forward<Args>(args)...) {}
inline DataNode DataNode::make_bool(bool value) { return DataNode(std::in_place_type<bool>, value); }
inline DataNode DataNode::make_int(std::int64_t value) {
  return DataNode(std::in_place_type<std::int64_t>, value);
}
inline DataNode DataNode::make_string(std::string value) {
  return DataNode(std::in_place_type<std::string>, std::move(value));
}
inline DataNode DataNode::make_array(std::vector<DataNode> items) {
  return DataNode(std::in_place_type<std::vector<DataNode>>, std::move(items));
}
inline DataNode DataNode::make_array() { return make_array(std::vector<DataNode>()); }
inline DataNode DataNode::make_object(std::vector<DataMember> members, UniqueNames) {
  return DataNode(std::in_place_type<std::vector<DataMember>>, std::move(members));
}

}  // namespace engine
