// The record's JSON text written and read member by member. A save point writes the
// whole record and a start reads it, so building and walking a JSON document of its
// 4,800 values would cost more than the cipher; these go straight between the text
// and the members, with the same text and the same rules as the generic
// BRIM_JSON_FIELDS functions over nlohmann's parser (the tests hold them to that,
// text by text).

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/data/data_reader.hpp"
#include "save/game_data.hpp"

namespace save {

namespace {

std::string index_path(std::size_t i) {
  std::string path = "[";
  path += std::to_string(i);
  path += ']';
  return path;
}

// ---------------------------------------------------------------------------------
// Writing

// The longest text a value can take, so that the text's buffer is made once.
constexpr std::size_t kIntChars = 12;    // "-2147483648,"
constexpr std::size_t kBoolChars = 6;    // "false,"
constexpr std::size_t kFloatChars = 28;  // 24 of std::to_chars' double, ".0", ","

std::size_t most_chars(int) {
  return kIntChars;
}
std::size_t most_chars(double) {
  return kFloatChars;
}
std::size_t most_chars(float) {
  return kFloatChars;
}
// Every byte may turn into U+FFFD (three bytes) or an escape "\u00XX" (six).
std::size_t most_chars(const std::string& s) {
  return 6 * s.size() + 3;
}
std::size_t most_chars(const std::vector<int>& v) {
  return kIntChars * v.size() + 2;
}
std::size_t most_chars(const std::vector<bool>& v) {
  return kBoolChars * v.size() + 2;
}
std::size_t most_chars(const std::vector<float>& v) {
  return kFloatChars * v.size() + 2;
}

class TextWriter final {
 public:
  explicit TextWriter(std::size_t capacity) {
    m_out.resize(capacity);
    m_at = m_out.data();
    *m_at++ = '{';
  }

  // `head` is the member's name with its quotes and colon, led by a comma for every
  // member but the first.
  template <class T>
  void member(std::string_view head, const char* name, const T& value) {
    put(head);
    try {
      write(value);
    } catch (const engine::JsonError& e) {
      throw e.within(name);
    }
  }

  std::string finish() {
    *m_at++ = '}';
    m_out.resize(static_cast<std::size_t>(m_at - m_out.data()));
    return std::move(m_out);
  }

 private:
  void put(std::string_view text) {
    std::memcpy(m_at, text.data(), text.size());
    m_at += text.size();
  }
  // Bytes written through char pointers may alias anything, the writer's own members
  // included; numbers are written through a local pointer so that the loops keep it
  // and the element pointer in registers.
  static char* put_bool(char* at, bool value) {
    if (value) {
      std::memcpy(at, "true", 4);
      return at + 4;
    }
    std::memcpy(at, "false", 5);
    return at + 5;
  }
  static char* put_int(char* at, int value) {
    if (value >= 0 && value < 10) {
      *at = static_cast<char>('0' + value);
      return at + 1;
    }
    return std::to_chars(at, at + kIntChars, value).ptr;
  }
  void write(bool value) { m_at = put_bool(m_at, value); }
  void write(int value) { m_at = put_int(m_at, value); }
  // Numbers with a fraction and texts are rare; the engine gives their text, so its
  // form (shortest round trip, escapes) is the one dump_json gives.
  void write(double value) {
    write_through([&](std::string& out) { engine::json_detail::append_double(out, value); });
  }
  void write(float value) {
    write_through([&](std::string& out) { engine::json_detail::append_float(out, value); });
  }
  void write(const std::string& value) {
    write_through([&](std::string& out) { engine::json_detail::append_string(out, value); });
  }
  template <class Append>
  void write_through(Append append) {
    m_scratch.clear();
    append(m_scratch);
    put(m_scratch);
  }
  void write(const std::vector<int>& values) {
    char* at = m_at;
    *at++ = '[';
    const int* v = values.data();
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i) *at++ = ',';
      at = put_int(at, v[i]);
    }
    *at++ = ']';
    m_at = at;
  }
  void write(const std::vector<bool>& values) {
    char* at = m_at;
    *at++ = '[';
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i) *at++ = ',';
      at = put_bool(at, values[i]);
    }
    *at++ = ']';
    m_at = at;
  }
  void write(const std::vector<float>& values) {
    *m_at++ = '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) *m_at++ = ',';
      try {
        write(values[i]);
      } catch (const engine::JsonError& e) {
        throw e.within(index_path(i));
      }
    }
    *m_at++ = ']';
  }

  std::string m_out;
  char* m_at = nullptr;
  std::string m_scratch;
};

// ---------------------------------------------------------------------------------
// Reading

using Slot = std::variant<std::string GameData::*, int GameData::*, double GameData::*,
                          float GameData::*, std::vector<int> GameData::*,
                          std::vector<bool> GameData::*, std::vector<float> GameData::*>;

struct NamedSlot {
  std::string_view name;
  Slot slot;
};

#define BRIMHOLD_RECORD_SLOT(m) NamedSlot{#m, &GameData::m},
const NamedSlot kSlots[] = {BRIM_JSON_FOR_EACH(BRIMHOLD_RECORD_SLOT, BRIMHOLD_GAME_DATA_FIELDS)};
#undef BRIMHOLD_RECORD_SLOT
constexpr std::size_t kSlotCount = std::size(kSlots);

// One JSON value as the reader meets it: a scalar whole, or the opening bracket of
// an array or object (whose contents follow).
struct Token {
  enum class Kind { Null, Bool, Int, Unsigned, Float, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsigned_integer = 0;
  double floating = 0;
};

// The conversions the generic reader makes, as success or failure.
bool convert(const Token& t, int& out) {
  if (t.kind == Token::Kind::Unsigned && std::in_range<int>(t.unsigned_integer)) {
    out = static_cast<int>(t.unsigned_integer);
    return true;
  }
  if (t.kind == Token::Kind::Int && std::in_range<int>(t.integer)) {
    out = static_cast<int>(t.integer);
    return true;
  }
  return false;
}

template <class F>
requires std::is_floating_point_v<F>
bool convert(const Token& t, F& out) {
  double value = 0;
  switch (t.kind) {
    case Token::Kind::Int:
      value = static_cast<double>(t.integer);
      break;
    case Token::Kind::Unsigned:
      value = static_cast<double>(t.unsigned_integer);
      break;
    case Token::Kind::Float:
      value = t.floating;
      break;
    default:
      return false;
  }
  const F narrowed = static_cast<F>(value);
  if (std::isinf(narrowed)) return false;
  out = narrowed;
  return true;
}

bool convert(const Token& t, bool& out) {
  if (t.kind != Token::Kind::Bool) return false;
  out = t.boolean;
  return true;
}

// Parses one JSON text into a record, accepting exactly the texts nlohmann's
// parser accepts (RFC 8259 with a leading byte-order mark allowed, strict UTF-8,
// numbers that overflow a double refused) and reading them as from_json would:
// members in any order, the last of a repeated member counting, unknown members
// skipped, members absent keeping what the record holds. Each parse_ and skip_
// function returns false when the text is not JSON; a member of the wrong shape
// only marks the record unreadable, and the parse goes on so that a text which is
// not JSON at all is still reported as such.
class RecordParser final {
 public:
  RecordParser(std::string_view text, GameData& data)
      : m_at(text.data()), m_end(text.data() + text.size()), m_data(data) {}

  std::optional<ReadFailure> run(ReadDamage* damage) {
    if (!parse_text()) return ReadFailure::NotJson;
    for (const bool failed : m_failed) m_not_record = m_not_record || failed;
    if (m_not_record) return ReadFailure::NotRecord;
    if (damage) {
      damage->unknown_members += m_unknown;
      damage->repeated_members += m_repeated;
    }
    return std::nullopt;
  }

 private:
  bool parse_text() {
    if (m_at != m_end && static_cast<unsigned char>(*m_at) == 0xEF) {
      if (m_end - m_at < 3 || static_cast<unsigned char>(m_at[1]) != 0xBB ||
          static_cast<unsigned char>(m_at[2]) != 0xBF) {
        return false;
      }
      m_at += 3;
    }
    skip_space();
    if (m_at != m_end && *m_at == '{') {
      ++m_at;
      if (!parse_members()) return false;
    } else {
      m_not_record = true;  // valid JSON perhaps, but not an object
      if (!skip_value()) return false;
    }
    skip_space();
    return m_at == m_end;
  }

  // The record's members, after its '{'.
  bool parse_members() {
    skip_space();
    if (m_at != m_end && *m_at == '}') {
      ++m_at;
      return true;
    }
    for (;;) {
      skip_space();
      if (m_at == m_end || *m_at != '"' || !parse_string(&m_text)) return false;
      skip_space();
      if (m_at == m_end || *m_at != ':') return false;
      ++m_at;
      skip_space();
      const std::size_t slot = find(m_text);
      if (slot < kSlotCount) {
        if (m_seen[slot]) ++m_repeated;
        m_seen[slot] = true;
        bool ok = true;
        if (!std::visit([&](auto member) { return parse_member(member, ok); }, kSlots[slot].slot)) {
          return false;
        }
        m_failed[slot] = !ok;
      } else {
        ++m_unknown;
        if (!skip_value()) return false;
      }
      skip_space();
      if (m_at == m_end) return false;
      if (*m_at == '}') {
        ++m_at;
        return true;
      }
      if (*m_at != ',') return false;
      ++m_at;
    }
  }

  // Members come in the order the writer gives them, so the next one is tried first.
  std::size_t find(std::string_view name) {
    for (std::size_t n = 0; n < kSlotCount; ++n) {
      const std::size_t i = (m_next + n) % kSlotCount;
      if (kSlots[i].name == name) {
        m_next = i + 1;
        return i;
      }
    }
    return kSlotCount;  // not a member: its value is skipped
  }

  template <class T>
  bool parse_member(T GameData::*member, bool& ok) {
    Token t;
    if (!parse_token(t, std::is_same_v<T, std::string> ? &m_text : nullptr)) return false;
    if constexpr (std::is_same_v<T, std::string>) {
      ok = t.kind == Token::Kind::String;
      if (ok) m_data.*member = m_text;
    } else if constexpr (std::is_same_v<T, std::vector<int>>) {
      return parse_array(t, m_ints, m_data.*member, ok);
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
      return parse_array(t, m_bools, m_data.*member, ok);
    } else if constexpr (std::is_same_v<T, std::vector<float>>) {
      return parse_array(t, m_floats, m_data.*member, ok);
    } else {
      ok = convert(t, m_data.*member);
    }
    return skip_rest_of(t);
  }

  // The elements of an array member, after the token `t` that opened it; the member
  // takes them only when all convert. Its old buffer is kept for the next array.
  template <class V>
  bool parse_array(const Token& t, V& elements, V& member, bool& ok) {
    if (t.kind != Token::Kind::Array) {
      ok = false;
      return skip_rest_of(t);
    }
    elements.clear();
    skip_space();
    if (m_at != m_end && *m_at == ']') {
      ++m_at;
    } else {
      for (;;) {
        skip_space();
        typename V::value_type v{};
        if (ok && quick_element(v)) {
          elements.push_back(v);
        } else {
          Token e;
          if (!parse_token(e, nullptr)) return false;
          if (ok && convert(e, v)) {
            elements.push_back(v);
          } else {
            ok = false;
          }
          if (!skip_rest_of(e)) return false;
        }
        skip_space();
        if (m_at == m_end) return false;
        if (*m_at == ']') {
          ++m_at;
          break;
        }
        if (*m_at != ',') return false;
        ++m_at;
      }
    }
    if (ok) std::swap(member, elements);
    return true;
  }

  // The common elements read at once: a small integer written plainly ("0", "-12",
  // "345") or a boolean. Anything else is left untouched for parse_token.
  bool quick_element(int& out) {
    const char* p = m_at;
    const bool negative = p != m_end && *p == '-';
    if (negative) ++p;
    if (p == m_end || !is_digit(*p)) return false;
    const char* first = p;
    std::int64_t v = *p++ - '0';
    if (v != 0) {
      while (p != m_end && is_digit(*p) && p - first < 10) v = v * 10 + (*p++ - '0');
    }
    if (p != m_end && (is_digit(*p) || *p == '.' || *p == 'e' || *p == 'E')) return false;
    if (negative) v = -v;
    if (!std::in_range<int>(v)) return false;
    out = static_cast<int>(v);
    m_at = p;
    return true;
  }
  bool quick_element(bool& out) {
    if (m_at == m_end) return false;
    if (*m_at == 't' && parse_word("true")) {
      out = true;
      return true;
    }
    if (*m_at == 'f' && parse_word("false")) {
      out = false;
      return true;
    }
    return false;
  }
  bool quick_element(float&) { return false; }

  // The rest of a value whose token was read: nothing for a scalar, the contents
  // and the closing bracket for an array or object.
  bool skip_rest_of(const Token& t) {
    if (t.kind == Token::Kind::Array) return skip_nested(true);
    if (t.kind == Token::Kind::Object) return skip_nested(false);
    return true;
  }

  bool skip_value() {
    Token t;
    return parse_token(t, nullptr) && skip_rest_of(t);
  }

  // Skips the contents of an array or object just opened, and everything nested in
  // it, without recursion (an unknown member may be nested arbitrarily deep).
  bool skip_nested(bool array) {
    std::vector<bool> open{array};  // true: an array, false: an object
    bool first = true;              // no element yet in the innermost container
    while (!open.empty()) {
      skip_space();
      if (m_at == m_end) return false;
      const char close = open.back() ? ']' : '}';
      if (*m_at == close && first) {
        ++m_at;
        open.pop_back();
        first = false;
        continue;
      }
      if (!first) {
        if (*m_at == close) {
          ++m_at;
          open.pop_back();
          continue;
        }
        if (*m_at != ',') return false;
        ++m_at;
        skip_space();
      }
      if (!open.back()) {
        if (m_at == m_end || *m_at != '"' || !parse_string(nullptr)) return false;
        skip_space();
        if (m_at == m_end || *m_at != ':') return false;
        ++m_at;
        skip_space();
      }
      Token t;
      if (!parse_token(t, nullptr)) return false;
      first = false;
      if (t.kind == Token::Kind::Array || t.kind == Token::Kind::Object) {
        open.push_back(t.kind == Token::Kind::Array);
        first = true;
      }
    }
    return true;
  }

  void skip_space() {
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t')) {
      ++m_at;
    }
  }

  // One value at the current place: a scalar whole, or an opening bracket. A string
  // is decoded into `text` when one is given.
  bool parse_token(Token& t, std::string* text) {
    if (m_at == m_end) return false;
    switch (*m_at) {
      case '[':
        ++m_at;
        t.kind = Token::Kind::Array;
        return true;
      case '{':
        ++m_at;
        t.kind = Token::Kind::Object;
        return true;
      case '"':
        t.kind = Token::Kind::String;
        return parse_string(text);
      case 't':
        t.kind = Token::Kind::Bool;
        t.boolean = true;
        return parse_word("true");
      case 'f':
        t.kind = Token::Kind::Bool;
        t.boolean = false;
        return parse_word("false");
      case 'n':
        t.kind = Token::Kind::Null;
        return parse_word("null");
      default:
        return parse_number(t);
    }
  }

  bool parse_word(std::string_view word) {
    if (static_cast<std::size_t>(m_end - m_at) < word.size() ||
        std::string_view(m_at, word.size()) != word) {
      return false;
    }
    m_at += word.size();
    return true;
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  // A number by JSON's grammar. As nlohmann reads it: without a fraction or
  // exponent it is a signed (with '-') or unsigned 64-bit integer when it fits and
  // a double otherwise; a double that would be infinite is not JSON; one too small
  // reads as zero.
  bool parse_number(Token& t) {
    const char* start = m_at;
    const bool negative = *m_at == '-';
    if (negative) ++m_at;
    if (m_at == m_end || !is_digit(*m_at)) return false;
    const char* digits = m_at;
    if (*m_at == '0') {
      ++m_at;
    } else {
      while (m_at != m_end && is_digit(*m_at)) ++m_at;
    }
    const char* int_end = m_at;
    bool integral = true;
    if (m_at != m_end && *m_at == '.') {
      ++m_at;
      if (m_at == m_end || !is_digit(*m_at)) return false;
      while (m_at != m_end && is_digit(*m_at)) ++m_at;
      integral = false;
    }
    if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
      ++m_at;
      if (m_at != m_end && (*m_at == '+' || *m_at == '-')) ++m_at;
      if (m_at == m_end || !is_digit(*m_at)) return false;
      while (m_at != m_end && is_digit(*m_at)) ++m_at;
      integral = false;
    }
    if (integral && int_end - digits <= 20) {
      std::uint64_t magnitude = 0;
      bool fits = true;
      for (const char* d = digits; d != int_end; ++d) {
        const auto digit = static_cast<std::uint64_t>(*d - '0');
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
          fits = false;
          break;
        }
        magnitude = magnitude * 10 + digit;
      }
      constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
      if (fits && !negative) {
        t.kind = Token::Kind::Unsigned;
        t.unsigned_integer = magnitude;
        return true;
      }
      if (fits && magnitude <= kMostNegative) {
        t.kind = Token::Kind::Int;
        t.integer = magnitude == kMostNegative ? std::numeric_limits<std::int64_t>::min()
                                               : -static_cast<std::int64_t>(magnitude);
        return true;
      }
    }
    t.kind = Token::Kind::Float;
    const auto [end, error] = std::from_chars(start, m_at, t.floating);
    if (error == std::errc::result_out_of_range) {
      if (overflows(digits, m_at)) return false;
      t.floating = negative ? -0.0 : 0.0;
      return true;
    }
    return error == std::errc() && end == m_at;
  }

  // Whether a number out of a double's range is too large rather than too small:
  // out of range means a decimal exponent beyond about 308 either way.
  static bool overflows(const char* digits, const char* end) {
    long long exponent = 0;  // of the first significant digit
    const char* d = digits;
    while (d != end && is_digit(*d)) ++d;
    const bool whole_part = !(d - digits == 1 && *digits == '0');
    if (whole_part) {
      exponent = d - digits - 1;
    } else if (d != end && *d == '.') {
      const char* f = d + 1;
      while (f != end && *f == '0') ++f;
      exponent = -(f - d);
    }
    while (d != end && *d != 'e' && *d != 'E') ++d;
    if (d != end) {
      ++d;
      const bool minus = *d == '-';
      if (*d == '+' || *d == '-') ++d;
      long long e = 0;
      for (; d != end; ++d) e = std::min<long long>(e * 10 + (*d - '0'), 1'000'000'000);
      exponent += minus ? -e : e;
    }
    return exponent > 0;
  }

  // A string at its opening quote, checked as nlohmann checks it: no raw control
  // characters, only JSON's escapes, paired surrogates, well-formed UTF-8.
  bool parse_string(std::string* out) {
    ++m_at;
    if (out) out->clear();
    for (;;) {
      const char* run = m_at;
      while (m_at != m_end) {
        const auto c = static_cast<unsigned char>(*m_at);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
        ++m_at;
      }
      if (out) out->append(run, m_at);
      if (m_at == m_end) return false;
      const auto c = static_cast<unsigned char>(*m_at);
      if (c == '"') {
        ++m_at;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!parse_escape(out)) return false;
      } else if (!parse_utf8(out)) {
        return false;
      }
    }
  }

  bool parse_escape(std::string* out) {
    ++m_at;
    if (m_at == m_end) return false;
    char plain = 0;
    switch (*m_at) {
      case '"':
        plain = '"';
        break;
      case '\\':
        plain = '\\';
        break;
      case '/':
        plain = '/';
        break;
      case 'b':
        plain = '\b';
        break;
      case 'f':
        plain = '\f';
        break;
      case 'n':
        plain = '\n';
        break;
      case 'r':
        plain = '\r';
        break;
      case 't':
        plain = '\t';
        break;
      case 'u': {
        ++m_at;
        std::uint32_t code = 0;
        if (!parse_hex4(code)) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
          std::uint32_t low = 0;
          if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u') return false;
          m_at += 2;
          if (!parse_hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          return false;
        }
        if (out) engine::append_utf8(*out, code);
        return true;
      }
      default:
        return false;
    }
    ++m_at;
    if (out) *out += plain;
    return true;
  }

  bool parse_hex4(std::uint32_t& code) {
    if (m_end - m_at < 4) return false;
    for (int i = 0; i < 4; ++i, ++m_at) {
      const char c = *m_at;
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
      code = code * 16 + digit;
    }
    return true;
  }


  // One well-formed UTF-8 sequence of two to four bytes (Unicode's table).
  bool parse_utf8(std::string* out) {
    const std::size_t length =
        engine::utf8_length(std::string_view(m_at, static_cast<std::size_t>(m_end - m_at)), 0);
    if (length == 0) return false;
    if (out) out->append(m_at, length);
    m_at += length;
    return true;
  }

  const char* m_at;
  const char* m_end;
  GameData& m_data;
  std::size_t m_next = 0;
  bool m_not_record = false;
  std::array<bool, kSlotCount> m_failed{};  // by the last occurrence of each member
  std::array<bool, kSlotCount> m_seen{};
  int m_unknown = 0;
  int m_repeated = 0;
  std::string m_text;
  std::vector<int> m_ints;
  std::vector<bool> m_bools;
  std::vector<float> m_floats;
};

}  // namespace

#define BRIMHOLD_RECORD_CHARS(m) +most_chars(data.m) + sizeof(#m) + 3
#define BRIMHOLD_WRITE_RECORD_MEMBER(m) \
  writer.member(std::string_view(",\"" #m "\":").substr(first ? 1 : 0), #m, data.m), first = false;

std::string write_json_text(const GameData& data) {
  TextWriter writer(2 BRIM_JSON_FOR_EACH(BRIMHOLD_RECORD_CHARS, BRIMHOLD_GAME_DATA_FIELDS));
  bool first = true;
  BRIM_JSON_FOR_EACH(BRIMHOLD_WRITE_RECORD_MEMBER, BRIMHOLD_GAME_DATA_FIELDS)
  return writer.finish();
}

#undef BRIMHOLD_WRITE_RECORD_MEMBER
#undef BRIMHOLD_RECORD_CHARS

std::optional<ReadFailure> read_json_text(std::string_view json, GameData& data,
                                          ReadDamage* damage) {
  return RecordParser(json, data).run(damage);
}

}  // namespace save
