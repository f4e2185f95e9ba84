#pragma once
// Builds records from table lines by their column layout (records.hpp), so every
// table gets the same checks: the exact number of fields, a whole-number key seen
// for the first time, and every number well-formed.
//
// A line must hold exactly line_width<R> fields, no more: in these tables an extra
// field only ever comes from a comma inside a text, which silently shifts every later
// column into the wrong field.

#include <optional>
#include <string>

#include "tables/csv_reader.hpp"
#include "tables/dictionary.hpp"
#include "tables/records.hpp"

namespace tables {

inline constexpr std::string_view kKeyColumn = "key";

// The problem with a number field, or nothing.
inline std::optional<std::string> number_problem(std::string_view field, NumberError error,
                                                 FieldType type) {
  if (error == NumberError::None) return std::nullopt;
  std::string out = quote_field(field);
  switch (error) {
    case NumberError::None:
      break;
    case NumberError::NotANumber:
      out += type == FieldType::Int ? " is not a whole number" : " is not a decimal number";
      break;
    case NumberError::OutOfRange:
      out +=
          type == FieldType::Int ? " is outside the 32-bit range" : " is outside the float range";
      break;
  }
  return out;
}

// Builds the line's record and adds it under its key. Problems are found in column
// order: the field count, the key (a key already present is refused, naming the line
// of the first one), then each field.
template <class R>
std::optional<FieldProblem> add_record(Dictionary<R>& dictionary, const CsvLine& line) {
  constexpr auto& columns = columns_of<R>;
  constexpr std::size_t width = line_width<R>;
  const std::size_t count = line.fields.size();
  if (count != width) {
    std::string problem =
        count < width ? "missing: the line has " : "unexpected field: the line has ";
    problem += std::to_string(count);
    problem += count == 1 ? " field" : " fields";
    problem += ", the table needs ";
    problem += std::to_string(width);
    if (count > width) problem += " (a comma inside a text?)";
    // Field i is column i: the first missing one, or the first one too many.
    const std::size_t column = count < width ? count : width;
    const std::string_view name = count < width ? columns[column - 1].name : std::string_view{};
    return FieldProblem{static_cast<int>(column), name, std::move(problem)};
  }

  int key = 0;
  if (auto p =
          number_problem(line.fields[0], parse_int_field(line.fields[0], key), FieldType::Int)) {
    return FieldProblem{0, kKeyColumn, std::move(*p)};
  }
  if (dictionary.contains(key)) {
    std::string problem = "key ";
    problem += std::to_string(key);
    problem += " occurs twice (first on line ";
    problem += std::to_string(dictionary.line_of(key));
    problem += ')';
    return FieldProblem{0, kKeyColumn, std::move(problem)};
  }

  R record{};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto& column = columns[i];
    const std::string_view field = line.fields[i + 1];
    std::optional<std::string> problem;
    switch (column.type) {
      case FieldType::Int:
        problem = number_problem(field, parse_int_field(field, record.*column.int_member),
                                 FieldType::Int);
        break;
      case FieldType::Float:
        problem = number_problem(field, parse_float_field(field, record.*column.float_member),
                                 FieldType::Float);
        break;
      case FieldType::Text:
        record.*column.text_member = std::string(field);
        break;
    }
    if (problem) return FieldProblem{static_cast<int>(i) + 1, column.name, std::move(*problem)};
  }
  dictionary.add(key, std::move(record), line.number);
  return std::nullopt;
}

}  // namespace tables
