#include "rules/number_text.hpp"

#include <cmath>
#include <cstdint>

namespace rules {

std::string Get_String_Number_Gold(double gold_numb) {
  if (!std::isfinite(gold_numb)) return "0";
  const double rounded = std::round(gold_numb);  // half away from zero
  // Amounts past what a 64-bit whole number holds are shown at that bound.
  const double limit = 9.2e18;
  const std::int64_t v = static_cast<std::int64_t>(rounded > limit ? limit : (rounded < -limit ? -limit : rounded));
  if (v == 0) return "0";
  const bool negative = v < 0;
  std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out.push_back('-');
  const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, lead);
  for (std::size_t i = lead; i < digits.size(); i += 3) {
    out.push_back(',');
    out.append(digits, i, 3);
  }
  return out;
}

}  // namespace rules
