// Number, time and percentage texts, and the grade colours.

#include <gtest/gtest.h>

#include <string>

#include "rules/data_base_script.hpp"
#include "rules/number_text.hpp"

namespace {

using rules::DataBaseScript;

struct NumberRow {
  double amount;
  const char* text;
};

// Halves round up to the next whole number, and rounding comes before grouping, so 999999.6 gains
// a second comma. The last row lies one past the int range, so the amount has to stay a double.
// Both entry points must agree on each row.
TEST(NumberText, GoldAmountsAreRoundedAndGrouped) {
  const NumberRow rows[] = {
      {0, "0"},           {0.4, "0"},          {0.5, "1"},          {999, "999"},
      {1000, "1,000"},    {999999.6, "1,000,000"}, {1234567.4, "1,234,567"}, {1234567.5, "1,234,568"},
      {-1500, "-1,500"},  {2147483648.0, "2,147,483,648"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(rules::Get_String_Number_Gold(row.amount), row.text) << row.amount;
    EXPECT_EQ(DataBaseScript::Get_String_Number_Gold(row.amount), row.text) << row.amount;
  }
}

struct TimeRow {
  int seconds;
  const char* minutes;  // SecondToTime
  const char* hours;    // SecondToTime_3
};

// SecondToTime discards whole hours: 3725 seconds is 1 h 2 min 5 s and reads 02:05, and exactly
// one hour reads 00:00. Zero and negative times give the unpadded 0:00 in both forms. Hours take a
// third digit when needed.
TEST(NumberText, TimesDropOrKeepTheHours) {
  const TimeRow rows[] = {
      {-5, "0:00", "0:00"},          {0, "0:00", "0:00"},           {1, "00:01", "00:00:01"},
      {59, "00:59", "00:00:59"},     {60, "01:00", "00:01:00"},     {3599, "59:59", "00:59:59"},
      {3600, "00:00", "01:00:00"},   {3725, "02:05", "01:02:05"},   {35999, "59:59", "09:59:59"},
      {36000, "00:00", "10:00:00"},  {360000, "00:00", "100:00:00"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(DataBaseScript::SecondToTime(row.seconds), row.minutes) << row.seconds;
    EXPECT_EQ(DataBaseScript::SecondToTime_3(row.seconds), row.hours) << row.seconds;
  }
}

struct PercentRow {
  float fraction;
  float shown;
  const char* text;
};

// The number is cut to two decimals while the text is rounded, so 0.123456 gives 12.34 but 12.35.
// Whole percentages lose their decimals. That choice looks at the uncut value: 0.00001 is shown as
// 0 but reads 0.00, unlike an exact zero.
TEST(NumberText, ExperiencePercentages) {
  const PercentRow rows[] = {
      {0.0f, 0.0f, "0"},           {0.5f, 50.0f, "50"},         {1.0f, 100.0f, "100"},
      {0.125f, 12.5f, "12.50"},    {0.123456f, 12.34f, "12.35"}, {12.345f, 1234.5f, "1,234.50"},
      {0.00001f, 0.0f, "0.00"},
  };
  for (const auto& row : rows) {
    EXPECT_FLOAT_EQ(DataBaseScript::View_Persent_Exp(row.fraction), row.shown) << row.fraction;
    EXPECT_EQ(DataBaseScript::View_Persent_Exp_String(row.fraction), row.text) << row.fraction;
  }
}

TEST(NumberText, TwoDecimals) {
  EXPECT_EQ(rules::format_two_decimals(0.005), "0.01");
  EXPECT_EQ(rules::format_two_decimals(-1234.5), "-1,234.50");
  EXPECT_EQ(rules::format_two_decimals(1000000), "1,000,000.00");
}

// The number is a star count in one test and a material index in the other.
struct ColorRow {
  int number;
  engine::Color color;
};

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kCyan{0, 1, 1, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kMagenta{1, 0, 1, 1};
constexpr engine::Color kYellow{1, 0.92f, 0.016f, 1};

// Stars 2 to 5 have their own colours; other values, negative ones included, fall back to white.
TEST(NumberText, StarColours) {
  const ColorRow rows[] = {{0, kWhite}, {1, kWhite}, {2, kGreen}, {3, kCyan},
                           {4, kRed},   {5, kMagenta}, {6, kWhite}, {-1, kWhite}};
  for (const auto& row : rows) EXPECT_EQ(DataBaseScript::Get_Color_Star(row.number), row.color) << row.number;
}

// Up to 24 the colour changes by blocks: 1 to 4, then fives. From 25 to 34 it changes with each
// index, running twice through the same five colours. 35 to 39 are yellow, and 40 is white again.
TEST(NumberText, MaterialColours) {
  const ColorRow rows[] = {
      {1, kWhite},   {4, kWhite},    {5, kGreen},    {9, kGreen},    {10, kCyan},    {14, kCyan},
      {15, kRed},    {19, kRed},     {20, kMagenta}, {24, kMagenta}, {25, kWhite},   {26, kGreen},
      {27, kCyan},   {28, kRed},     {29, kMagenta}, {30, kWhite},   {31, kGreen},   {32, kCyan},
      {33, kRed},    {34, kMagenta}, {35, kYellow},  {39, kYellow},  {40, kWhite},
  };
  for (const auto& row : rows) EXPECT_EQ(DataBaseScript::Get_Color_Material(row.number), row.color) << row.number;
}

}  // namespace
