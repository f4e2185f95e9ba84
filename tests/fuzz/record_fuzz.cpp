// The record's own JSON reader against the generic one (nlohmann's parser and the
// field list): they accept and refuse the same texts, for the same reason, and read
// the same record. A record read also writes back to text that reads to itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/json.hpp"
#include "save/game_data.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

using save::GameData;
using save::ReadFailure;

std::optional<ReadFailure> generic_read(std::string_view json, GameData& into) {
  const engine::JsonParseResult parsed = engine::parse_json_or_error(json);
  if (!parsed.ok()) return ReadFailure::NotJson;
  try {
    parsed.value->get_to(into);
  } catch (const engine::JsonError&) {
    return ReadFailure::NotRecord;
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json = fuzz::text_of(data, size);
  GameData own;
  GameData generic;
  const std::optional<ReadFailure> own_failure = save::read_json_text(json, own);
  const std::optional<ReadFailure> generic_failure = generic_read(json, generic);
  if (own_failure != generic_failure) {
    const std::string both = std::string("the two readers disagree: the record's reader says ") +
                             (own_failure ? save::read_failure_text(*own_failure) : "read") +
                             ", the generic one " +
                             (generic_failure ? save::read_failure_text(*generic_failure) : "read");
    fuzz::broken(both.c_str());
  }
  if (own_failure) return 0;
  const std::string text = save::write_json_text(own);
  fuzz::check(text == save::write_json_text(generic), "the two readers read different records");
  fuzz::check(text == engine::dump_json(engine::OrderedJson(own), -1),
              "the record's writer and the generic one differ");
  GameData again;
  fuzz::check(!save::read_json_text(text, again) && save::write_json_text(again) == text,
              "a written record does not read back to itself");
  return 0;
}
