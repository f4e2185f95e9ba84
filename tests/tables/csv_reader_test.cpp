// The table text format: lines, fields, numbers, and the malformed lines that stop
// a table, each reported with file, line and column.

#include "tables/csv_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tables/dictionary.hpp"
#include "tables/record_builder.hpp"
#include "tables/records.hpp"

namespace tables {
namespace {

// Every line the reader hands over, fields copied.
std::vector<std::vector<std::string>> lines_of(std::string_view text) {
  std::vector<std::vector<std::string>> out;
  // The callback returns an empty optional to say that the line is fine and reading goes on. A
  // FieldProblem in its place would end the read with an error.
  const auto error = read_csv(text, "t.csv", [&](const CsvLine& line) {
    out.emplace_back(line.fields.begin(), line.fields.end());
    return std::optional<FieldProblem>();
  });
  EXPECT_FALSE(error) << error->message();
  return out;
}

TEST(CsvReaderTest, SplitsAtLineFeedsAndCommasOnly) {
  using Lines = std::vector<std::vector<std::string>>;
  // The first line is the header and is never handed over, whatever it holds. Quotes have no
  // special meaning, so "q,2" splits at its comma, and a carriage return stays in the last field
  // of its line.
  const struct {
    const char* text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"ID,EN", {}},
      {"ID,EN\n1,a", {{"1", "a"}}},
      {"ID,EN\n1,,b,", {{"1", "", "b", ""}}},
      {"ID\n,", {{"", ""}}},
      {"ID\r\n1,a\r\n2,b", {{"1", "a\r"}, {"2", "b"}}},
      {"ID\n1, a ,\"q,2\"", {{"1", " a ", "\"q", "2\""}}},
      {"ID\n1,a\rb", {{"1", "a\rb"}}},
  };
  for (const auto& c : cases) {
    // PrintToString escapes control characters, so a carriage return can be seen in the trace.
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(lines_of(c.text), c.lines);
  }
}

TEST(CsvReaderTest, IntFieldsTakeASignAndBlanksTabsAndCarriageReturnsAround) {
  // The two limits of a 32-bit int are accepted and the next number beyond each is out of range.
  // Blanks are allowed around the number but not inside it or after the sign, and a line feed does
  // not count as a blank.
  const struct {
    const char* field;
    NumberError error;
    int value;
  } cases[] = {
      {"12", NumberError::None, 12},
      {" \t-12\r", NumberError::None, -12},
      {"+7", NumberError::None, 7},
      {"007", NumberError::None, 7},
      {"-0", NumberError::None, 0},
      {"2147483647", NumberError::None, std::numeric_limits<int>::max()},
      {"-2147483648", NumberError::None, std::numeric_limits<int>::min()},
      {"2147483648", NumberError::OutOfRange, 0},
      {"-2147483649", NumberError::OutOfRange, 0},
      {"99999999999999999999999", NumberError::OutOfRange, 0},
      {"", NumberError::NotANumber, 0},
      {" \r", NumberError::NotANumber, 0},
      {"12x", NumberError::NotANumber, 0},
      {"1 2", NumberError::NotANumber, 0},
      {"- 1", NumberError::NotANumber, 0},
      {"+-1", NumberError::NotANumber, 0},
      {"1.0", NumberError::NotANumber, 0},
      {"0x10", NumberError::NotANumber, 0},
      {"\n1", NumberError::NotANumber, 0},
      {"\xef\xbc\x91", NumberError::NotANumber, 0},  // a full-width digit one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.field)));
    // No case expects -99, so finding it afterwards proves that a failed parse wrote nothing.
    int value = -99;
    EXPECT_EQ(parse_int_field(c.field, value), c.error);
    EXPECT_EQ(value, c.error == NumberError::None ? c.value : -99) << "left alone on an error";
  }
}

TEST(CsvReaderTest, FloatFieldsAreDecimalWithAPointAndAnOptionalExponent) {
  // The largest float is about 3.4028e38, so 3.4e38 fits and 1e39 does not. The words inf and nan
  // and hexadecimal numbers, which strtof would accept, are refused.
  const struct {
    const char* field;
    NumberError error;
    float value;
  } cases[] = {
      {"1.5", NumberError::None, 1.5f},      {" -2.5e3\r", NumberError::None, -2500.0f},
      {"+.5", NumberError::None, 0.5f},      {"3.", NumberError::None, 3.0f},
      {"7", NumberError::None, 7.0f},        {"1E-2", NumberError::None, 0.01f},
      {"0.1", NumberError::None, 0.1f},      {"3.4e38", NumberError::None, 3.4e38f},
      {"1e39", NumberError::OutOfRange, 0},  {"", NumberError::NotANumber, 0},
      {".", NumberError::NotANumber, 0},     {"1e", NumberError::NotANumber, 0},
      {"e5", NumberError::NotANumber, 0},    {"1.5.2", NumberError::NotANumber, 0},
      {"inf", NumberError::NotANumber, 0},   {"nan", NumberError::NotANumber, 0},
      {"0x1p3", NumberError::NotANumber, 0}, {"1 .5", NumberError::NotANumber, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.field)));
    float value = -99;
    EXPECT_EQ(parse_float_field(c.field, value), c.error);
    // Exact comparison works because the parsed value and the literal must both be the float
    // nearest to the same decimal.
    EXPECT_EQ(value, c.error == NumberError::None ? c.value : -99.0f);
  }
}

// Loads `text` as a quest-level table into `d`; the error message, or "".
std::string load_quests(std::string_view text, Dictionary<RefQuest_Lv>& d) {
  // add_record returns the problem of a single field, and read_csv completes it with the file name
  // and line number. The same pairing is used by the record tests below.
  const auto error = read_csv(text, "data/tables/Quest_Lv.csv",
                              [&](const CsvLine& line) { return add_record(d, line); });
  return error ? error->message() : "";
}

TEST(CsvReaderTest, AMalformedLineStopsTheTableAndNamesFileLineAndColumn) {
  const char* head = "ID,STRING_NAME,ITEM_TYPE,ITEM_INDEX,ITEM_NUMB\n1,a,1,2,3\n";
  // Columns count from 0, the key. A line with 4 fields has columns 0 to 3 and is first missing
  // column 4, while a line with 6 fields has column 5 as its first surplus one.
  const struct {
    const char* rest;  // after the header and one good row
    const char* message;
  } cases[] = {
      {"2,b,1,x2,3\n3,c,1,2,3",
       "data/tables/Quest_Lv.csv:3: column 3 (ITEM_INDEX): \"x2\" is not a whole number"},
      {"2,b,1,2,9999999999",
       "data/tables/Quest_Lv.csv:3: column 4 (ITEM_NUMB): \"9999999999\" is outside the 32-bit "
       "range"},
      {"two,b,1,2,3", "data/tables/Quest_Lv.csv:3: column 0 (key): \"two\" is not a whole number"},
      {"2,b,1,2",
       "data/tables/Quest_Lv.csv:3: column 4 (ITEM_NUMB): missing: the line has 4 "
       "fields, the table needs 5"},
      {"2",
       "data/tables/Quest_Lv.csv:3: column 1 (STRING_NAME): missing: the line has 1 field, "
       "the table needs 5"},
      {"2,b,c,1,2,3",
       "data/tables/Quest_Lv.csv:3: column 5: unexpected field: the line has 6 "
       "fields, the table needs 5 (a comma inside a text?)"},
      {"1,b,1,2,3",
       "data/tables/Quest_Lv.csv:3: column 0 (key): key 1 occurs twice (first on "
       "line 2)"},
      {"\n2,b,1,2,3", "data/tables/Quest_Lv.csv:3: blank line"},
      {"\r\n2,b,1,2,3", "data/tables/Quest_Lv.csv:3: blank line"},
      {"2,b,1,2,3\n",
       "data/tables/Quest_Lv.csv:4: blank line: the file ends in a line feed after its last "
       "record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rest);
    // Each case needs an empty dictionary, or the good row with key 1 would be reported as a
    // duplicate from the second case on.
    Dictionary<RefQuest_Lv> d("refQuest_Lv");
    EXPECT_EQ(load_quests(std::string(head) + c.rest, d), c.message);
    // The rows before the bad line stay; nothing after it is read.
    EXPECT_TRUE(d.contains(1));
    // Key 3 occurs in the first case, on the line after the bad one, and must not have been read.
    EXPECT_FALSE(d.contains(3));
    EXPECT_EQ(d.at(1).ITEM_INDEX, 2) << "the first row keeps its values";
  }
}

TEST(CsvReaderTest, AHeaderAloneGivesAnEmptyTable) {
  Dictionary<RefQuest_Lv> d("refQuest_Lv");
  EXPECT_EQ(load_quests("ID,STRING_NAME,ITEM_TYPE,ITEM_INDEX,ITEM_NUMB", d), "");
  EXPECT_TRUE(d.empty());
}

TEST(CsvReaderTest, BuildsEveryColumnOfARecordInOrder) {
  // The numbers in row 7 all differ, so two builders in swapped order would show. The header is
  // just one word, since its text is not compared with the columns. Row 8 puts whole numbers into
  // the float columns, which is allowed.
  Dictionary<RefTurret> d("refTurret");
  const auto error = read_csv(
      "header\n"
      "7,big gun ,70,3,4,5,1200,0.25,6.5,12.5,150,14,30,2.75,9,2,11,12,13,21,22,23,5000\r\n"
      "8,small gun,80,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0",
      "Turret.csv", [&](const CsvLine& line) { return add_record(d, line); });
  ASSERT_FALSE(error) << error->message();
  const RefTurret& t = d.at(7);
  EXPECT_EQ(t.TR_NAME, "big gun ") << "texts are not trimmed";
  EXPECT_EQ(t.TR_NAME_INT, 70);
  EXPECT_EQ(t.TR_STAR, 3);
  EXPECT_EQ(t.TR_TP, 4);
  EXPECT_EQ(t.TR_TYPE, 5);
  EXPECT_EQ(t.TR_DAMAGE, 1200);
  // 0.25 and the other fractions in this row are exact in binary, so plain equality is enough.
  EXPECT_EQ(t.TR_FIRERATE, 0.25f);
  EXPECT_EQ(t.TR_RANGE, 6.5f);
  EXPECT_EQ(t.TR_CRI_PER, 12.5f);
  EXPECT_EQ(t.TR_CRI_DAM, 150);
  EXPECT_EQ(t.TR_SP_INDEX, 14);
  EXPECT_EQ(t.TR_SP_PERSENT, 30);
  EXPECT_EQ(t.TR_SP_TIME, 2.75f);
  EXPECT_EQ(t.TR_BULLET_INDEX, 9);
  EXPECT_EQ(t.TR_GUNFIRE_INDEX, 2);
  EXPECT_EQ(t.TR_M1_INDEX, 11);
  EXPECT_EQ(t.TR_M2_INDEX, 12);
  EXPECT_EQ(t.TR_M3_INDEX, 13);
  EXPECT_EQ(t.TR_M1_NUMB, 21);
  EXPECT_EQ(t.TR_M2_NUMB, 22);
  EXPECT_EQ(t.TR_M3_NUMB, 23);
  EXPECT_EQ(t.ITEM_CRAFT_PRICE, 5000) << "a number in the last column ignores the carriage return";
  EXPECT_EQ(d.line_of(7), 2);
}

TEST(CsvReaderTest, ATurretDamageThatIsNoNumberIsReportedByItsColumnName) {
  Dictionary<RefTurret> d("refTurret");
  const auto error =
      read_csv("header\n1,gun,1,1,1,1,12x,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0",
               "data/tables/Turret.csv", [&](const CsvLine& line) { return add_record(d, line); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message(),
            "data/tables/Turret.csv:2: column 6 (TR_DAMAGE): \"12x\" is not a whole number");
  EXPECT_EQ(error->line, 2);
  EXPECT_EQ(error->column, 6);
  EXPECT_EQ(error->column_name, "TR_DAMAGE");
  // A row with a bad field is dropped whole; the fields read before the fault do not leave a
  // partial record.
  EXPECT_TRUE(d.empty());
}

TEST(CsvReaderTest, TextColumnsKeepEmptyFieldsAndCarriageReturns) {
  // Row 5 ends in CRLF, so its last text keeps the carriage return. Row 6 is the end of the input
  // without a line end, so its last text is empty.
  Dictionary<RefLanguage> d("refLanguage");
  const auto error =
      read_csv("ID,EN,KO,JP,CN,TI,IN,RU,VI,PO,GE\r\n5,,,c,,,,,,,Tor\r\n6,a,b,,,,,,,,",
               "Language.csv", [&](const CsvLine& line) { return add_record(d, line); });
  ASSERT_FALSE(error) << error->message();
  EXPECT_EQ(d.at(5).EN, "");
  EXPECT_EQ(d.at(5).JP, "c");
  EXPECT_EQ(d.at(5).GE, "Tor\r") << "the carriage return is part of the last text";
  EXPECT_EQ(d.at(6).KO, "b");
  EXPECT_EQ(d.at(6).GE, "");
}

TEST(CsvReaderTest, ErrorsQuoteFieldsReadably) {
  EXPECT_EQ(quote_field("a\tb\r"), "\"a\\tb\\r\"");
  // At most 40 bytes of the field are shown, and the dots mark that it was cut.
  EXPECT_EQ(quote_field(std::string(50, '7')), "\"" + std::string(40, '7') + "...\"");
  // Cut before a multi-byte character rather than through it.
  const std::string wide = std::string(39, 'a') + "\xc3\xa9" + "zzz";
  // The accented letter takes bytes 40 and 41, so a cut at 40 would split it. The quote ends after
  // the 39 letters before it.
  EXPECT_EQ(quote_field(wide), "\"" + std::string(39, 'a') + "...\"");
}

TEST(CsvReaderTest, AFileThatIsNotThereIsAnErrorWithoutALine) {
  // The file cannot be opened, so no line is reached and the message goes straight from the path
  // to the reason, without a line number.
  const auto error = read_csv_file("/nonexistent/tables/Turret.csv",
                                   [](const CsvLine&) { return std::optional<FieldProblem>(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message(), "/nonexistent/tables/Turret.csv: there is no such table file");
}

}  // namespace
}  // namespace tables
