#pragma once
// JSON helpers on nlohmann::ordered_json, which keeps members in insertion order
// so saved text is stable and readable.
//
// BRIM_JSON_FIELDS(Type, a, b, ...) placed in Type's namespace, after Type,
// defines to_json/from_json for ordered_json:
//   - to_json writes an object with the listed members in the listed order.
//   - from_json requires an object and reads each listed member that is present;
//     missing members keep the value already in the target (its default when the
//     target is freshly constructed), unknown members are ignored.
//   - A present member of the wrong JSON type throws JsonError naming the member
//     path, e.g. "towers[2].level: expected an integer, got string". Checks are
//     strict: an integer member needs a JSON integer that fits the C++ type (not
//     1.5, not true), a bool needs true/false, a floating member any number in
//     its range (1e39 does not fit a float), a string a string, a vector an
//     array. Other member types are read through nlohmann's own conversions,
//     whose errors are rethrown as JsonError.
// Members may be bool, integer types other than the character types, float,
// double, std::string, std::vector of members, or another struct with
// BRIM_JSON_FIELDS.
//
// Numbers: a float member is put in the tree as the double nearest its shortest
// decimal, so dump_json writes that decimal (0.1f is written 0.1, not
// 0.10000000149011612). Two floats (+-7.038531e-26) would read back as their
// neighbour that way; they are stored as their exact double instead. Every
// finite float and double survives dump_json and parse exactly. NaN and
// infinities have no JSON form: writing one from a member throws JsonError.
//
// dump_json is deterministic and does not depend on the nlohmann version: the
// same value always gives byte-identical text (which save checksums rely on).
// Doubles are written with std::to_chars' shortest round-trip form: plain or
// exponent notation, whichever is shorter ("0.001", "1e+16", "1.5e-07"), with
// ".0" added when that form has neither point nor exponent ("3.0"), so it reads
// back as a floating number; integers as integers. Always use dump_json for
// save text, not nlohmann's dump(), whose number writer differs.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using OrderedJson = nlohmann::ordered_json;

// A JSON value that does not fit the C++ value it is read into, or a C++ value
// that has no JSON form. path() is the member path ("" for the top level).
class JsonError final : public std::runtime_error {
 public:
  JsonError(std::string path, std::string problem);
  const std::string& path() const { return m_path; }
  const std::string& problem() const { return m_problem; }
  // The same error one level further out: a member name or "[index]".
  JsonError within(std::string_view outer) const;

 private:
  std::string m_path;
  std::string m_problem;
};

struct JsonParseError {
  // 1-based; column counts bytes from the start of the line to the byte where
  // parsing failed: the offending character, the last byte of an offending
  // token (a number too large, a misplaced value), or one past the end of the
  // text when it ends early.
  std::size_t line = 0;
  std::size_t column = 0;
  // "line L, column C: what went wrong".
  std::string message;
};

struct JsonParseResult {
  std::optional<OrderedJson> value;  // Set on success.
  JsonParseError error;              // Meaningful only without a value.
  bool ok() const { return value.has_value(); }
};

// Parses one JSON text (no comments, no trailing content). Never throws on bad
// text; reports where it went wrong.
JsonParseResult parse_json_or_error(std::string_view text);

// indent < 0 gives the compact single-line form (no spaces); otherwise members
// and elements go one per line, indented by `indent` spaces per level, with
// ": " after keys, and empty containers stay "[]" / "{}" (nlohmann's layout).
// Strings are written as UTF-8; only '"', '\\' and control characters are
// escaped (\n, \t, ... or \u00XX). Invalid UTF-8 in a string or key is written
// as U+FFFD by decode_utf8_lossy's rule rather than failing. A non-finite double
// put in the tree by hand is written as null. Binary and discarded values throw
// JsonError.
std::string dump_json(const OrderedJson& value, int indent = 2);

namespace json_detail {

[[noreturn]] void wrong_type(const char* expected, const OrderedJson& j);
void require_object(const OrderedJson& j);

// The double nearest the float's shortest decimal, so dump_json writes that
// decimal; the float's exact double when that decimal would not read back.
OrderedJson float_value(float value);
OrderedJson double_value(double value);

// The text dump_json writes for a float or double member and for a string, appended
// to `out`, for writers that go straight from a type to its text. The numbers throw
// JsonError for NaN and infinities, as float_value and double_value do.
void append_float(std::string& out, float value);
void append_double(std::string& out, double value);
void append_string(std::string& out, std::string_view raw);

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};

template <class T>
OrderedJson write_value(const T& value) {
  if constexpr (std::is_same_v<T, float>) {
    return float_value(value);
  } else if constexpr (std::is_same_v<T, double>) {
    return double_value(value);
  } else if constexpr (is_vector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
    OrderedJson array = OrderedJson::array();
    for (std::size_t i = 0; i < value.size(); ++i) {
      try {
        array.push_back(write_value(value[i]));
      } catch (const JsonError& e) {
        throw e.within("[" + std::to_string(i) + "]");
      }
    }
    return array;
  } else {
    return OrderedJson(value);
  }
}

template <class T>
void read_value(const OrderedJson& j, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) wrong_type("a boolean", j);
    out = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (!std::in_range<T>(v)) {
        throw JsonError("", "integer " + std::to_string(v) + " out of range");
      }
      out = static_cast<T>(v);
    } else if (j.is_number_integer()) {  // Signed storage; may still be >= 0.
      const auto v = j.get<std::int64_t>();
      if (!std::in_range<T>(v)) {
        throw JsonError("", "integer " + std::to_string(v) + " out of range");
      }
      out = static_cast<T>(v);
    } else {
      wrong_type("an integer", j);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) wrong_type("a number", j);
    // Every JSON number is held as a double or less, so only a narrower target
    // can overflow; with IEEE types the conversion rounds, to infinity if need be.
    static_assert(std::numeric_limits<T>::is_iec559);
    const T v = static_cast<T>(j.get<double>());
    if (std::isinf(v)) throw JsonError("", "number out of range");
    out = v;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) wrong_type("a string", j);
    out = j.get_ref<const std::string&>();
  } else if constexpr (is_vector<T>::value) {
    if (!j.is_array()) wrong_type("an array", j);
    T result;
    result.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      typename T::value_type element{};
      try {
        read_value(j[i], element);
      } catch (const JsonError& e) {
        throw e.within("[" + std::to_string(i) + "]");
      }
      result.push_back(std::move(element));
    }
    out = std::move(result);
  } else {
    // Structs with BRIM_JSON_FIELDS (their from_json keeps out's defaults) and
    // whatever nlohmann converts by itself.
    try {
      j.get_to(out);
    } catch (const nlohmann::json::exception& e) {
      throw JsonError("", e.what());
    }
  }
}

template <class T>
void write_member(OrderedJson& j, const char* name, const T& value) {
  try {
    j[name] = write_value(value);
  } catch (const JsonError& e) {
    throw e.within(name);
  }
}

template <class T>
void read_member(const OrderedJson& j, const char* name, T& out) {
  const auto it = j.find(name);
  if (it == j.end()) return;
  try {
    read_value(*it, out);
  } catch (const JsonError& e) {
    throw e.within(name);
  }
}

}  // namespace json_detail
}  // namespace engine

// Calls m(x) for each argument; supports up to 256 members.
#define BRIM_JSON_PARENS ()
#define BRIM_JSON_EXPAND(...) \
  BRIM_JSON_EXPAND4(BRIM_JSON_EXPAND4(BRIM_JSON_EXPAND4(BRIM_JSON_EXPAND4(__VA_ARGS__))))
#define BRIM_JSON_EXPAND4(...) \
  BRIM_JSON_EXPAND3(BRIM_JSON_EXPAND3(BRIM_JSON_EXPAND3(BRIM_JSON_EXPAND3(__VA_ARGS__))))
#define BRIM_JSON_EXPAND3(...) \
  BRIM_JSON_EXPAND2(BRIM_JSON_EXPAND2(BRIM_JSON_EXPAND2(BRIM_JSON_EXPAND2(__VA_ARGS__))))
#define BRIM_JSON_EXPAND2(...) \
  BRIM_JSON_EXPAND1(BRIM_JSON_EXPAND1(BRIM_JSON_EXPAND1(BRIM_JSON_EXPAND1(__VA_ARGS__))))
#define BRIM_JSON_EXPAND1(...) __VA_ARGS__
#define BRIM_JSON_FOR_EACH(m, ...) \
  __VA_OPT__(BRIM_JSON_EXPAND(BRIM_JSON_FOR_EACH_STEP(m, __VA_ARGS__)))
#define BRIM_JSON_FOR_EACH_STEP(m, first, ...) \
  m(first) __VA_OPT__(BRIM_JSON_FOR_EACH_AGAIN BRIM_JSON_PARENS(m, __VA_ARGS__))
#define BRIM_JSON_FOR_EACH_AGAIN() BRIM_JSON_FOR_EACH_STEP

#define BRIM_JSON_WRITE_MEMBER(member) \
  ::engine::json_detail::write_member(built, #member, v.member);
#define BRIM_JSON_READ_MEMBER(member) ::engine::json_detail::read_member(j, #member, v.member);

// to_json builds into a local and assigns j only once every member is written:
// nlohmann's converting constructor does not free what a throwing to_json had
// already put into its target.
#define BRIM_JSON_FIELDS(Type, ...)                                      \
  inline void to_json(::nlohmann::ordered_json& j, const Type& v) {      \
    ::nlohmann::ordered_json built = ::nlohmann::ordered_json::object(); \
    BRIM_JSON_FOR_EACH(BRIM_JSON_WRITE_MEMBER, __VA_ARGS__)              \
    j = std::move(built);                                                \
  }                                                                      \
  inline void from_json(const ::nlohmann::ordered_json& j, Type& v) {    \
    ::engine::json_detail::require_object(j);                            \
    BRIM_JSON_FOR_EACH(BRIM_JSON_READ_MEMBER, __VA_ARGS__)               \
  }
