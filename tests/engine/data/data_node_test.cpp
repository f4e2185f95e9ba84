/*
 * Checks the in-memory data tree: how it is built, written as text, searched and compared. Trees
 * are made with the make_ functions, set and push_back, then judged either by exact output text or
 * by parsing that text again and comparing the result with the source tree. The round trips lean
 * on the parser, so a failure there can come from the writer or the reader, while the exact-text
 * tests point at the writer. Misuse is expected to throw: invalid_argument for values that cannot
 * be stored, logic_error for the wrong kind, out_of_range for a bad index.
 */
#include "engine/data/data_node.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/data/data_reader.hpp"

namespace engine {
namespace {

// Holds one member of every kind that the tests here use, with a quote and a newline to escape and
// both empty containers nested in an array. The order of the set calls matters, since the expected
// texts list the members in that order.
DataNode sample_tree() {
  DataNode root = DataNode::make_object();
  root.set("name", DataNode::make_string("Gate \"North\"\n"));
  root.set("hp", DataNode::make_int(-40));
  root.set("speed", DataNode::make_float(2.5));
  root.set("alive", DataNode::make_bool(true));
  root.set("target", DataNode::make_null());
  // set returns a reference to the stored node, so the pushes below fill the array inside root and
  // not a copy.
  DataNode& path = root.set("path", DataNode::make_array());
  path.push_back(DataNode::make_int(1));
  path.push_back(DataNode::make_array());
  path.push_back(DataNode::make_object());
  return root;
}

TEST(DataNodeTest, WritesCompactAndIndentedText) {
  const DataNode root = sample_tree();
  EXPECT_EQ(root.to_text(), R"({"name":"Gate \"North\"\n","hp":-40,"speed":2.5,"alive":true,)"
                            R"("target":null,"path":[1,[],{}]})");
  EXPECT_EQ(root.to_text(DataTextStyle::Indented),
            "{\n"
            "  \"name\": \"Gate \\\"North\\\"\\n\",\n"
            "  \"hp\": -40,\n"
            "  \"speed\": 2.5,\n"
            "  \"alive\": true,\n"
            "  \"target\": null,\n"
            "  \"path\": [\n"
            "    1,\n"
            "    [],\n"
            "    {}\n"
            "  ]\n"
            "}");
}

TEST(DataNodeTest, TextReadsBackToAnEqualTree) {
  DataNode root = sample_tree();
  // The explicit length of 6 keeps the final NUL; built from the bare literal, the string would
  // end before it.
  root.set("controls", DataNode::make_string(std::string("\x01\x1f\t\\/\0", 6)));
  // A two-byte character (U+00E9) and a four-byte one (U+1F600), so multi-byte text has to survive
  // both styles.
  root.set("unicode", DataNode::make_string("\xC3\xA9\xF0\x9F\x98\x80"));
  for (const DataTextStyle style : {DataTextStyle::Compact, DataTextStyle::Indented}) {
    EXPECT_EQ(parse_data(root.to_text(style), "dump.json"), root);
  }
}

TEST(DataNodeTest, FloatsKeepTheirKindAndExactValueThroughText) {
  // The texts pin two rules: a whole value still gets ".0" or an exponent, so that it reads back
  // as a float and not an integer, and the digits must be enough to restore the same double, down
  // to the smallest subnormal.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {123456789012.0, "123456789012.0"},
      {1e300, "1e+300"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = DataNode::make_float(c.value).to_text();
    EXPECT_EQ(text, c.text);
    const DataNode back = parse_data(text, "float.json");
    ASSERT_TRUE(back.is_float());
    // Compares bits because -0.0 == 0.0 holds, so a lost sign would pass an ordinary comparison.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back.as_double()),
              std::bit_cast<std::uint64_t>(c.value));
  }
}

TEST(DataNodeTest, RejectsValuesJsonCannotHold) {
  EXPECT_THROW(DataNode::make_float(std::nan("")), std::invalid_argument);
  EXPECT_THROW(DataNode::make_float(-HUGE_VAL), std::invalid_argument);
}

TEST(DataNodeTest, ObjectsKeepOrderAndUniqueNames) {
  DataNode obj = DataNode::make_object();
  obj.set("b", DataNode::make_int(1));
  obj.set("a", DataNode::make_int(2));
  // Setting an existing name replaces its value in place: "b" becomes 3 but stays at index 0, and
  // the size stays 2.
  obj.set("b", DataNode::make_int(3));
  ASSERT_EQ(obj.size(), 2u);
  EXPECT_EQ(obj.members()[0].name, "b");
  EXPECT_EQ(obj.members()[0].value.as_int(), 3);
  EXPECT_EQ(obj.members()[1].name, "a");
  ASSERT_NE(obj.find("a"), nullptr);
  EXPECT_EQ(obj.find("a")->as_int(), 2);
  EXPECT_EQ(obj.find("c"), nullptr);

  // Both the pairwise check and the one for large objects.
  for (const std::size_t count : {3u, 40u}) {
    SCOPED_TRACE(count);
    std::vector<DataMember> members;
    for (std::size_t i = 0; i < count; ++i) {
      members.push_back({std::to_string(i), DataNode::make_int(0)});
    }
    EXPECT_EQ(DataNode::make_object(members).size(), count);
    // The name "1" was already added by the loop at index 1, so this makes exactly one duplicate.
    members.push_back({"1", DataNode::make_int(0)});
    EXPECT_THROW(DataNode::make_object(members), std::invalid_argument);
  }
}

TEST(DataNodeTest, ReadingTheWrongKindIsALogicError) {
  const DataNode text = DataNode::make_string("x");
  EXPECT_THROW((void)text.as_bool(), std::logic_error);
  EXPECT_THROW((void)text.as_int(), std::logic_error);
  EXPECT_THROW((void)text.as_double(), std::logic_error);
  EXPECT_THROW((void)text.size(), std::logic_error);
  EXPECT_THROW((void)text.find("x"), std::logic_error);
  EXPECT_THROW((void)DataNode::make_float(1.0).as_int(), std::logic_error);
  EXPECT_THROW((void)DataNode::make_object().items(), std::logic_error);
  EXPECT_THROW((void)DataNode::make_array().members(), std::logic_error);
  EXPECT_THROW(DataNode::make_int(1).push_back(DataNode()), std::logic_error);
  EXPECT_THROW(DataNode::make_array().set("a", DataNode()), std::logic_error);

  const DataNode list = DataNode::make_array({DataNode::make_int(7)});
  EXPECT_EQ(list[0].as_int(), 7);
  EXPECT_THROW((void)list[1], std::out_of_range);
  // An integer may be read as a double, but not the reverse: as_int on the float 1.0 throws above,
  // even though the value is whole.
  EXPECT_DOUBLE_EQ(DataNode::make_int(-3).as_double(), -3.0);
}

TEST(DataNodeTest, EqualityComparesValuesNotLines) {
  DataNode a = DataNode::make_int(1);
  a.set_line(4);
  EXPECT_EQ(a, DataNode::make_int(1));
  // The kind is part of the value, so 1 and 1.0 differ although they are numerically equal.
  EXPECT_NE(DataNode::make_int(1), DataNode::make_float(1.0));
  EXPECT_NE(DataNode::make_string("1"), DataNode::make_int(1));

  DataNode x = DataNode::make_object();
  x.set("a", DataNode::make_int(1));
  x.set("b", DataNode::make_int(2));
  DataNode y = DataNode::make_object();
  y.set("b", DataNode::make_int(2));
  y.set("a", DataNode::make_int(1));
  EXPECT_NE(x, y);  // member order is part of the value
}

}  // namespace
}  // namespace engine
