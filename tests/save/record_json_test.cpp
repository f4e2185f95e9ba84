// The record's own JSON writer and reader against the generic field-list ones:
// the same text out, the same record or the same failure in.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "engine/platform/json.hpp"
#include "save/game_data.hpp"

namespace {

using save::GameData;
using save::ReadFailure;

// The reference text: the record goes through the generic JSON value and is dumped on one line.
std::string generic_text(const GameData& d) {
  return engine::dump_json(engine::OrderedJson(d), -1);
}

// What reading a text gives: the failure, or the record as text (the record's own
// writer, held to the generic text by the first test, is many times faster).
using Outcome = std::pair<std::optional<ReadFailure>, std::string>;

Outcome generic_read(std::string_view json) {
  const auto parsed = engine::parse_json_or_error(json);
  // A text that does not parse is NotJson. One that parses but does not fit the record's members
  // makes get_to throw and is NotRecord. The record's own reader has to draw the same line.
  if (!parsed.ok()) return {ReadFailure::NotJson, ""};
  GameData d;
  try {
    parsed.value->get_to(d);
  } catch (const engine::JsonError&) {
    return {ReadFailure::NotRecord, ""};
  }
  return {std::nullopt, save::write_json_text(d)};
}

Outcome own_read(std::string_view json) {
  GameData d;
  // A failed read gives an empty text, so a record filled only in part is not compared.
  if (const auto failure = save::read_json_text(json, d)) return {failure, ""};
  return {std::nullopt, save::write_json_text(d)};
}

GameData awkward_record() {
  GameData d;
  d.UserName = "tab\t nl\n ctl\x01 quote\" slash\\ bad\xff utf8 名前 🙂";
  d.playerName = "";
  d.gem = std::numeric_limits<int>::min();
  d.redgem = std::numeric_limits<int>::max();
  // Large enough to raise the question of exponent form, where two number writers easily differ.
  d.gold = 1e16;
  // The sign of a negative zero has to survive in the text.
  d.bone = -0.0;
  // The smallest double above zero.
  d.Infor_PlayTime = 5e-324;
  d.DefTime = 0.1f;
  d.RaidTime = 7.038531e-26f;  // one of the floats written as their exact double
  // Rounds to the smallest float above zero; the next element lies close to the largest.
  d.LastTime_Buff[0] = 1e-45f;
  d.LastTime_Buff[1] = 3.4e38f;
  d.LastTime_Buff[2] = -0.0f;
  d.LastTime_Buff[3] = 1e-7f;
  d.LastTime_Etc[9] = 600.5f;
  d.Car_Have[49] = true;
  d.Turret_Piece_Numb[0] = -1;
  d.Quest_LV_Quest_End.assign(3, true);  // lengths are written as they are
  return d;
}

// Records with every kind of value a member can hold: numbers at their extremes,
// floats and doubles of any bits (the finite ones), texts with escapes, control
// characters and bytes that are not UTF-8, arrays of other lengths.
class RandomRecords final {
 public:
  // The same seed gives the same sequence of records, so the index in a failure message is enough
  // to find the record again.
  explicit RandomRecords(unsigned seed) : m_rng(seed) {}

  // Every member draws from one generator, so adding or moving a draw changes all the values that
  // follow it.
  GameData next() {
    GameData d;
    d.UserName = text();
    d.playerName = text();
    d.playerLevel = integer();
    d.gem = integer();
    d.Infor_KillMonster = integer();
    d.Infor_PlayTime = floating<double>();
    d.gold = floating<double>();
    d.bone = floating<double>();
    d.DefTime = floating<float>();
    d.RaidTime = floating<float>();
    for (auto& v : d.material_etc) v = integer();
    for (auto& v : d.LastTime_Buff) v = floating<float>();
    for (std::size_t i = 0; i < d.Car_Have.size(); ++i) d.Car_Have[i] = m_rng() % 2 == 0;
    // About one record in four gets an array of 0 to 299 elements in place of 200, cut short or
    // filled up with zeros.
    if (m_rng() % 4 == 0) d.Inven_Turret_Index.resize(m_rng() % 300);
    if (m_rng() % 4 == 0) d.LastTime_Etc.resize(m_rng() % 3);
    return d;
  }

 private:
  // Plain random bits would hardly ever give 0, a single digit or the two limits, so each of these
  // has a share of its own.
  int integer() {
    switch (m_rng() % 4) {
      case 0:
        return 0;
      case 1:
        return static_cast<int>(m_rng() % 10);
      case 2:
        return static_cast<int>(m_rng());  // any, negative included
      default:
        return m_rng() % 2 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
  }
  template <class F>
  F floating() {
    using Bits = std::conditional_t<std::is_same_v<F, float>, std::uint32_t, std::uint64_t>;
    // Random bits can form an infinity or a NaN, which the writer refuses, so the draw is repeated
    // until the value is finite.
    for (;;) {
      F v{};
      // Two draws in four take raw bits. The other two stay exact even in a float: 99999 / 64 is
      // 1562.484375, and whole numbers below 2000000 fit its 24 bits.
      switch (m_rng() % 4) {
        case 0:
          v = static_cast<F>(m_rng() % 100000) / 64;
          break;  // the game's own kind
        case 1:
          v = static_cast<F>(m_rng() % 2000000);
          break;  // whole seconds, gold
        default:
          v = std::bit_cast<F>(static_cast<Bits>(m_rng64()));
          break;
      }
      if (std::isfinite(v)) return v;
    }
  }
  // The generator gives 32 bits at a time, so two draws make the 64 that a double needs; for a
  // float the cast keeps the lower half.
  std::uint64_t m_rng64() { return (std::uint64_t{m_rng()} << 32) | m_rng(); }
  std::string text() {
    // Besides the escapes there are valid characters of two, three and four bytes, and three
    // broken pieces: \xff, a lead byte alone and an encoded surrogate. The NUL is built with a
    // count because the literal "\0" would make an empty string.
    static const std::string pieces[] = {"a",
                                         "Z",
                                         " ",
                                         "\"",
                                         "\\",
                                         "/",
                                         "\n",
                                         "\t",
                                         "\x01",
                                         "\x1f",
                                         "\x7f",
                                         "\xc3\xa9",
                                         "\xe5\x90\x8d",
                                         "\xf0\x9f\x99\x82",
                                         "\xff",
                                         "\xc3",
                                         "\xed\xa0\x80",
                                         std::string(1, '\0')};
    std::string out;
    // Joins 0 to 11 pieces, so the empty text occurs too.
    for (std::size_t n = m_rng() % 12; n > 0; --n) out += pieces[m_rng() % std::size(pieces)];
    return out;
  }

  std::mt19937 m_rng;
};

TEST(RecordJsonTest, TheWriterGivesTheEngineTextByteForByte) {
  for (const GameData& d : {GameData{}, awkward_record()}) {
    // Comparing text rather than values also pins the number format, the escapes and the member
    // order.
    EXPECT_EQ(save::write_json_text(d), generic_text(d));
  }
  RandomRecords records(17);
  for (int i = 0; i < 150; ++i) {
    const GameData d = records.next();
    ASSERT_EQ(save::write_json_text(d), generic_text(d)) << "record " << i;
  }
}

TEST(RecordJsonTest, AMemberWithoutAJsonFormIsRefusedByName) {
  GameData d;
  d.LastTime_Buff[7] = std::numeric_limits<float>::infinity();
  try {
    save::write_json_text(d);
    // Reached only when the writer did not throw.
    ADD_FAILURE() << "wrote an infinity";
  } catch (const engine::JsonError& e) {
    // The error's path names the member and the element, so the bad value can be found among the
    // record's many arrays.
    EXPECT_EQ(e.path(), "LastTime_Buff[7]");
  }
  // Starts afresh, so that the NaN alone and not the infinity left above causes the throw.
  d = GameData{};
  d.gold = std::nan("");
  EXPECT_THROW(save::write_json_text(d), engine::JsonError);
}

TEST(RecordJsonTest, TheReaderAgreesWithTheGenericReaderOnEveryText) {
  using namespace std::string_literals;
  // The entries with the s suffix keep their NUL bytes; a plain literal would end at the first
  // one.
  const std::string texts[] = {
      save::write_json_text(awkward_record()),
      engine::dump_json(engine::OrderedJson(awkward_record()), 2),
      R"({"gold":1.5,"UserName":"x","gem":7})",
      R"({"gem":1,"gem":2,"Car_Have":[true],"Car_Have":[false,true]})",
      R"({"Extra":{"a":[1,{"b":2}],"gem":9},"gem":3,"More":[[]],"Last":null})",
      R"({})",
      R"({"Car_Have":[true,false,true],"LastTime_Buff":[1,2.5,-3]})",
      R"( { "gem" : 5 , "DefTime" : -0.0 , "gold" : 5 } )",
      R"({"gem":1.5})",
      R"({"gem":true})",
      R"({"gem":null})",
      R"({"gem":"1"})",
      R"({"gem":[1]})",
      R"({"gem":{}})",
      R"({"gem":1e2})",
      R"({"gem":2147483648})",
      R"({"gem":-2147483649})",
      R"({"gem":18446744073709551615})",
      R"({"Car_Have":[1]})",
      R"({"Car_Have":true})",
      R"({"Car_Have":[[true]]})",
      R"({"Car_Have":[{}]})",
      R"({"gold":true})",
      R"({"DefTime":1e39})",
      R"({"UserName":1})",
      R"({"UserName":null})",
      "",
      "{",
      R"({"gem":1,})",
      R"({"gem":1} x)",
      R"({"gem":"x",)",
      R"({"gem":01})",
      "[1,2",
      "nul",
      "[]",
      "1",
      R"("text")",
      "null",
      R"([{"gem":1}])",
      // The byte-order mark nlohmann allows at the start, and nowhere else.
      "\xEF\xBB\xBF{\"gem\":4}",
      "\xEF\xBB{\"gem\":4}",
      "\xEF",
      "{\"gem\":4}\xEF\xBB\xBF",
      " \xEF\xBB\xBF{}",
      // Names and texts with escapes, paired and lone surrogates, bad UTF-8.
      R"({"g\u0065m":6,"\u0067em":7})",
      R"({"gem\u0000":6})",
      R"({"UserName":"\ud83d\ude42 \u00e9 \/ \b\f\n\r\t \u0000"})",
      R"({"UserName":"\ud83d"})",
      R"({"UserName":"\ud83dx"})",
      R"({"UserName":"\ud83d\u0041"})",
      R"({"UserName":"\ude42"})",
      R"({"UserName":"\u12"})",
      R"({"UserName":"\u12G4"})",
      R"({"UserName":"\x"})",
      "{\"UserName\":\"tab\there\"}",
      "{\"UserName\":\"\x7f\xc3\xa9\xe5\x90\x8d\xf0\x9f\x99\x82\"}",
      "{\"UserName\":\"\xff\"}",
      "{\"UserName\":\"\xc3\"}",
      "{\"UserName\":\"\xe0\x80\x80\"}",
      "{\"UserName\":\"\xed\xa0\x80\"}",
      "{\"UserName\":\"\xf4\x90\x80\x80\"}",
      "{\"Extra\":\"\xc3\"}",
      "{\"Extra\xff\":1}",
      // Numbers at the edges of nlohmann's reading.
      R"({"gold":-0,"bone":-0.0,"Infor_PlayTime":0e5})",
      R"({"gold":1e400})",
      R"({"Extra":-1e400})",
      R"({"gold":1e-400,"bone":-1e-400,"Infor_PlayTime":2.4703282292062328e-324})",
      R"({"gold":1.7976931348623157e308,"bone":1.7976931348623159e308})",
      R"({"gold":18446744073709551616,"bone":-9223372036854775809})",
      R"({"gold":18446744073709551615,"bone":-9223372036854775808})",
      R"({"gem":-9223372036854775808})",
      R"({"gem":2147483647,"redgem":-2147483648,"pupple":-0})",
      R"({"gem":1E2})",
      R"({"gem":1.0})",
      R"({"DefTime":3.4028235e38,"RaidTime":3.4028236e38})",
      R"({"DefTime":1e-50})",
      R"({"LastTime_Buff":[1,-2,3e-2,4E+1,5.5e-1]})",
      R"({"Extra":1.})",
      R"({"Extra":.5})",
      R"({"Extra":+1})",
      R"({"Extra":1e})",
      R"({"Extra":1e+})",
      R"({"Extra":-})",
      R"({"Extra":-01})",
      R"({"Extra":00})",
      R"({"material_etc":[1,2,01]})",
      R"({"material_etc":[1,,2]})",
      R"({"material_etc":[1,2,]})",
      R"({"material_etc":[-,1]})",
      R"({"material_etc":[1 2]})",
      R"({"material_etc":[2147483648,1]})",
      R"({"material_etc":[12345678901,1]})",
      R"({"material_etc":[-2147483648,2147483647,-0]})",
      R"({"material_etc":[1.5]})",
      R"({"material_etc":[1e1]})",
      R"({"material_etc":[true]})",
      R"({"material_etc":["1"]})",
      R"({"material_etc":[null]})",
      R"({"material_etc":[]})",
      R"({"material_etc":[[],{}]})",
      R"({"Car_Have":[tru]})",
      R"({"Car_Have":[True]})",
      R"({"Car_Have":[false,true,nul]})",
      // Repeated members: the last one counts, whatever the first was.
      R"({"gem":"x","gem":3})",
      R"({"gem":3,"gem":"x"})",
      R"({"material_etc":[1],"material_etc":[true],"material_etc":[2,3]})",
      R"({"material_etc":[2,3],"material_etc":{}})",
      // Structure, spaces and nesting.
      "{\r\n\t\"gem\"\t:\r\n9\n}\r\n",
      "{\"gem\":9}\x00",
      "{\"gem\"\x0b:9}",
      R"({"gem" 9})",
      R"({"gem":9,})",
      R"({,"gem":9})",
      R"({"gem":9 "gold":1})",
      R"({gem:9})",
      R"({'gem':9})",
      R"({"Extra":[[[[[[[[[[{"a":[{"b":[]}]}]]]]]]]]]],"gem":2})",
      R"({"Extra":[[[[[[[[[[{"a":[{"b":[]}]}]]]]]]]]],"gem":2})",
      R"({"Extra":{"a":1,"a":{"b":[1,2,{"c":null}]}},"gem":2})",
      R"({"Extra":{"a" 1}})",
      R"({"Extra":{"a":}})",
      R"({"Extra":[}})",
      R"({"Car_Have":[true,[false]],"gem":1})",
      R"({"UserName":["x"]})",
      R"({"UserName":{"x":1}})",
      R"({"gem":[1,[2]]})",
      R"({} {})",
      R"( )",
      R"(tru)",
      R"(true)",
      R"("x)",
      R"(-)",
      R"(1e400)",
      // A NUL byte ends no JSON text, wherever it stands.
      " 0\0,\0\0\0r\" : 0 } "s,
      "{\"gem\":3}\0{"s,
      "{\"gem\":3\0}"s,
  };
  // The table states no results: the generic reader decides each one, so a text can be added
  // without working out its outcome. EXPECT lets the loop go on and show every text on which the
  // two differ.
  for (const auto& text : texts) {
    const Outcome expected = generic_read(text);
    const Outcome got = own_read(text);
    EXPECT_EQ(got.first, expected.first) << text;
    EXPECT_EQ(got.second, expected.second) << text;
  }
  // Nesting far deeper than any record, in a member nobody reads.
  const std::string deep = "{\"Extra\":" + std::string(20000, '[') + std::string(20000, ']') + "}";
  // At 20000 levels a reader that called itself for each bracket could run out of stack.
  EXPECT_EQ(own_read(deep), generic_read(deep));
  // Dropping the last two characters takes away the closing brace and one bracket, leaving 19999
  // to close 20000.
  EXPECT_EQ(own_read(deep.substr(0, deep.size() - 2)),
            generic_read(deep.substr(0, deep.size() - 2)));
}

// Texts a byte or a few away from valid ones, made at random: the same failure or
// the same record as the generic reader, every time.
TEST(RecordJsonTest, TheReaderAgreesWithTheGenericReaderOnDamagedTexts) {
  std::mt19937 rng(23);
  // Has every kind of member, an unknown one with nested values, escapes and exponents, so a
  // single edit can hit any part of the reader.
  const std::string small =
      R"({"UserName":"a\u00e9\n","gem":5,"gold":1.5e3,"DefTime":-0.25,"Car_Have":[true,false],)"
      R"("material_etc":[0,-7,2147483647],"Extra":[{"k":null},"s",1e2],"LastTime_Buff":[1,2.5]})";
  GameData late;
  for (std::size_t i = 0; i < late.material_etc.size(); ++i)
    late.material_etc[i] = static_cast<int>(i * 37);
  late.gold = 98765432101.0;
  // 187 + 13/64, which a float holds exactly.
  late.DefTime = 187.203125f;
  const std::string whole = save::write_json_text(late);
  // Mostly characters that mean something in JSON, including the letters of true, false and null,
  // so that many damaged texts still get past the first few bytes.
  const std::string alphabet = "{}[]:,\"\\0123456789.eE+-truefalsn \t\n\xc3\xa9\xff\x01u";
  for (int i = 0; i < 2000; ++i) {
    // The full-length record is slow to read twice, so it takes only 50 of the 2000 rounds and the
    // short text the rest.
    std::string text = i % 40 == 0 ? whole : small;
    for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) {
      // The position may be one past the end. Inserting there appends, while replacing and erasing
      // have nothing to act on and leave the text alone.
      const std::size_t at = rng() % (text.size() + 1);
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0:
          if (at < text.size()) text[at] = c;
          break;
        case 1:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
          break;
        default:
          // Takes out 1 to 3 characters; std::string stops at the end of the text when fewer are
          // left.
          if (at < text.size()) text.erase(at, 1 + rng() % 3);
          break;
      }
    }
    const Outcome expected = generic_read(text);
    const Outcome got = own_read(text);
    ASSERT_EQ(got.first, expected.first) << text;
    ASSERT_EQ(got.second, expected.second) << text;
  }
}

TEST(RecordJsonTest, RandomRecordsComeBackAsTheyWent) {
  RandomRecords records(29);
  for (int i = 0; i < 100; ++i) {
    const GameData d = records.next();
    const std::string text = save::write_json_text(d);
    GameData back;
    // The reader returns its failure, so an empty result means success.
    ASSERT_FALSE(save::read_json_text(text, back)) << "record " << i;
    // The comparison is between texts, not records, because bytes that are not UTF-8 come back as
    // U+FFFD. The record read back then differs from the first one, but its text is the same.
    // Using the generic writer here keeps the check independent of the one that wrote the text.
    ASSERT_EQ(generic_text(back), text) << "record " << i;
  }
}

TEST(RecordJsonTest, MembersTheTextLacksKeepWhatTheRecordHeld) {
  GameData d;
  d.gem = 5;
  d.Car_Have[3] = true;
  // Only members named in the text are overwritten, so a caller who wants defaults for the others
  // has to pass a fresh record, as both read helpers above do.
  ASSERT_FALSE(save::read_json_text(R"({"gold":2.5})", d));
  EXPECT_EQ(d.gold, 2.5);
  EXPECT_EQ(d.gem, 5);
  EXPECT_TRUE(d.Car_Have[3]);
}

}  // namespace
