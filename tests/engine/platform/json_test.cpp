/*
 * Checks the mapping between structs and JSON, the parser's error reports and the exact text the
 * writer produces. Three nested structs list their members through a macro; tests turn them into
 * an ordered JSON value, dump that to text, parse it and read it back. Bad text is reported in the
 * parse result, while a value of the wrong type or a number that cannot be written throws an error
 * carrying the member's path. Many checks compare whole strings, so a change in member order,
 * number form or spacing shows up here.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/json.hpp"

namespace engine {
namespace json_test {

struct Upgrade {
  std::string id;
  int level = 0;
};
BRIM_JSON_FIELDS(Upgrade, id, level)

struct Tower {
  // These defaults differ from what an empty string or a zero would give, so a test can tell a
  // kept default from a cleared member.
  std::string kind = "archer";
  int level = 1;
  float range = 2.5f;
  std::vector<Upgrade> upgrades;
};
BRIM_JSON_FIELDS(Tower, kind, level, range, upgrades)

// Members declared in an order that is not alphabetical, so a sorting writer shows.
struct Save {
  // The sample's 12,000,000,000 needs more than 32 bits.
  std::int64_t gold = 0;
  bool sound = true;
  double play_time = 0.0;
  std::string name = "Keep";
  std::vector<Tower> towers;
  std::vector<std::vector<int>> grid;
  std::vector<float> speeds;
  // The sample's 4,000,000,000 fits here but not in a signed 32-bit integer, so a reader or writer
  // that went through int would show.
  std::uint32_t seed = 7;
};
BRIM_JSON_FIELDS(Save, gold, sound, play_time, name, towers, grid, speeds, seed)

Save sample() {
  // Each member set below differs from its default, so one lost on the way to text or back cannot
  // go unnoticed. The second tower and the empty grid row cover default and empty elements.
  Save s;
  s.gold = 12'000'000'000;
  s.sound = false;
  s.play_time = 3601.25;
  s.name = "Brimhold \xE2\x9C\x93";
  s.towers = {Tower{"mage", 3, 0.1f, {{"fire", 2}, {"ice", 1}}}, Tower{}};
  s.grid = {{1, 2}, {}, {3}};
  s.speeds = {1.0f, 1.5f, 0.3f};
  s.seed = 4'000'000'000u;
  return s;
}

// A failed ASSERT leaves this helper but not the test that called it. The size checks must come
// before the loops, which index both vectors with one counter. Floats are compared exactly, with
// no tolerance.
void expect_same(const Save& a, const Save& b) {
  EXPECT_EQ(a.gold, b.gold);
  EXPECT_EQ(a.sound, b.sound);
  EXPECT_EQ(a.play_time, b.play_time);
  EXPECT_EQ(a.name, b.name);
  ASSERT_EQ(a.towers.size(), b.towers.size());
  for (std::size_t i = 0; i < a.towers.size(); ++i) {
    EXPECT_EQ(a.towers[i].kind, b.towers[i].kind);
    EXPECT_EQ(a.towers[i].level, b.towers[i].level);
    EXPECT_EQ(a.towers[i].range, b.towers[i].range);
    ASSERT_EQ(a.towers[i].upgrades.size(), b.towers[i].upgrades.size());
    for (std::size_t k = 0; k < a.towers[i].upgrades.size(); ++k) {
      EXPECT_EQ(a.towers[i].upgrades[k].id, b.towers[i].upgrades[k].id);
      EXPECT_EQ(a.towers[i].upgrades[k].level, b.towers[i].upgrades[k].level);
    }
  }
  EXPECT_EQ(a.grid, b.grid);
  EXPECT_EQ(a.speeds, b.speeds);
  EXPECT_EQ(a.seed, b.seed);
}

TEST(JsonFields, WritesMembersInDeclarationOrderWithShortFloats) {
  // Floats keep a decimal point even when whole, as in 1.0, and use the short form: 0.1f is
  // written 0.1, not the longer digits of its value as a double. The check mark sits in an
  // ordinary literal because raw strings do not process escapes.
  const std::string expected =
      R"({"gold":12000000000,"sound":false,"play_time":3601.25,"name":"Brimhold )"
      "\xE2\x9C\x93"
      R"(","towers":[{"kind":"mage","level":3,"range":0.1,"upgrades":[{"id":"fire","level":2},)"
      R"({"id":"ice","level":1}]},{"kind":"archer","level":1,"range":2.5,"upgrades":[]}],)"
      R"("grid":[[1,2],[],[3]],"speeds":[1.0,1.5,0.3],"seed":4000000000})";
  // An indent of -1 gives the compact form on one line.
  EXPECT_EQ(dump_json(OrderedJson(sample()), -1), expected);
}

TEST(JsonFields, RoundTripThroughText) {
  const Save original = sample();
  const std::string text = dump_json(OrderedJson(original));
  const JsonParseResult parsed = parse_json_or_error(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error.message;
  expect_same(parsed.value->get<Save>(), original);
  // Same value, same bytes; and text that went through a parse dumps the same.
  EXPECT_EQ(dump_json(OrderedJson(original)), text);
  // The parsed value holds doubles where the struct had floats, yet it must dump to the same
  // bytes.
  EXPECT_EQ(dump_json(*parsed.value), text);
}

TEST(JsonFields, FloatsRoundTripThroughShortForm) {
  // 0x15ae43fd (7.038531e-26) is a float whose shortest decimal reads back,
  // through a double, as its neighbour 0x15ae43fe.
  const float values[] = {0.1f,
                          1.0f / 3.0f,
                          16777216.0f,
                          1e-45f,
                          3.4028235e38f,
                          -0.0f,
                          std::bit_cast<float>(0x15ae43fdu),
                          std::bit_cast<float>(0x95ae43fdu)};
  for (float v : values) {
    Tower t;
    t.range = v;
    const JsonParseResult parsed = parse_json_or_error(dump_json(OrderedJson(t)));
    ASSERT_TRUE(parsed.ok());
    // Bits are compared because -0.0f == 0.0f is true, so a lost sign would pass a plain
    // comparison.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed.value->get<Tower>().range),
              std::bit_cast<std::uint32_t>(v))
        << v;
  }
}

TEST(JsonFields, MissingMembersKeepDefaultsAndUnknownAreIgnored) {
  const auto parsed =
      parse_json_or_error(R"({"towers":[{"level":4},{}],"extra":{"x":1},"name":"N"})");
  ASSERT_TRUE(parsed.ok());
  const Save s = parsed.value->get<Save>();
  EXPECT_EQ(s.gold, 0);
  EXPECT_TRUE(s.sound);
  EXPECT_EQ(s.seed, 7u);
  EXPECT_EQ(s.name, "N");
  ASSERT_EQ(s.towers.size(), 2u);
  EXPECT_EQ(s.towers[0].kind, "archer");  // Defaults hold inside vector elements too.
  EXPECT_EQ(s.towers[0].level, 4);
  EXPECT_EQ(s.towers[0].range, 2.5f);
  EXPECT_EQ(s.towers[1].level, 1);

  // Reading into an existing object keeps what the text does not mention.
  Save existing = sample();
  // The parse result is a temporary that lives until the end of this statement, long enough for
  // get_to to read from it.
  parse_json_or_error(R"({"gold":5})").value->get_to(existing);
  EXPECT_EQ(existing.gold, 5);
  EXPECT_EQ(existing.name, sample().name);
}

TEST(JsonFields, WrongTypesAreErrorsNamingTheMember) {
  struct Case {
    const char* text;
    const char* path;
  };
  // Each text is valid JSON, so the failure comes from reading it into the struct. The path uses
  // zero-based indexes: in the row with 2147483648, one above the int maximum, the first tower is
  // fine and the second fails, giving "towers[1].level". A wrong type at the root has an empty
  // path.
  const Case cases[] = {
      {R"({"gold":"many"})", "gold"},
      {R"({"gold":1.5})", "gold"},   // no silent truncation
      {R"({"gold":true})", "gold"},  // no bool-to-number
      {R"({"seed":-1})", "seed"},    // does not fit uint32
      {R"({"seed":4294967296})", "seed"},
      {R"({"sound":1})", "sound"},
      {R"({"play_time":"1"})", "play_time"},
      {R"({"name":null})", "name"},
      {R"({"towers":{}})", "towers"},
      {R"({"towers":[{}, {"level":2147483648}]})", "towers[1].level"},
      {R"({"towers":[{"upgrades":[{"id":3}]}]})", "towers[0].upgrades[0].id"},
      {R"({"towers":[7]})", "towers[0]"},
      {R"({"grid":[[1],[2,"x"]]})", "grid[1][1]"},
      {R"({"speeds":[1,1e39]})", "speeds[1]"},  // beyond float
      {R"([1,2])", ""},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_json_or_error(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text;
    try {
      parsed.value->get<Save>();
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const JsonError& e) {
      EXPECT_EQ(e.path(), c.path) << c.text << " -> " << e.what();
    }
  }
}

// The error comes while the JSON value is being built, before any text is dumped, so it can still
// name the member.
TEST(JsonFields, NonFiniteNumbersCannotBeWritten) {
  Save s;
  s.speeds = {1.0f, std::numeric_limits<float>::infinity()};
  try {
    OrderedJson j(s);
    ADD_FAILURE() << "wrote " << j.dump();
  } catch (const JsonError& e) {
    EXPECT_EQ(e.path(), "speeds[1]");
  }
  // Starting afresh removes the infinity, which leaves the NaN as the one cause for a throw.
  s = Save{};
  s.play_time = std::numeric_limits<double>::quiet_NaN();
  // The cast keeps this an expression. Without it, OrderedJson(s); would declare a new variable
  // named s and convert nothing.
  EXPECT_THROW((void)OrderedJson(s), JsonError);
}

TEST(ParseJson, ReportsLineAndColumn) {
  using namespace std::string_view_literals;
  struct Case {
    // A view carries its own length, so the row with a NUL byte keeps what follows it. A plain C
    // string would end there.
    std::string_view text;
    std::size_t line;
    std::size_t column;
  };
  const Case cases[] = {
      {"{\"a\": tru}", 1, 10},  // the byte that broke the literal
      {"{\n  \"a\": 1,\n  \"b\" 2\n}", 3, 7},
      {"[1, 2", 1, 6},            // one past the end
      {"{\"a\": 1e400}", 1, 11},  // overflow too, at the number's last byte
      {"[1] [2]", 1, 5},          // trailing content
      {"", 1, 1},
      {"[1]\n\0["sv, 2, 1},  // a NUL byte, which nlohmann takes for the end
  };
  for (const Case& c : cases) {
    const JsonParseResult r = parse_json_or_error(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error.line, c.line) << c.text << " -> " << r.error.message;
    EXPECT_EQ(r.error.column, c.column) << c.text << " -> " << r.error.message;
    const std::string prefix =
        "line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ";
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // without scanning the message.
    EXPECT_EQ(r.error.message.rfind(prefix, 0), 0u) << r.error.message;
    EXPECT_EQ(r.error.message.find("json.exception"), std::string::npos) << r.error.message;
  }
}

TEST(ParseJson, KeepsMemberOrderAndDuplicateKeysLastWins) {
  const auto r = parse_json_or_error(R"({"z":1,"a":2,"m":{"y":1,"b":2},"a":3})");
  ASSERT_TRUE(r.ok());
  // The second "a" replaces the value 2 with 3 but stays in the place of the first, between "z"
  // and "m".
  EXPECT_EQ(dump_json(*r.value, -1), R"({"z":1,"a":3,"m":{"y":1,"b":2}})");
}

TEST(DumpJson, NumberText) {
  struct Case {
    OrderedJson value;
    const char* text;
  };
  // A whole double gets ".0", so it still reads as a floating-point number, while the integer -5
  // does not. Exponent forms such as 1e+16 need no point, and 0.1 + 0.2 takes 17 digits because
  // fewer would read back as another double.
  const Case cases[] = {
      {OrderedJson(3.0), "3.0"},
      {OrderedJson(-0.0), "-0.0"},
      {OrderedJson(0.001), "0.001"},
      {OrderedJson(1.5e-7), "1.5e-07"},
      {OrderedJson(1e16), "1e+16"},
      {OrderedJson(123456789.0), "123456789.0"},
      {OrderedJson(0.1 + 0.2), "0.30000000000000004"},
      {OrderedJson(-5), "-5"},
      {OrderedJson(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {OrderedJson(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      // Floats through a member: shortest, where nlohmann's own dump() writes
      // 1.0000637000000001 for the same double.
      {json_detail::write_value(1.0000637f), "1.0000637"},
      {json_detail::write_value(1e-45f), "1e-45"},
      {json_detail::write_value(std::vector<float>{0.3f, 16777216.0f}), "[0.3,16777216.0]"},
  };
  for (const Case& c : cases) EXPECT_EQ(dump_json(c.value, -1), c.text);
}

TEST(DumpJson, StringsAreEscapedAndRepaired) {
  OrderedJson j = OrderedJson::object();
  j["q\"uote"] = "back\\slash \n\t\r\b\f \x01\x1f \x7f / \xC3\xA9";
  // The key ends in a lead byte with no continuation. The value has a three-byte sequence cut
  // after two bytes, then a byte that UTF-8 does not allow.
  j["bad \xC2"] = "\xE2\x82 end \xFF";
  EXPECT_EQ(dump_json(j, -1),
            "{\"q\\\"uote\":\"back\\\\slash \\n\\t\\r\\b\\f \\u0001\\u001f \x7f / \xC3\xA9\","
            "\"bad \xEF\xBF\xBD\":\"\xEF\xBF\xBD end \xEF\xBF\xBD\"}");
  // What was written parses back to the same strings (valid input is unchanged).
  const auto r = parse_json_or_error(dump_json(j));
  ASSERT_TRUE(r.ok()) << r.error.message;
  // Just the valid member is compared, since the other one has a repaired key and value and no
  // longer equals its source.
  EXPECT_EQ((*r.value)["q\"uote"], j["q\"uote"]);
}

TEST(DumpJson, IndentedFormIsFixed) {
  const auto r = parse_json_or_error(R"({"b":[1,{"c":null}],"a":0.5,"e":[]})");
  ASSERT_TRUE(r.ok());
  // Two spaces per level, one space after the colon, an empty array kept as [] on its line, and no
  // newline at the end.
  EXPECT_EQ(dump_json(*r.value),
            "{\n  \"b\": [\n    1,\n    {\n      \"c\": null\n    }\n  ],\n  \"a\": 0.5,\n"
            "  \"e\": []\n}");
}

}  // namespace json_test
}  // namespace engine
