#pragma once
// Reader for our data files: JSON (RFC 8259) plus // and /* */ comments wherever
// whitespace may stand, into DataNode trees that keep each value's line. Also the one
// error type for bad data files, whether the text is malformed or a loader rejects a
// well-formed value, so every report reads "FILE:LINE: problem".
//
// Contracts of parse_data:
// - Rejected rather than guessed: trailing commas, duplicate member names (reported at
//   the second one), raw control characters in strings, lone surrogates, invalid UTF-8
//   anywhere, integers outside int64, numbers outside double, nesting deeper than
//   max_data_depth, anything after the top-level value.
// - A number with '.', 'e' or 'E' is a Float, any other number an Int.
// - One UTF-8 byte order mark at the very start is skipped.
// - Lines are counted by '\n', so "\r\n" files count the same as "\n" files.
// - The first problem in file order is the one reported.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/data/data_node.hpp"

namespace engine {

// Arrays and objects nested deeper than this are an error; it keeps hostile input from
// exhausting the stack of the recursive reader.
inline constexpr int max_data_depth = 256;

class DataError final : public std::runtime_error {
 public:
  // line 0 means the problem has no line (the file could not be read, or the node was
  // built in code); what() is then "FILE: problem". column is 1-based in bytes, 0 when
  // unknown; it is extra detail and not part of what().
  DataError(std::string file, int line, std::string problem, int column = 0);

  const std::string& file() const { return m_file; }
  int line() const { return m_line; }
  int column() const { return m_column; }
  const std::string& problem() const { return m_problem; }

 private:
  std::string m_file;
  int m_line;
  int m_column;
  std::string m_problem;
};

// Length of the well-formed UTF-8 sequence that starts at text[i], a byte >= 0x80, or 0
// if it is not one (stray continuation byte, overlong form, encoded surrogate, beyond
// U+10FFFF, or cut short by the end of the text).
std::size_t utf8_length(std::string_view text, std::size_t i);

// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void append_utf8(std::string& out, std::uint32_t cp);

// Parses a whole data file held in memory. file_name is used in error messages only.
DataNode parse_data(std::string_view text, std::string_view file_name);

// Reads and parses a file; the path as given is the file name in errors. A file that
// cannot be opened or read is a DataError at line 0 whose problem starts with
// "cannot open file" or "cannot read file" and gives the system's reason.
DataNode load_data_file(const std::filesystem::path& path);

// Reports a problem with a well-formed value, at that value's line.
[[noreturn]] void data_fail(std::string_view file, const DataNode& at, std::string problem);

// The file a loader is working on, so its checks need not pass the name around.
class DataContext final {
 public:
  explicit DataContext(std::string file) : m_file(std::move(file)) {}

  const std::string& file() const { return m_file; }

  [[noreturn]] void fail(const DataNode& at, std::string problem) const;

  // Returns `at` if it is of `kind` (Float also accepts Int, as as_double() does);
  // otherwise fails with "SUBJECT: expected a number, found a string". An empty
  // subject leaves out the "SUBJECT: " part.
  const DataNode& expect(const DataNode& at, DataKind kind, std::string_view subject) const;

 private:
  std::string m_file;
};

}  // namespace engine
