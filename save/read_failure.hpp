#pragma once
// Why a stored entry or a text did not give an object, and what was wrong with one
// that did.

#include <string>

namespace save {

enum class ReadFailure { Missing, NotText, NotBase64, NotDecrypted, NotJson, NotRecord };

// "missing", "not a text", "not Base64", "does not decrypt", "not JSON",
// "not a record of that type".
const char* read_failure_text(ReadFailure failure);

// The parts of a text that read which the object read from it does not hold: a
// save of that object would drop them, so the text is worth keeping first.
struct ReadDamage {
  bool invalid_utf8 = false;  // bytes that are not UTF-8, read as U+FFFD
  int unknown_members = 0;    // members the type does not have, skipped
  int repeated_members = 0;   // members met again (the last one counts)

  bool any() const { return invalid_utf8 || unknown_members > 0 || repeated_members > 0; }
};

// "3 unknown members, 1 repeated member, bytes that are not UTF-8"; names no member.
std::string read_damage_text(const ReadDamage& damage);

}  // namespace save
