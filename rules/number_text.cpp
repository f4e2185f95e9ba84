#include "rules/number_text.hpp"

#include <cmath>
#include <cstdint>

namespace rules {
namespace {

// Bound for amounts shown as whole numbers: past it a double no longer holds every
// whole number anyway.
constexpr double kShownLimit = 9.2e18;

std::int64_t rounded_whole(double value) {
  const double rounded = std::round(value);  // half away from zero
  return static_cast<std::int64_t>(rounded > kShownLimit ? kShownLimit
                                                         : (rounded < -kShownLimit ? -kShownLimit : rounded));
}

// The digits of `magnitude` with "," between groups of three.
void append_grouped(std::string& out, std::uint64_t magnitude) {
  const std::string digits = std::to_string(magnitude);
  const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, lead);
  for (std::size_t i = lead; i < digits.size(); i += 3) {
    out.push_back(',');
    out.append(digits, i, 3);
  }
}

std::uint64_t magnitude_of(std::int64_t v) {
  return v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
}

void append_two_digits(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

std::string Get_String_Number_Gold(double gold_numb) {
  if (!std::isfinite(gold_numb)) return "0";
  const std::int64_t v = rounded_whole(gold_numb);
  if (v == 0) return "0";
  std::string out;
  out.reserve(28);
  if (v < 0) out.push_back('-');
  append_grouped(out, magnitude_of(v));
  return out;
}

std::string format_two_decimals(double value) {
  if (!std::isfinite(value)) return "0.00";
  // Hundredths as a whole number; amounts this text is used for stay far below the
  // bound.
  const std::int64_t hundredths = rounded_whole(value * 100.0);
  const std::uint64_t magnitude = magnitude_of(hundredths);
  std::string out;
  out.reserve(32);
  if (hundredths < 0) out.push_back('-');
  append_grouped(out, magnitude / 100);
  out.push_back('.');
  append_two_digits(out, static_cast<int>(magnitude % 100));
  return out;
}

std::string SecondToTime(int getsec) {
  if (getsec <= 0) return "0:00";
  std::string out;
  out.reserve(5);
  append_two_digits(out, getsec / 60 % 60);
  out.push_back(':');
  append_two_digits(out, getsec % 60);
  return out;
}

std::string SecondToTime_3(int getsec) {
  if (getsec <= 0) return "0:00";
  const int hours = getsec / 3600;
  std::string out;
  out.reserve(12);
  if (hours < 10) {
    append_two_digits(out, hours);
  } else {
    out += std::to_string(hours);
  }
  out.push_back(':');
  append_two_digits(out, getsec / 60 % 60);
  out.push_back(':');
  append_two_digits(out, getsec % 60);
  return out;
}

}  // namespace rules
