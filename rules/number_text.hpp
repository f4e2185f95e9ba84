#pragma once
// Number and time texts shown all over the game. The group separator is pinned to
// "," whatever the device's locale, so every language and every test agrees.

#include <string>

namespace rules {

// "0" for 0; otherwise the amount rounded half away from zero to a whole number,
// thousands grouped with "," (1234567.4 gives "1,234,567"; -1500 gives "-1,500").
std::string Get_String_Number_Gold(double gold_numb);

}  // namespace rules
