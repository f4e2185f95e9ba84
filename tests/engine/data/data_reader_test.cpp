/*
 * Checks the parser that turns commented JSON text into a data tree, and the errors it raises on
 * bad input. Good inputs are parsed and written back as compact text for comparison; bad ones must
 * throw a DataError whose file, line and problem are checked. Two helpers, parse_ok and
 * parse_error, turn an unexpected outcome into a test failure. Further tests cover the line
 * numbers kept in nodes, duplicate names, the nesting limit, loading from disk, and the context
 * object that loaders use to report problems at a node's line.
 */
#include "engine/data/data_reader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace engine {
namespace {

// Parses text that must be valid; a DataError fails the test with its message.
DataNode parse_ok(std::string_view text) {
  try {
    return parse_data(text, "good.json");
  } catch (const DataError& e) {
    ADD_FAILURE() << "unexpected error: " << e.what();
    // ADD_FAILURE records the failure without leaving the function, so a default node is returned
    // to give the caller something to go on with.
    return DataNode();
  }
}

// The error parsing `text` must raise; a successful parse fails the test.
DataError parse_error(std::string_view text) {
  try {
    const DataNode node = parse_data(text, "bad.json");
    ADD_FAILURE() << "parsed without error to " << node.to_text();
  } catch (const DataError& e) {
    return e;
  }
  // Reached only when the parse succeeded and the failure is already recorded; the dummy error
  // merely satisfies the return type.
  return DataError("none", 0, "none");
}

TEST(DataReaderTest, ReadsGoodInputs) {
  const struct {
    const char* text;
    const char* compact;  // expected tree as written by to_text()
  } cases[] = {
      {"// lead\n{ /* a */ \"a\" /* b */ : /* c */ 1 /* d */ , // e\n \"b\":[ /**/ ] } // tail",
       R"({"a":1,"b":[]})"},
      {"/* ** / * */ 1", "1"},
      {"/* /* not nested */ 2", "2"},
      {"3 // comment at the end of the file without a newline", "3"},
      {"/*\n\n*/4/**/", "4"},
      {" \t\r\n [ \r\n5 ]\r\n ", "[5]"},
      {R"("// kept /* kept */")", R"("// kept /* kept */")"},
      {R"("\"\\\/\b\f\n\r\t")", R"("\"\\/\b\f\n\r\t")"},
      {R"("\u0041\u00e9\u20AC\uD83D\uDE00")", "\"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
      {R"("\u0000")", R"("\u0000")"},
      {"\"\xE6\x97\xA5\xE6\x9C\xAC\"", "\"\xE6\x97\xA5\xE6\x9C\xAC\""},
      {R"(["", {"": 0}])", R"(["",{"":0}])"},
      {"[0, -0, 12, -34, 9223372036854775807, -9223372036854775808]",
       "[0,0,12,-34,9223372036854775807,-9223372036854775808]"},
      {"[1.5, -0.25, 1e3, 1E+2, 2e-2, -1.0e0, 0.0, 0.01e310, 1e-400]",
       "[1.5,-0.25,1000.0,100.0,0.02,-1.0,0.0,1e+308,0.0]"},
      {"[true, false, null]", "[true,false,null]"},
      {R"({"a": {"b": [[], {}, [1, [2, {"c": "d"}]]]}})",
       R"({"a":{"b":[[],{},[1,[2,{"c":"d"}]]]}})"},
      {"\xEF\xBB\xBF{\"bom\": true}", R"({"bom":true})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_ok(c.text).to_text(), c.compact);
  }
}

TEST(DataReaderTest, NumbersGetTheirKindFromTheirSpelling) {
  // A dot or an exponent makes a number a float even when its value is whole, so only the first
  // and last elements are integers. The last one is the lowest 64-bit value, whose magnitude is
  // one more than the highest positive value can hold.
  const DataNode n = parse_ok("[7, 7.0, 7e0, -9223372036854775808]");
  EXPECT_TRUE(n[0].is_int());
  EXPECT_TRUE(n[1].is_float());
  EXPECT_TRUE(n[2].is_float());
  EXPECT_EQ(n[3].as_int(), std::numeric_limits<std::int64_t>::min());
}

TEST(DataReaderTest, ReportsBadInputsAtTheirLine) {
  const struct {
    const char* text;
    int line;
    const char* problem;  // a fragment of DataError::problem()
  } cases[] = {
      {"", 1, "unexpected end of file, expected a value"},
      {"// only a comment\n", 2, "unexpected end of file, expected a value"},
      {"[1, 2,]", 1, "trailing comma before ']'"},
      {"[1,\n\n2,\n]", 3, "trailing comma before ']'"},
      {"{\n \"a\": 1,\n}", 2, "trailing comma before '}'"},
      {"{\"name\": 1 x}", 1, "expected ',' or '}' after member \"name\", found 'x'"},
      {"[1 2]", 1, "expected ',' or ']' after array element, found '2'"},
      {"[1,}", 1, "expected a value, found '}'"},
      {"{\"a\" 1}", 1, "expected ':' after member name \"a\", found '1'"},
      {"{a: 1}", 1, "expected a member name in quotes or '}', found 'a'"},
      {"{\"a\": 1,\n 'b': 2}", 2, "expected a member name in quotes, found '''"},
      {"{\n\"a\": \"abc\n}", 2, "unterminated string"},
      {"\n\"abc", 2, "unterminated string"},
      {"\"abc\\", 1, "unterminated string"},
      {"1\n/* open\n\n", 2, "unterminated block comment"},
      {"/ 1", 1, "stray '/'"},
      {"1 /", 1, "stray '/'"},
      {"[\n1,\n", 3, "unexpected end of file: array opened on line 1 is not closed"},
      {"{\"a\":\n  {\"b\": 1\n", 3, "object opened on line 2 is not closed"},
      {"1 2", 1, "text after the end of the value, found '2'"},
      {"{}\n}", 2, "text after the end of the value, found '}'"},
      {"\n\n012", 3, "leading zeros"},
      {"-", 1, "expected a digit after '-', found end of file"},
      {"-x", 1, "expected a digit after '-', found 'x'"},
      {"1.", 1, "expected a digit after '.'"},
      {"1.e5", 1, "expected a digit after '.'"},
      {"1e", 1, "expected a digit in the exponent"},
      {"1e+", 1, "expected a digit in the exponent"},
      {".5", 1, "expected a value, found '.'"},
      {"+1", 1, "expected a value, found '+'"},
      {"True", 1, "expected a value, found 'True'"},
      {"[nul]", 1, "expected a value, found 'nul'"},
      {"truex", 1, "expected a value, found 'truex'"},
      {"NaN", 1, "expected a value, found 'NaN'"},
      {"\x01", 1, "expected a value, found control character U+0001"},
      {"9223372036854775808", 1, "integer 9223372036854775808 does not fit in 64 bits"},
      {"[\n-9223372036854775809]", 2, "does not fit in 64 bits"},
      {"1e400", 1, "number 1e400 is too large"},
      {"-10e308", 1, "too large"},
      {"0.001e312", 1, "too large"},
      {"\"a\tb\"", 1, "unescaped control character U+0009 in string"},
      {"\"\\q\"", 1, "invalid escape '\\q' in string"},
      {"\"\\u12G4\"", 1, "\\u escape in string needs four hex digits"},
      {"\"\\u12\"", 1, "needs four hex digits"},
      {"\"\\uD800\"", 1, "lone surrogate \\uD800"},
      {"\"\\uDC00\\uD800\"", 1, "lone surrogate \\uDC00"},
      {"\"\\uD800\\u0041\"", 1, "lone surrogate \\uD800"},
      {"\"\\uDBFF x\"", 1, "lone surrogate \\uDBFF"},
      {"\"\xC3\"", 1, "invalid UTF-8 byte 0xC3"},
      {"\"\xC0\xAF\"", 1, "invalid UTF-8 byte 0xC0"},
      {"\"\xE0\x80\xAF\"", 1, "invalid UTF-8 byte 0xE0"},
      {"\"\xED\xA0\x80\"", 1, "invalid UTF-8 byte 0xED"},
      {"\"\xF4\x90\x80\x80\"", 1, "invalid UTF-8 byte 0xF4"},
      {"\"ok\xBF\"", 1, "invalid UTF-8 byte 0xBF"},
      {"\n// \xFF\n1", 2, "invalid UTF-8 byte 0xFF"},
      {"/*\n\n \xFE */ 1", 3, "invalid UTF-8 byte 0xFE"},
      {"[\n\xF8]", 2, "invalid UTF-8 byte 0xF8"},
      {"\xC3\xA9", 1, "expected a value, found '\xC3\xA9'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DataError e = parse_error(c.text);
    EXPECT_EQ(e.line(), c.line);
    // The table may hold just a part of the problem text, so this searches for it and prints the
    // full text on a mismatch.
    EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
    EXPECT_EQ(e.file(), "bad.json");
    EXPECT_EQ(std::string(e.what()), "bad.json:" + std::to_string(e.line()) + ": " + e.problem());
  }
}

TEST(DataReaderTest, ReportsTheFirstProblemInFileOrder) {
  // A later bad byte must not mask an earlier syntax error, and the other way round.
  EXPECT_EQ(parse_error("[1 2,\n\"\xFF\"]").problem(),
            "expected ',' or ']' after array element, found '2'");
  EXPECT_EQ(parse_error("[\"\xFF\"\n 1 2]").line(), 1);
}

TEST(DataReaderTest, ColumnsCountBytesFromTheLineStart) {
  // Columns start at 1: two spaces, "a" in 3 to 5, the colon in 6, a space, the 1 in 8, a space,
  // then x in 10.
  EXPECT_EQ(parse_error("{\n  \"a\": 1 x}").column(), 10);
  EXPECT_EQ(parse_error("\xEF\xBB\xBF x").column(), 2);  // the mark is not a column
}

TEST(DataReaderTest, NodesRecordTheLineWhereTheyStart) {
  // Mixes \r\n and \n endings, a comment running over two lines and a blank line; each must
  // advance the count by exactly one per line break. The numbers at the right are the expected
  // lines.
  const DataNode root = parse_ok(
      "// header\r\n"                     // 1
      "{\r\n"                             // 2
      "  \"name\": \"Gate\",\r\n"         // 3
      "  /* a comment\r\n"                // 4
      "     over lines */ \"list\": [\n"  // 5
      "    1,\n"                          // 6
      "\n"                                // 7
      "    {\"deep\":\n"                  // 8
      "       [true]}\n"                  // 9
      "  ],\n"                            // 10
      "  \"last\"\n"                      // 11
      "  :\n"                             // 12
      "  null\n"                          // 13
      "}\n");
  EXPECT_EQ(root.line(), 2);
  EXPECT_EQ(root.find("name")->line(), 3);
  const DataNode& list = *root.find("list");
  EXPECT_EQ(list.line(), 5);
  EXPECT_EQ(list[0].line(), 6);
  EXPECT_EQ(list[1].line(), 8);
  EXPECT_EQ(list[1].find("deep")->line(), 9);
  EXPECT_EQ((*list[1].find("deep"))[0].line(), 9);
  EXPECT_EQ(root.find("last")->line(), 13);
}

std::string object_with_members(int count, int line_per_member) {
  std::string text = "{";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ",";
    if (line_per_member) text += "\n";
    text += "\"m" + std::to_string(i) + "\": " + std::to_string(i);
  }
  return text;
}

TEST(DataReaderTest, DuplicateMembersAreReportedAtTheSecondName) {
  DataError e = parse_error("{\n  \"a\": 1,\n  \"b\": {\"a\": 2},\n  \"a\"\n: 3}");
  EXPECT_EQ(e.line(), 4);
  EXPECT_EQ(e.problem(), "duplicate member \"a\" (first on line 2)");

  // Equal names in different objects are fine, however they nest.
  parse_ok(R"({"a": {"a": {"a": 1}, "b": 2}, "b": [{"a": 1}, {"a": 2}]})");

  // Large objects are checked too, early and late members alike.
  for (const int repeated : {3, 39}) {
    SCOPED_TRACE(repeated);
    const std::string text =
        object_with_members(40, 1) + ",\n\"m" + std::to_string(repeated) + "\": 0}";
    e = parse_error(text);
    EXPECT_EQ(e.line(), 42);
    EXPECT_EQ(e.problem(), "duplicate member \"m" + std::to_string(repeated) +
                               "\" (first on line " + std::to_string(repeated + 2) + ")");
  }
  // The same forty names without a repeat must parse, so the check for large objects raises no
  // false alarm.
  EXPECT_EQ(parse_ok(object_with_members(40, 0) + "}").size(), 40u);
}

TEST(DataReaderTest, LimitsNestingDepth) {
  // Repeats the opening text depth times, puts inner in the middle, then closes as often.
  const auto nested = [](int depth, const char* open, const char* inner, const char* close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  // Exactly the limit is still allowed, for arrays and objects alike; the number inside the
  // innermost object adds no level.
  EXPECT_TRUE(parse_ok(nested(max_data_depth, "[", "", "]")).is_array());
  EXPECT_TRUE(parse_ok(nested(max_data_depth, "{\"a\":", "0", "}")).is_object());

  // The newline after each opening puts the object at depth n on line n, so the first one beyond
  // the limit is on line max_data_depth + 1, which is checked at the end.
  const std::string deep_object = nested(max_data_depth + 1, "{\"a\":\n", "0", "}");
  // The million brackets are never closed, yet the depth error is the one expected. The limit
  // therefore has to apply on the way down, before the end of the text is reached.
  for (const auto& text :
       {nested(max_data_depth + 1, "[", "", "]"), deep_object, std::string(1'000'000, '[')}) {
    const DataError e = parse_error(text);
    EXPECT_NE(e.problem().find("nested deeper than 256"), std::string::npos) << e.problem();
  }
  EXPECT_EQ(parse_error(deep_object).line(), max_data_depth + 1);
}

// Gives each test a folder of its own on disk, made before the test body and removed with all its
// contents afterwards. Paths returned by write are thus good only within the test that made them.
class DataFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: ctest runs this fixture's tests side by side.
    m_dir = std::filesystem::path(testing::TempDir()) /
            ("brimhold_data_reader_test_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::filesystem::path write(const std::string& name, const std::string& text) const {
    std::filesystem::path path = m_dir / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the path is returned. Binary mode keeps the bytes as given, with no
    // newline translation.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path m_dir;
};

TEST_F(DataFileTest, LoadsAFileAndNamesItInErrors) {
  const auto good = write("good.json", "{\n  \"WaitTime\": 2.5 // seconds\n}\n");
  EXPECT_EQ(load_data_file(good).find("WaitTime")->as_double(), 2.5);

  const auto bad = write("bad.json", "[\n1,\n]");
  try {
    load_data_file(bad);
    // FAIL returns from the test rather than throwing, so with a missing error the catch block
    // below is not entered.
    FAIL() << "expected a DataError";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()), bad.string() + ":2: trailing comma before ']'");
  }
}

TEST_F(DataFileTest, MissingOrUnreadableFilesHaveNoLine) {
  // The second path is the folder itself, which exists but cannot be read as a file; it must give
  // the same kind of error as a missing one.
  for (const auto& path : {m_dir / "absent.json", m_dir}) {
    SCOPED_TRACE(path.string());
    try {
      load_data_file(path);
      FAIL() << "expected a DataError";
    } catch (const DataError& e) {
      EXPECT_EQ(e.line(), 0);
      EXPECT_EQ(e.file(), path.string());
      // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
      // the reason in the brackets open.
      EXPECT_EQ(e.problem().rfind("cannot open file (", 0), 0u) << e.problem();
      EXPECT_EQ(std::string(e.what()), path.string() + ": " + e.problem());
    }
  }
}

TEST(DataContextTest, ReportsLoaderProblemsAtTheNodeLine) {
  const std::string file = "data/scenes/0_Logo.json";
  const DataNode scene = parse_data("{\n  \"WaitTime\": \"soon\",\n  \"Count\": 3\n}", file);
  const DataContext context(file);

  const DataNode& count = *scene.find("Count");
  // Comparing addresses shows that expect returns the very node it was given. An integer is
  // accepted where a float is wanted, so a file may say 3 instead of 3.0.
  EXPECT_EQ(&context.expect(count, DataKind::Float, "Count"), &count);
  EXPECT_EQ(&context.expect(count, DataKind::Int, "Count"), &count);

  // Returns the error text that expect raises, or "no error" when the node is accepted, so each
  // check below is a single string comparison.
  const auto message = [&](const DataNode& at, DataKind kind, std::string_view subject) {
    try {
      context.expect(at, kind, subject);
    } catch (const DataError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(
      message(*scene.find("WaitTime"), DataKind::Float, "setting \"WaitTime\" of NextScene_Alpha"),
      "data/scenes/0_Logo.json:2: setting \"WaitTime\" of NextScene_Alpha: "
      "expected a number, found a string");
  // The reverse is refused: a float does not pass as an integer. With an empty subject the message
  // goes straight from the line to the problem, without a stray colon.
  EXPECT_EQ(message(parse_data("\n1.5", file), DataKind::Int, ""),
            "data/scenes/0_Logo.json:2: expected an integer, found a number");
  EXPECT_EQ(message(scene, DataKind::Array, "objects"),
            "data/scenes/0_Logo.json:1: objects: expected an array, found an object");

  try {
    // The free function takes the file name directly and must give the same form of message as the
    // context, here with the line of "Count".
    data_fail(file, count, "unknown object id \"Gate\"");
    FAIL() << "expected a DataError";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()), "data/scenes/0_Logo.json:3: unknown object id \"Gate\"");
  }
  try {
    // A node made in code was never given a line by the parser, so the message names the file
    // alone.
    context.fail(DataNode::make_int(1), "built in code");
    FAIL() << "expected a DataError";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()), "data/scenes/0_Logo.json: built in code");
  }
}

}  // namespace
}  // namespace engine
