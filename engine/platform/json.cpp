#include "engine/platform/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/platform/crypto.hpp"

namespace engine {

JsonError::JsonError(std::string path, std::string problem)
    : std::runtime_error(path.empty() ? problem : path + ": " + problem),
      m_path(std::move(path)),
      m_problem(std::move(problem)) {}

JsonError JsonError::within(std::string_view outer) const {
  std::string path(outer);
  if (!m_path.empty()) {
    if (m_path.front() != '[') path += '.';
    path += m_path;
  }
  return JsonError(std::move(path), m_problem);
}

namespace {

// Builds the document from nlohmann's SAX events so that every error, including
// number overflow, arrives with its byte position.
class DomBuilder final : public nlohmann::json_sax<OrderedJson> {
 public:
  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(number_integer_t value) override { return add(value); }
  bool number_unsigned(number_unsigned_t value) override { return add(value); }
  bool number_float(number_float_t value, const string_t&) override { return add(value); }
  bool string(string_t& value) override { return add(std::move(value)); }
  bool binary(binary_t& value) override { return add(OrderedJson::binary(std::move(value))); }
  bool start_object(std::size_t) override { return open(OrderedJson::object()); }
  bool key(string_t& value) override {
    m_key = std::move(value);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(OrderedJson::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    m_error_position = position;
    m_error_text = ex.what();
    return false;
  }

  OrderedJson take() { return std::move(m_root); }
  std::size_t error_position() const { return m_error_position; }
  const std::string& error_text() const { return m_error_text; }

 private:
  // Only the innermost open container grows, so pointers to it and to its
  // ancestors stay valid until it is closed.
  OrderedJson* place(OrderedJson value) {
    if (m_open.empty()) {
      m_root = std::move(value);
      return &m_root;
    }
    OrderedJson& top = *m_open.back();
    if (top.is_array()) {
      top.push_back(std::move(value));
      return &top.back();
    }
    OrderedJson& slot = top[m_key];  // A repeated key keeps its place, last value wins.
    slot = std::move(value);
    return &slot;
  }
  bool add(OrderedJson value) {
    place(std::move(value));
    return true;
  }
  bool open(OrderedJson container) {
    m_open.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    m_open.pop_back();
    return true;
  }

  OrderedJson m_root;
  std::vector<OrderedJson*> m_open;
  std::string m_key;
  std::size_t m_error_position = 0;
  std::string m_error_text;
};

// nlohmann's text is "[json.exception.kind.N] parse error at line L, column C:
// detail" or "[json.exception.kind.N] detail"; keep the detail, since we give
// our own position.
std::string error_detail(const std::string& what) {
  std::string_view rest(what);
  if (const auto tag = rest.find("] "); tag != std::string_view::npos) rest.remove_prefix(tag + 2);
  if (rest.starts_with("parse error")) {
    if (const auto colon = rest.find(": "); colon != std::string_view::npos) {
      rest.remove_prefix(colon + 2);
    }
  }
  return std::string(rest);
}

}  // namespace

JsonParseResult parse_json_or_error(std::string_view text) {
  DomBuilder builder;
  JsonParseResult result;
  const auto fail_at = [&](std::size_t offset, const std::string& detail) {
    const std::string_view before = text.substr(0, offset);
    const std::size_t line_start =
        before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    result.error.line =
        static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    result.error.column = offset - line_start + 1;
    result.error.message = "line " + std::to_string(result.error.line) + ", column " +
                           std::to_string(result.error.column) + ": " + detail;
  };
  if (OrderedJson::sax_parse(text.begin(), text.end(), &builder)) {
    // nlohmann's reader takes a NUL byte for the end of the text, so "{}\0{" would
    // read; no JSON text holds one (not even inside a string).
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
      fail_at(nul, "syntax error: a NUL byte after the value");
      return result;
    }
    result.value = builder.take();
    return result;
  }
  // The position counts bytes read, including the one that failed.
  fail_at(std::min(text.size(), builder.error_position() - (builder.error_position() > 0 ? 1 : 0)),
          error_detail(builder.error_text()));
  return result;
}

namespace {

// A finite double in its shortest round-trip form, kept a floating number when read
// back: "3" would come back an integer, so it is written "3.0".
void append_finite(std::string& out, double v) {
  char text[64];
  const char* end = std::to_chars(text, text + sizeof text, v).ptr;
  const std::string_view written(text, static_cast<std::size_t>(end - text));
  out += written;
  if (written.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// The double a float is written as (see float_value).
double written_double(float value) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double shortest = 0.0;
  std::from_chars(text, written.ptr, shortest);
  // Reading goes decimal -> nearest double -> nearest float. For a handful of
  // floats that double rounding lands on a neighbour; those are written as the
  // exact double of the float instead (longer text, same value back).
  if (static_cast<float>(shortest) != value) return static_cast<double>(value);
  return shortest;
}

// Our own writer rather than nlohmann's dump: its number writer (Grisu2) is not
// always shortest and may change between versions, while save text has to stay
// byte-stable because it is hashed. std::to_chars gives the unique shortest
// decimal that reads back to the same double.
class Writer final {
 public:
  explicit Writer(int indent) : m_indent(indent) {}

  void value(const OrderedJson& v, int depth) {
    switch (v.type()) {
      case nlohmann::json::value_t::null:
        m_out += "null";
        break;
      case nlohmann::json::value_t::boolean:
        m_out += v.get<bool>() ? "true" : "false";
        break;
      case nlohmann::json::value_t::number_integer:
        number(v.get<std::int64_t>());
        break;
      case nlohmann::json::value_t::number_unsigned:
        number(v.get<std::uint64_t>());
        break;
      case nlohmann::json::value_t::number_float:
        floating(v.get<double>());
        break;
      case nlohmann::json::value_t::string:
        string(v.get_ref<const std::string&>());
        break;
      case nlohmann::json::value_t::array:
        array(v, depth);
        break;
      case nlohmann::json::value_t::object:
        object(v, depth);
        break;
      case nlohmann::json::value_t::binary:
      case nlohmann::json::value_t::discarded:
        // Neither comes out of JSON text or of BRIM_JSON_FIELDS.
        throw JsonError("", std::string(v.type_name()) + " values have no JSON text form");
    }
  }

  std::string take() { return std::move(m_out); }

 private:
  template <class Int>
  void number(Int v) {
    char text[32];
    m_out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
  }

  void floating(double v) {
    if (!std::isfinite(v)) {  // Only reachable by building the tree by hand.
      m_out += "null";
      return;
    }
    append_finite(m_out, v);
  }

  void string(const std::string& raw) { json_detail::append_string(m_out, raw); }

  void array(const OrderedJson& v, int depth) {
    if (v.empty()) {
      m_out += "[]";
      return;
    }
    m_out += '[';
    bool first = true;
    for (const auto& element : v) {
      separator(first, depth + 1);
      value(element, depth + 1);
    }
    close(depth);
    m_out += ']';
  }

  void object(const OrderedJson& v, int depth) {
    if (v.empty()) {
      m_out += "{}";
      return;
    }
    m_out += '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      separator(first, depth + 1);
      string(it.key());
      m_out += m_indent >= 0 ? ": " : ":";
      value(it.value(), depth + 1);
    }
    close(depth);
    m_out += '}';
  }

  void separator(bool& first, int depth) {
    if (!first) m_out += ',';
    first = false;
    if (m_indent >= 0) {
      m_out += '\n';
      m_out.append(static_cast<std::size_t>(m_indent * depth), ' ');
    }
  }

  void close(int depth) {
    if (m_indent >= 0) {
      m_out += '\n';
      m_out.append(static_cast<std::size_t>(m_indent * depth), ' ');
    }
  }

  int m_indent;
  std::string m_out;
};

}  // namespace

std::string dump_json(const OrderedJson& value, int indent) {
  Writer writer(indent);
  writer.value(value, 0);
  return writer.take();
}

namespace json_detail {

void wrong_type(const char* expected, const OrderedJson& j) {
  throw JsonError("", std::string("expected ") + expected + ", got " + j.type_name());
}

void require_object(const OrderedJson& j) {
  if (!j.is_object()) wrong_type("an object", j);
}

OrderedJson float_value(float value) {
  if (!std::isfinite(value)) throw JsonError("", "NaN or infinity has no JSON form");
  return OrderedJson(written_double(value));
}

OrderedJson double_value(double value) {
  if (!std::isfinite(value)) throw JsonError("", "NaN or infinity has no JSON form");
  return OrderedJson(value);
}

void append_float(std::string& out, float value) {
  if (!std::isfinite(value)) throw JsonError("", "NaN or infinity has no JSON form");
  append_finite(out, written_double(value));
}

void append_double(std::string& out, double value) {
  if (!std::isfinite(value)) throw JsonError("", "NaN or infinity has no JSON form");
  append_finite(out, value);
}

void append_string(std::string& out, std::string_view raw) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (const char c : decode_utf8_lossy(raw)) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += hex[(c >> 4) & 0xf];
          out += hex[c & 0xf];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace json_detail
}  // namespace engine
