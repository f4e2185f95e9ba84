// The code lists that give record fields their shown texts.

#include "tables/records.hpp"

#include <gtest/gtest.h>

namespace tables {
namespace {

// Pins the code lists that turn a record's numeric code into a text number or a bonus description,
// mostly at the edges of each range. Codes outside a list give an empty optional, which callers
// must check before use.
TEST(CodeListsTest, TurretTypesNameTheirText) {
  const struct {
    int type;
    std::optional<int> text;
  } cases[] = {{-1, 111}, {0, 111},  {1, 111},           {2, 112},          {5, 115},
               {6, 111},  {15, 111}, {16, std::nullopt}, {99, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(turret_type_text(c.type), c.text) << c.type;
}

TEST(CodeListsTest, SpecialEffectKindsZeroToFifteenAreNamed) {
  // The text number is 410 plus the kind, so 15 gives 425.
  EXPECT_EQ(special_effect_name_text(0), 410);
  EXPECT_EQ(special_effect_name_text(15), 425);
  EXPECT_EQ(special_effect_name_text(16), std::nullopt);
  EXPECT_EQ(special_effect_name_text(-1), std::nullopt);
}

TEST(CodeListsTest, BonusKindsCarryLabelSignAndUnit) {
  const struct {
    int kind;
    int label;
    std::string_view sign, unit;
    bool effect;
  } cases[] = {{1, 15, "+", "%", true},  {3, 266, "+", "%", true},  {8, 365, "+", "", true},
               {9, 86, "+", "%", false}, {10, 230, "", "%", false}, {13, 352, "+", "", false},
               {18, 80, "+", "%", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto kind = bonus_kind(c.kind);
    // Stops the test before the optional is dereferenced below.
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->label_text, c.label);
    EXPECT_EQ(kind->sign, c.sign);
    EXPECT_EQ(kind->unit, c.unit);
    EXPECT_EQ(kind->takes_effect, c.effect);
  }
  EXPECT_FALSE(bonus_kind(0)) << "kind 0 is none";
  EXPECT_FALSE(bonus_kind(19));
}

}  // namespace
}  // namespace tables
