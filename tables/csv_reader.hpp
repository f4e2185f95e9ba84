#pragma once
// The reader of the content tables' text format.
//
// Format, exactly:
// - Lines end at a line feed and nothing else; a carriage return before it stays at
//   the end of the line's last field.
// - Line 1 is a header and is skipped unread.
// - Every further line is split at every comma. There is no quoting and no escape;
//   empty fields keep their place, so n commas give n + 1 fields.
// - Int fields: decimal 32-bit signed, an optional sign right before the digits,
//   surrounding blanks, tabs and carriage returns allowed. Float fields: the same
//   white space and sign, digits with "." as the decimal point, an optional exponent.
//   Text fields are taken as written, untrimmed.
//
// The tables are trusted, shipped data, and the reader has no recovery: the first
// malformed line stops the table there. Rows taken before it stay. A blank line (so
// also a line feed after the last record), a line with the wrong number of fields, a
// bad number and a key seen before are all malformed, and the error names the file,
// the line, the column and what was wrong.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tables {

// One line of a table, split at its commas. The fields view the table's text and
// live only as long as the callback that receives them.
struct CsvLine {
  std::span<const std::string_view> fields;
  int number = 0;  // in the file, from 1; the header is line 1
};

// What a record builder found wrong with a line.
struct FieldProblem {
  int column = -1;  // 0 is the key; -1 when the whole line is at fault
  std::string_view column_name;
  std::string problem;
};

// A table that did not load whole.
struct TableError {
  std::string file;  // the table file or sheet; empty when there was none to name
  int line = 0;      // 0 when the fault is not on a line
  int column = -1;
  std::string column_name;
  std::string problem;

  // "FILE:LINE: column C (NAME): problem", leaving out the parts that are unknown.
  std::string message() const;
};

// Builds one record from a line and adds it to its dictionary; a problem refuses the
// line and stops the table.
using AddDictionary = std::function<std::optional<FieldProblem>(const CsvLine&)>;

// Reads a table held in memory, calling addDictionary for every line after the
// header, in order. `file` names the table in errors.
std::optional<TableError> read_csv(std::string_view text, std::string_view file,
                                   const AddDictionary& addDictionary);

// Reads a table file; a file that cannot be read is an error without a line.
std::optional<TableError> read_csv_file(const std::filesystem::path& path,
                                        const AddDictionary& addDictionary);

enum class NumberError { None, NotANumber, OutOfRange };

// The number rules of int and float fields. `out` is left alone on an error.
NumberError parse_int_field(std::string_view field, int& out);
NumberError parse_float_field(std::string_view field, float& out);

// The field as an error message quotes it: control characters escaped, long
// fields cut short.
std::string quote_field(std::string_view field);

}  // namespace tables
