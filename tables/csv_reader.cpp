/*
 * Turns the text of one table into calls of a record builder and stops at the first line that
 * builder refuses. read_csv_file loads a whole file into memory and hands it to read_csv, which
 * cuts it into views of that text, so nothing is copied per field. The parse functions hold the
 * rules for numbers and share trim and take_sign; they write their result only on success. No
 * state is kept between calls.
 */
#include "tables/csv_reader.hpp"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

namespace tables {
namespace {

// No line feed here, since read_csv never leaves one in a field. The carriage return lets the last
// column of a CRLF file parse: "12\r" gives 12.
bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_white(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_white(s.back())) s.remove_suffix(1);
  return s;
}

// Skips a run of digits from `i`; returns how many there were.
std::size_t skip_digits(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  return i - start;
}

// digits [ "." digits ] | "." digits, then an optional exponent: the only spellings a
// float field may use (no "inf", "nan", hexadecimal or digit grouping).
bool is_decimal(std::string_view s) {
  std::size_t i = 0;
  const std::size_t whole = skip_digits(s, i);
  std::size_t fraction = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    fraction = skip_digits(s, i);
  }
  // One side of the point is enough, so "5." and ".5" pass while "." alone fails.
  if (whole == 0 && fraction == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (skip_digits(s, i) == 0) return false;
  }
  // Anything left over refuses the field, such as the "x" of "1.5x".
  return i == s.size();
}

// Splits off a leading sign; true for a minus.
bool take_sign(std::string_view& s) {
  // Takes one sign at most: "+-5" leaves "-5", and the digit checks of both callers then refuse
  // the second sign.
  if (s.empty() || (s.front() != '+' && s.front() != '-')) return false;
  const bool negative = s.front() == '-';
  s.remove_prefix(1);
  return negative;
}

}  // namespace

std::string TableError::message() const {
  std::string out = file;
  if (line > 0) {
    out += ':';
    out += std::to_string(line);
  }
  if (!out.empty()) out += ": ";
  // Column 0 is the key and is named too; only a negative column is left out.
  if (column >= 0) {
    out += "column ";
    out += std::to_string(column);
    if (!column_name.empty()) {
      out += " (";
      out += column_name;
      out += ')';
    }
    out += ": ";
  }
  out += problem;
  return out;
}

std::optional<TableError> read_csv(std::string_view text, std::string_view file,
                                   const AddDictionary& addDictionary) {
  std::vector<std::string_view> fields;
  fields.reserve(40);
  // Line 1, the header, ends at the first line feed; a text without one is all header.
  std::size_t end = text.find('\n');
  int number = 1;
  while (end != std::string_view::npos) {
    // If the text ends in a line feed, start equals its size and the line comes out empty, which
    // the blank test below refuses.
    const std::size_t start = end + 1;
    end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++number;
    if (line.empty() || line == "\r") {
      const bool last = end == std::string_view::npos;
      return TableError{
          std::string(file),
          number,
          -1,
          {},
          last ? "blank line: the file ends in a line feed after its last record" : "blank line"};
    }
    fields.clear();
    std::size_t from = 0;
    // "7,,x" gives "7", "" and "x"; the text after the last comma is added behind the loop.
    for (std::size_t comma = line.find(','); comma != std::string_view::npos;
         comma = line.find(',', from)) {
      fields.push_back(line.substr(from, comma - from));
      from = comma + 1;
    }
    fields.push_back(line.substr(from));
    if (auto problem = addDictionary(CsvLine{fields, number})) {
      return TableError{std::string(file), number, problem->column,
                        std::string(problem->column_name), std::move(problem->problem)};
    }
  }
  return std::nullopt;
}

std::optional<TableError> read_csv_file(const std::filesystem::path& path,
                                        const AddDictionary& addDictionary) {
  const std::string file = path.string();
  auto failure = [&](const char* problem) {
    return std::optional<TableError>(TableError{file, 0, -1, {}, problem});
  };
  std::error_code ec;
  // With an error code this returns false instead of throwing, for a folder as well as a missing
  // path.
  if (!std::filesystem::is_regular_file(path, ec)) return failure("there is no such table file");
  // Binary mode keeps carriage returns and makes the size match the bytes read.
  std::ifstream in(path, std::ios::binary);
  if (!in) return failure("cannot open the table file");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) return failure("cannot read the table file");
  std::string text(static_cast<std::size_t>(size), '\0');
  // An empty file skips the read and loads as a table without rows.
  if (size > 0 && !in.read(text.data(), size)) return failure("cannot read the table file");
  return read_csv(text, file, addDictionary);
}

NumberError parse_int_field(std::string_view field, int& out) {
  std::string_view s = trim(field);
  const bool negative = take_sign(s);
  if (s.empty()) return NumberError::NotANumber;
  // 2^31 itself is allowed through for the one negative value that needs it.
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t value = 0;
  for (char c : s) {
    if (!is_digit(c)) return NumberError::NotANumber;
    // Digits stop counting once the value is past the limit, so a long run cannot overflow 64
    // bits. The loop still goes on, so a later letter is reported as NotANumber. "2147483648" ends
    // as OutOfRange, "-2147483648" fits.
    if (value <= limit) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
    return NumberError::OutOfRange;
  }
  out = static_cast<int>(value);
  return NumberError::None;
}

NumberError parse_float_field(std::string_view field, float& out) {
  std::string_view s = trim(field);
  // The sign comes off this copy only, because from_chars needs the minus still in s.
  std::string_view digits = s;
  take_sign(digits);
  // Also refuses an empty field, which makes the s.front() below valid.
  if (!is_decimal(digits)) return NumberError::NotANumber;
  // from_chars takes a minus but not a plus.
  if (s.front() == '+') s.remove_prefix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) return NumberError::OutOfRange;
  if (ec != std::errc() || end != s.data() + s.size()) return NumberError::NotANumber;
  out = value;
  return NumberError::None;
}

std::string quote_field(std::string_view field) {
  constexpr std::size_t longest = 40;
  bool cut = false;
  if (field.size() > longest) {
    // If a three-byte character fills bytes 39 to 41, byte 40 is a continuation byte, so n steps
    // back to 39 and the character is dropped whole.
    std::size_t n = longest;
    // Never split a UTF-8 sequence.
    while (n > 0 && (static_cast<unsigned char>(field[n]) & 0xC0) == 0x80) --n;
    field = field.substr(0, n);
    cut = true;
  }
  std::string out = "\"";
  for (char c : field) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        // Without the cast, bytes of UTF-8 text could be negative chars and be escaped as control
        // characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\x";
          out += "0123456789abcdef"[(c >> 4) & 0xF];
          out += "0123456789abcdef"[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += cut ? "...\"" : "\"";
  return out;
}

}  // namespace tables
