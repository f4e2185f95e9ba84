#include "engine/data/data_reader.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// Objects up to this many members are checked for repeated names pairwise; larger
// ones get a hash index so a scene with thousands of named entries stays linear.
constexpr std::size_t pairwise_name_limit = 16;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_';
}

// The bytes a string's plain run stops at: the closing quote, the backslash, control
// characters (refused) and the bytes of UTF-8 sequences (checked one by one).
constexpr std::array<bool, 256> string_stops = [] {
  std::array<bool, 256> stops{};
  for (int c = 0; c < 0x20; ++c) stops[c] = true;
  for (int c = 0x80; c < 0x100; ++c) stops[c] = true;
  stops['"'] = true;
  stops['\\'] = true;
  return stops;
}();

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `value` as exactly `digits` upper-case hex digits.
std::string hex(std::uint32_t value, int digits) {
  static constexpr char symbols[] = "0123456789ABCDEF";
  std::string out;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += symbols[(value >> shift) & 0xF];
  return out;
}



// from_chars reports both overflow and underflow as out of range. A number already
// known to be out of range overflows when its leading significant digit stands at a
// positive power of ten, counting the exponent.
bool number_overflows(std::string_view text) {
  std::size_t i = text[0] == '-' ? 1 : 0;
  bool seen = false;        // a nonzero digit has been met
  long long magnitude = 0;  // power of ten of the first nonzero digit, before the exponent
  const std::size_t int_start = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  for (std::size_t k = int_start; k < i && !seen; ++k) {
    if (text[k] != '0') {
      magnitude = static_cast<long long>(i - k) - 1;
      seen = true;
    }
  }
  if (i < text.size() && text[i] == '.') {
    const std::size_t frac_start = ++i;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      if (!seen && text[i] != '0') {
        magnitude = -static_cast<long long>(i - frac_start + 1);
        seen = true;
      }
    }
  }
  if (!seen) return false;
  long long exponent = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    for (; i < text.size(); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
    }
  }
  return (negative ? -exponent : exponent) + magnitude > 0;
}

// A point in the text, kept where a problem found later is best reported earlier
// (the opening quote of an unterminated string, the comma before a closing bracket).
struct Place {
  std::size_t pos;
  int line;
  std::size_t line_start;
};

class Reader final {
 public:
  Reader(std::string_view text, std::string_view file) : m_text(text), m_file(file) {}

  DataNode read_document() {
    if (m_text.substr(0, utf8_bom.size()) == utf8_bom) {
      m_pos = utf8_bom.size();
      m_line_start = m_pos;
    }
    skip_space();
    if (at_end()) fail_here("unexpected end of file, expected a value");
    DataNode root = read_value(0);
    skip_space();
    if (!at_end()) fail_found("text after the end of the value");
    return root;
  }

 private:
  bool at_end() const { return m_pos >= m_text.size(); }
  char peek() const { return m_text[m_pos]; }
  Place here() const { return {m_pos, m_line, m_line_start}; }

  [[noreturn]] void fail_at(const Place& place, std::string problem) const {
    throw DataError(std::string(m_file), place.line, std::move(problem),
                    static_cast<int>(place.pos - place.line_start) + 1);
  }
  [[noreturn]] void fail_here(std::string problem) const { fail_at(here(), std::move(problem)); }

  // "LEAD, found WHAT" about the text at the current position. Invalid UTF-8 there is
  // the real problem and is reported instead.
  [[noreturn]] void fail_found(std::string lead) const {
    if (!at_end() && static_cast<unsigned char>(peek()) >= 0x80 &&
        utf8_length(m_text, m_pos) == 0) {
      fail_invalid_utf8();
    }
    fail_here(std::move(lead) + ", found " + describe_here());
  }

  [[noreturn]] void fail_invalid_utf8() const {
    fail_here("invalid UTF-8 byte 0x" + hex(static_cast<unsigned char>(peek()), 2));
  }

  [[noreturn]] void fail_unclosed(const char* what, const Place& open) const {
    fail_here(std::string("unexpected end of file: ") + what + " opened on line " +
              std::to_string(open.line) + " is not closed");
  }

  // The token at the current position as it should appear after "found": a whole
  // word for letters (so `True` reads as 'True', not 'T'), one character otherwise.
  std::string describe_here() const {
    if (at_end()) return "end of file";
    const auto c = static_cast<unsigned char>(peek());
    if (c < 0x20 || c == 0x7F) return "control character U+" + hex(c, 4);
    std::size_t length = 1;
    if (is_word_char(peek())) {
      constexpr std::size_t longest = 32;
      while (length < longest && m_pos + length < m_text.size() &&
             is_word_char(m_text[m_pos + length])) {
        ++length;
      }
    } else if (c >= 0x80) {
      length = utf8_length(m_text, m_pos);
    }
    return "'" + std::string(m_text.substr(m_pos, length)) + "'";
  }

  // Skips one character of a comment; a byte >= 0x80 must start well-formed UTF-8.
  void skip_comment_byte() {
    if (static_cast<unsigned char>(peek()) < 0x80) {
      ++m_pos;
      return;
    }
    const std::size_t length = utf8_length(m_text, m_pos);
    if (length == 0) fail_invalid_utf8();
    m_pos += length;
  }

  void skip_space() {
    const char* const text = m_text.data();
    const std::size_t size = m_text.size();
    while (m_pos < size) {
      const char c = text[m_pos];
      if (c == ' ') {
        // Indentation comes in runs: eight spaces at a time.
        constexpr std::uint64_t spaces = 0x2020202020202020ULL;
        std::uint64_t word = 0;
        while (m_pos + 8 <= size && (std::memcpy(&word, text + m_pos, 8), word == spaces)) m_pos += 8;
        while (m_pos < size && text[m_pos] == ' ') ++m_pos;
      } else if (c == '\n') {
        ++m_pos;
        ++m_line;
        m_line_start = m_pos;
      } else if (c == '\t' || c == '\r') {
        ++m_pos;
      } else if (c == '/') {
        skip_comment();
      } else {
        return;
      }
    }
  }

  void skip_comment() {
    const Place start = here();
    const char kind = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : '\0';
    if (kind == '/') {
      m_pos += 2;
      while (!at_end() && peek() != '\n') skip_comment_byte();
    } else if (kind == '*') {
      m_pos += 2;
      while (true) {
        if (at_end()) fail_at(start, "unterminated block comment");
        const char c = peek();
        if (c == '*' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
          m_pos += 2;
          return;
        }
        if (c == '\n') {
          ++m_pos;
          ++m_line;
          m_line_start = m_pos;
        } else {
          skip_comment_byte();
        }
      }
    } else {
      fail_here("stray '/': comments start with // or /*");
    }
  }

  // At the first character of a value (not at the end of the text).
  DataNode read_value(int depth) {
    const int line = m_line;
    DataNode node = read_value_here(depth);
    node.set_line(line);
    return node;
  }

  DataNode read_value_here(int depth) {
    const char c = peek();
    if (c == '{') return read_object(depth + 1);
    if (c == '[') return read_array(depth + 1);
    if (c == '"') return DataNode::make_string(read_string());
    if (c == '-' || is_digit(c)) return read_number();
    if (is_word_char(c)) return read_word();
    fail_found("expected a value");
  }

  void check_depth(int depth) const {
    if (depth > max_data_depth) {
      fail_here("arrays and objects nested deeper than " + std::to_string(max_data_depth) +
                " levels");
    }
  }

  // Elements collect on m_items, shared by all open arrays, and move to an exactly
  // sized vector when the array closes; nested arrays leave the stack as they found it.
  DataNode read_array(int depth) {
    check_depth(depth);
    const Place open = here();
    ++m_pos;
    skip_space();
    if (at_end()) fail_unclosed("array", open);
    if (peek() == ']') {
      ++m_pos;
      return DataNode::make_array();
    }
    const std::size_t base = m_items.size();
    while (true) {
      DataNode item = read_value(depth);
      m_items.push_back(std::move(item));
      skip_space();
      if (at_end()) fail_unclosed("array", open);
      if (peek() == ']') break;
      if (peek() != ',') fail_found("expected ',' or ']' after array element");
      const Place comma = here();
      ++m_pos;
      skip_space();
      if (at_end()) fail_unclosed("array", open);
      if (peek() == ']') fail_at(comma, "trailing comma before ']'");
    }
    ++m_pos;
    const auto first = m_items.begin() + static_cast<std::ptrdiff_t>(base);
    std::vector<DataNode> items(std::make_move_iterator(first),
                                std::make_move_iterator(m_items.end()));
    m_items.erase(first, m_items.end());
    return DataNode::make_array(std::move(items));
  }

  // Members collect on m_members like array elements on m_items, with the line of
  // each name on m_name_lines for duplicate reports.
  DataNode read_object(int depth) {
    check_depth(depth);
    const Place open = here();
    ++m_pos;
    skip_space();
    if (at_end()) fail_unclosed("object", open);
    if (peek() == '}') {
      ++m_pos;
      return DataNode::make_object();
    }
    const std::size_t base = m_members.size();
    NameIndex index;
    while (true) {
      if (peek() != '"') {
        fail_found(m_members.size() == base ? "expected a member name in quotes or '}'"
                                            : "expected a member name in quotes");
      }
      const Place name_place = here();
      std::string name = read_string();
      if (const std::size_t first = find_member(base, index, name); first != std::string::npos) {
        fail_at(name_place, "duplicate member \"" + name + "\" (first on line " +
                                std::to_string(m_name_lines[first]) + ")");
      }
      skip_space();
      if (at_end()) fail_unclosed("object", open);
      if (peek() != ':') fail_found("expected ':' after member name \"" + name + "\"");
      ++m_pos;
      skip_space();
      if (at_end()) fail_unclosed("object", open);
      DataNode value = read_value(depth);
      add_member(base, index, std::move(name), std::move(value), name_place.line);
      skip_space();
      if (at_end()) fail_unclosed("object", open);
      if (peek() == '}') break;
      if (peek() != ',') {
        fail_found("expected ',' or '}' after member \"" + m_members.back().name + "\"");
      }
      const Place comma = here();
      ++m_pos;
      skip_space();
      if (at_end()) fail_unclosed("object", open);
      if (peek() == '}') fail_at(comma, "trailing comma before '}'");
    }
    ++m_pos;
    const auto first = m_members.begin() + static_cast<std::ptrdiff_t>(base);
    std::vector<DataMember> members(std::make_move_iterator(first),
                                    std::make_move_iterator(m_members.end()));
    m_members.erase(first, m_members.end());
    m_name_lines.resize(base);
    return DataNode::make_object(std::move(members), DataNode::UniqueNames{});
  }


  // Hash of a name to its offset from the object's base on m_members; empty until the
  // object outgrows pairwise_name_limit.
  using NameIndex = std::unordered_multimap<std::size_t, std::size_t>;

  static std::size_t hash_name(std::string_view name) {
    return std::hash<std::string_view>{}(name);
  }

  // The position on m_members of the member of the object starting at `base` that is
  // called `name`, or npos.
  std::size_t find_member(std::size_t base, const NameIndex& index, const std::string& name) const {
    if (index.empty()) {
      for (std::size_t i = base; i < m_members.size(); ++i) {
        if (m_members[i].name == name) return i;
      }
      return std::string::npos;
    }
    const auto [begin, end] = index.equal_range(hash_name(name));
    for (auto it = begin; it != end; ++it) {
      if (m_members[base + it->second].name == name) return base + it->second;
    }
    return std::string::npos;
  }

  void add_member(std::size_t base, NameIndex& index, std::string&& name, DataNode&& value,
                  int name_line) {
    const std::size_t offset = m_members.size() - base;
    if (index.empty() && offset == pairwise_name_limit) {
      for (std::size_t i = 0; i < offset; ++i) index.emplace(hash_name(m_members[base + i].name), i);
    }
    if (!index.empty()) index.emplace(hash_name(name), offset);
    m_members.push_back(DataMember{std::move(name), std::move(value)});
    m_name_lines.push_back(name_line);
  }

  // At the opening quote; leaves the position after the closing one.
  std::string read_string() {
    const Place start = here();
    ++m_pos;
    std::string out;
    std::size_t run = m_pos;  // start of the bytes not yet copied to out
    while (true) {
      const char* const text = m_text.data();
      const std::size_t size = m_text.size();
      while (m_pos < size && !string_stops[static_cast<unsigned char>(text[m_pos])]) ++m_pos;
      if (at_end()) fail_at(start, "unterminated string");
      const auto c = static_cast<unsigned char>(peek());
      if (c == '"') {
        out.append(m_text, run, m_pos - run);
        ++m_pos;
        return out;
      }
      if (c == '\\') {
        out.append(m_text, run, m_pos - run);
        read_escape(out, start);
        run = m_pos;
      } else if (c == '\n') {
        fail_at(start, "unterminated string (a line break inside a string is written \\n)");
      } else if (c < 0x20) {
        fail_here("unescaped control character U+" + hex(c, 4) + " in string");
      } else if (c >= 0x80) {
        const std::size_t length = utf8_length(m_text, m_pos);
        if (length == 0) fail_invalid_utf8();
        m_pos += length;
      }
    }
  }

  // At a backslash inside a string that began at `string_start`.
  void read_escape(std::string& out, const Place& string_start) {
    const Place escape = here();
    ++m_pos;
    if (at_end()) fail_at(string_start, "unterminated string");
    const char c = peek();
    ++m_pos;
    constexpr std::string_view written = "\"\\/bfnrt";
    constexpr std::string_view meant = "\"\\/\b\f\n\r\t";
    if (const std::size_t i = written.find(c); i != std::string_view::npos) {
      out += meant[i];
      return;
    }
    if (c != 'u') {
      if (c > 0x20 && c < 0x7F) {
        fail_at(escape, std::string("invalid escape '\\") + c + "' in string");
      }
      fail_at(escape, "invalid escape in string: '\\' must be followed by one of \"\\/bfnrtu");
    }
    std::uint32_t cp = read_hex4(escape);
    if (cp >= 0xDC00 && cp <= 0xDFFF) fail_lone_surrogate(escape, cp);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const Place second = here();
      if (m_text.substr(m_pos, 2) != "\\u") fail_lone_surrogate(escape, cp);
      m_pos += 2;
      const std::uint32_t low = read_hex4(second);
      if (low < 0xDC00 || low > 0xDFFF) fail_lone_surrogate(escape, cp);
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, cp);
  }

  // The four hex digits after "\u"; `escape` is where the backslash stands.
  std::uint32_t read_hex4(const Place& escape) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = at_end() ? -1 : hex_value(peek());
      if (digit < 0) fail_at(escape, "\\u escape in string needs four hex digits");
      value = value * 16 + static_cast<std::uint32_t>(digit);
      ++m_pos;
    }
    return value;
  }

  [[noreturn]] void fail_lone_surrogate(const Place& escape, std::uint32_t cp) const {
    fail_at(escape, "lone surrogate \\u" + hex(cp, 4) + " in string");
  }

  // Runs of digits as the JSON grammar has them; the value goes through from_chars,
  // which is exact and ignores the locale.
  DataNode read_number() {
    const Place start = here();
    bool is_float = false;
    if (peek() == '-') ++m_pos;
    if (at_end() || !is_digit(peek())) fail_found("expected a digit after '-'");
    if (peek() == '0') {
      ++m_pos;
      if (!at_end() && is_digit(peek())) fail_at(start, "numbers cannot have leading zeros");
    } else {
      skip_digits();
    }
    if (!at_end() && peek() == '.') {
      is_float = true;
      ++m_pos;
      if (at_end() || !is_digit(peek())) fail_found("expected a digit after '.' in number");
      skip_digits();
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      is_float = true;
      ++m_pos;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++m_pos;
      if (at_end() || !is_digit(peek())) fail_found("expected a digit in the exponent of number");
      skip_digits();
    }
    const std::string_view text = m_text.substr(start.pos, m_pos - start.pos);
    const char* const first = text.data();
    const char* const last = text.data() + text.size();
    if (!is_float) {
      std::int64_t value = 0;
      if (std::from_chars(first, last, value).ec != std::errc()) {
        fail_at(start, "integer " + std::string(text) + " does not fit in 64 bits");
      }
      return DataNode::make_int(value);
    }
    double value = 0;
    if (std::from_chars(first, last, value).ec != std::errc()) {
      if (number_overflows(text)) {
        fail_at(start, "number " + std::string(text) + " is too large for a double");
      }
      value = text[0] == '-' ? -0.0 : 0.0;  // too small: rounds to zero
    }
    return DataNode::make_float(value);
  }

  void skip_digits() {
    while (!at_end() && is_digit(peek())) ++m_pos;
  }

  DataNode read_word() {
    std::size_t end = m_pos;
    while (end < m_text.size() && is_word_char(m_text[end])) ++end;
    const std::string_view word = m_text.substr(m_pos, end - m_pos);
    DataNode node;
    if (word == "true") {
      node = DataNode::make_bool(true);
    } else if (word == "false") {
      node = DataNode::make_bool(false);
    } else if (word != "null") {
      fail_found("expected a value");
    }
    m_pos = end;
    return node;
  }

  std::string_view m_text;
  std::string_view m_file;
  std::size_t m_pos = 0;
  int m_line = 1;
  std::size_t m_line_start = 0;
  std::vector<DataNode> m_items;
  std::vector<DataMember> m_members;
  std::vector<int> m_name_lines;  // the line of each name on m_members
};

std::string system_reason(int error) {
  return std::generic_category().message(error);
}

std::string format_what(const std::string& file, int line, const std::string& problem) {
  if (line <= 0) return file + ": " + problem;
  return file + ":" + std::to_string(line) + ": " + problem;
}

}  // namespace

std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = at(i);
  std::size_t length = 0;
  unsigned char low = 0x80;  // range of the second byte, narrowed for some leads
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - i < length) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return length;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

DataError::DataError(std::string file, int line, std::string problem, int column)
    : std::runtime_error(format_what(file, line, problem)),
      m_file(std::move(file)),
      m_line(line),
      m_column(column),
      m_problem(std::move(problem)) {}

DataNode parse_data(std::string_view text, std::string_view file_name) {
  return Reader(text, file_name).read_document();
}

DataNode load_data_file(const std::filesystem::path& path) {
  const std::string name = path.string();
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw DataError(name, 0, "cannot open file (" + system_reason(errno) + ")");
  std::string text;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    // Opening a directory succeeds on POSIX; reading it is where it fails.
    throw DataError(name, 0, "cannot open file (" + system_reason(errno) + ")");
  }
  return parse_data(text, name);
}

void data_fail(std::string_view file, const DataNode& at, std::string problem) {
  throw DataError(std::string(file), at.line(), std::move(problem));
}

void DataContext::fail(const DataNode& at, std::string problem) const {
  data_fail(m_file, at, std::move(problem));
}

const DataNode& DataContext::expect(const DataNode& at, DataKind kind,
                                    std::string_view subject) const {
  if (at.kind() == kind || (kind == DataKind::Float && at.is_int())) return at;
  std::string problem;
  if (!subject.empty()) {
    problem.append(subject);
    problem += ": ";
  }
  problem += "expected ";
  problem += data_kind_name(kind);
  problem += ", found ";
  problem += at.kind_name();
  fail(at, std::move(problem));
}

}  // namespace engine
