#pragma once
// Number and time texts shown all over the game. The group separator is pinned to
// "," whatever the device's locale, so every language and every test agrees.

#include <string>

namespace rules {

// "0" for 0; otherwise the amount rounded half away from zero to a whole number,
// thousands grouped with "," (1234567.4 gives "1,234,567"; -1500 gives "-1,500").
// An amount that rounds to 0, or is not a finite number, also shows "0".
std::string Get_String_Number_Gold(double gold_numb);

// Two decimals, rounded half away from zero, thousands grouped with ","
// (1234.5 gives "1,234.50").
std::string format_two_decimals(double value);

// "0:00" for 0 seconds or less; otherwise minutes and seconds within the hour, two
// digits each (3725 gives "02:05").
std::string SecondToTime(int getsec);

// "0:00" for 0 seconds or less; otherwise hours, minutes and seconds, the hours at
// least two digits (3725 gives "01:02:05", 360000 gives "100:00:00").
std::string SecondToTime_3(int getsec);

}  // namespace rules
