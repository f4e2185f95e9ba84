/*
 * Implements a tree-shaped data value (null, boolean, integer, float, string, array or object) and
 * its JSON-style text writer. A node keeps its content in a variant: readers and editors probe it
 * with get_if, and a mismatch goes to wrong_kind, which throws. Object members sit in a vector in
 * insertion order, and make_object and set both keep their names unique. to_text starts a
 * recursive write_text that appends the whole tree to one string.
 */
#include "engine/data/data_node.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace engine {

namespace {

// A name that occurs twice in `members`, if any. Pairwise for the usual handful of
// members, sorted views beyond that.
std::optional<std::string_view> find_repeated_name(const std::vector<DataMember>& members) {
  // At the limit this makes 16 * 15 / 2 = 120 comparisons at most and allocates nothing.
  if (members.size() <= 16) {
    for (std::size_t i = 1; i < members.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (members[i].name == members[j].name) return members[i].name;
      }
    }
    return std::nullopt;
  }
  // Sorting puts equal names side by side, so one pass over neighbours finds a repeat. The views,
  // including the returned one, point into the strings of `members`, which must stay unchanged
  // while they are in use.
  std::vector<std::string_view> names;
  names.reserve(members.size());
  for (const DataMember& m : members) names.emplace_back(m.name);
  std::sort(names.begin(), names.end());
  const auto it = std::adjacent_find(names.begin(), names.end());
  if (it == names.end()) return std::nullopt;
  return *it;
}

}  // namespace

const char* data_kind_name(DataKind kind) {
  switch (kind) {
    case DataKind::Null:
      return "null";
    case DataKind::Bool:
      return "a boolean";
    case DataKind::Int:
      return "an integer";
    case DataKind::Float:
      return "a number";
    case DataKind::String:
      return "a string";
    case DataKind::Array:
      return "an array";
    case DataKind::Object:
      return "an object";
  }
  return "an unknown kind";
}

DataNode DataNode::make_null() {
  return DataNode();
}

DataNode DataNode::make_float(double value) {
  // NaN and infinity have no JSON number form; write_float would turn infinity into "inf.0".
  if (!std::isfinite(value)) {
    throw std::invalid_argument("DataNode::make_float: value is not finite");
  }
  return DataNode(std::in_place_type<double>, value);
}

DataNode DataNode::make_object() {
  return DataNode(Value(std::in_place_type<std::vector<DataMember>>));
}

DataNode DataNode::make_object(std::vector<DataMember> members) {
  // `name` views a string inside `members`, so the message copies it, and the vector is moved only
  // once no repeat was found.
  if (const auto name = find_repeated_name(members)) {
    throw std::invalid_argument("DataNode::make_object: duplicate member \"" + std::string(*name) +
                                "\"");
  }
  return DataNode(Value(std::in_place_type<std::vector<DataMember>>, std::move(members)));
}

// Must never return: the accessors call it as their last statement with no value to return after
// it.
void DataNode::wrong_kind(const char* accessor) const {
  throw std::logic_error(std::string("DataNode::") + accessor + " on " + kind_name());
}

bool DataNode::as_bool() const {
  if (const bool* v = std::get_if<bool>(&m_value)) return *v;
  wrong_kind("as_bool");
}

std::int64_t DataNode::as_int() const {
  if (const std::int64_t* v = std::get_if<std::int64_t>(&m_value)) return *v;
  wrong_kind("as_int");
}

double DataNode::as_double() const {
  if (const double* v = std::get_if<double>(&m_value)) return *v;
  // Integers are accepted here, but as_int takes no floats, not even 3.0. Beyond 2^53 the
  // conversion can round: 9007199254740993 becomes 9007199254740992.
  if (const std::int64_t* v = std::get_if<std::int64_t>(&m_value)) {
    return static_cast<double>(*v);
  }
  wrong_kind("as_double");
}

const std::string& DataNode::as_string() const {
  if (const std::string* v = std::get_if<std::string>(&m_value)) return *v;
  wrong_kind("as_string");
}

// Counts array items or object members; every other kind throws, strings included.
std::size_t DataNode::size() const {
  if (const auto* v = std::get_if<std::vector<DataNode>>(&m_value)) return v->size();
  if (const auto* v = std::get_if<std::vector<DataMember>>(&m_value)) return v->size();
  wrong_kind("size");
}

const DataNode& DataNode::operator[](std::size_t index) const {
  // A node that is not an array throws logic_error here, before the index is looked at.
  const std::vector<DataNode>& all = items();
  if (index >= all.size()) {
    throw std::out_of_range("DataNode::operator[]: index " + std::to_string(index) +
                            " in an array of " + std::to_string(all.size()));
  }
  return all[index];
}

const std::vector<DataNode>& DataNode::items() const {
  if (const auto* v = std::get_if<std::vector<DataNode>>(&m_value)) return *v;
  wrong_kind("items");
}

const std::vector<DataMember>& DataNode::members() const {
  if (const auto* v = std::get_if<std::vector<DataMember>>(&m_value)) return *v;
  wrong_kind("members");
}

// Linear search. A missing name gives nullptr, but a node that is not an object throws. The
// pointer leads into the member vector, so a later set that appends can invalidate it.
const DataNode* DataNode::find(std::string_view name) const {
  for (const DataMember& m : members()) {
    if (m.name == name) return &m.value;
  }
  return nullptr;
}

// The returned reference lasts only until the vector reallocates, which the next push_back may
// cause.
DataNode& DataNode::push_back(DataNode item) {
  auto* v = std::get_if<std::vector<DataNode>>(&m_value);
  if (v == nullptr) wrong_kind("push_back");
  return v->emplace_back(std::move(item));
}

DataNode& DataNode::set(std::string name, DataNode value) {
  auto* v = std::get_if<std::vector<DataMember>>(&m_value);
  if (v == nullptr) wrong_kind("set");
  // An existing name keeps its position and only its value is replaced; a new name goes to the
  // end. The scan makes building a large object through set quadratic.
  for (DataMember& m : *v) {
    if (m.name == name) {
      m.value = std::move(value);
      return m.value;
    }
  }
  return v->emplace_back(DataMember{std::move(name), std::move(value)}).value;
}

// The kind must match too, so integer 1 differs from float 1.0. Members are compared in order, so
// the same members set in another order make unequal objects.
bool operator==(const DataNode& a, const DataNode& b) {
  return a.m_value == b.m_value;
}

namespace {

void write_string(std::string& out, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the 0x20 test; as
    // unsigned they pass through unescaped, which keeps UTF-8 text intact.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Flushes the plain bytes before the escaped one. For a"b the quote is at i = 1: "a" is
    // copied, run becomes 2, and the append after the loop adds "b".
    out.append(s, run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
  }
  out.append(s, run, s.size() - run);
  out += '"';
}

void write_float(std::string& out, double value) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;  // 32 bytes hold the shortest form of every finite double
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  out += text;
  // Keeps floats distinguishable from integers in the text: 3.0 is formatted as "3" and becomes
  // "3.0", while 1e+20 already has an exponent and stays.
  if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void write_newline(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

}  // namespace

// `depth` is the nesting level of this node: its children are indented one level deeper and its
// closing bracket returns to `depth`. The node writes no line break before itself, since the
// caller has already placed it. Recursion goes as deep as the tree.
void DataNode::write_text(std::string& out, DataTextStyle style, int depth) const {
  const bool indented = style == DataTextStyle::Indented;
  switch (kind()) {
    case DataKind::Null:
      out += "null";
      break;
    case DataKind::Bool:
      out += as_bool() ? "true" : "false";
      break;
    case DataKind::Int:
      out += std::to_string(as_int());
      break;
    case DataKind::Float:
      write_float(out, std::get<double>(m_value));
      break;
    case DataKind::String:
      write_string(out, as_string());
      break;
    case DataKind::Array: {
      const auto& all = items();
      out += '[';
      for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0) out += ',';
        if (indented) write_newline(out, depth + 1);
        all[i].write_text(out, style, depth + 1);
      }
      // Empty containers skip this break and stay "[]" or "{}" in the indented style too.
      if (indented && !all.empty()) write_newline(out, depth);
      out += ']';
      break;
    }
    case DataKind::Object: {
      const auto& all = members();
      out += '{';
      for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0) out += ',';
        if (indented) write_newline(out, depth + 1);
        write_string(out, all[i].name);
        out += indented ? ": " : ":";
        all[i].value.write_text(out, style, depth + 1);
      }
      if (indented && !all.empty()) write_newline(out, depth);
      out += '}';
      break;
    }
  }
}

std::string DataNode::to_text(DataTextStyle style) const {
  std::string out;
  write_text(out, style, 0);
  return out;
}

}  // namespace engine
