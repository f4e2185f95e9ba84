#pragma once
// Why a stored entry or a text did not give an object.

namespace save {

enum class ReadFailure { Missing, NotText, NotBase64, NotDecrypted, NotJson, NotRecord };

// "missing", "not a text", "not Base64", "does not decrypt", "not JSON",
// "not a record of that type".
const char* read_failure_text(ReadFailure failure);

}  // namespace save
