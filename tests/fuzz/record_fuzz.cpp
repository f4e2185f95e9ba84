// The record's own JSON reader against the generic one (nlohmann's parser and the
// field list): they accept and refuse the same texts, for the same reason, and read
// the same record; the members the own reader reports as unknown or repeated are
// those a count of the text's top-level names finds. A record read also writes back
// to text that reads to itself.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/platform/json.hpp"
#include "save/game_data.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

using save::GameData;
using save::ReadFailure;

// Parsing and conversion fail separately, so each maps to its own reason: text that does not parse
// gives NotJson, and a parsed value that will not convert gives NotRecord. No value means success.
// After NotRecord `into` may be partly filled, so it may be read only once the result has been
// looked at.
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

// Counts the names of the top-level object's members as nlohmann's reader meets them.
class TopLevelNames final : public nlohmann::json_sax<engine::OrderedJson> {
 public:
  // Keyed by name with the number of times it was met. A parsed OrderedJson could not supply this,
  // since it keeps one member per name.
  std::map<std::string, int> count;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  // The callbacks return true to let the parser go on; the comma changes the depth first. Arrays
  // count as levels too, so in [{"a":1}] the name "a" is met at depth 2 and is not taken for a
  // top-level one.
  bool start_object(std::size_t) override { return ++m_depth, true; }
  bool end_object() override { return --m_depth, true; }
  bool start_array(std::size_t) override { return ++m_depth, true; }
  bool end_array() override { return --m_depth, true; }
  bool key(string_t& name) override {
    // In {"a":{"b":1},"a":2} both "a" are met at depth 1 and "b" at depth 2, which leaves a count
    // of 2 for "a" and no entry for "b".
    if (m_depth == 1) ++count[name];
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  int m_depth = 0;
};

const std::set<std::string>& record_names() {
  static const std::set<std::string> names = [] {
    std::set<std::string> all;
    // The known names come from writing out a default record, so a new field in the field list is
    // known here without a second list. The round brackets matter: braces could make nlohmann
    // build an array holding the record.
    const engine::OrderedJson record(GameData{});
    for (const auto& member : record.items()) all.insert(member.key());
    return all;
  }();
  return names;
}

void check_damage(std::string_view json, const save::ReadDamage& damage) {
  TopLevelNames names;
  engine::OrderedJson::sax_parse(json.begin(), json.end(), &names);
  int unknown = 0;
  int repeated = 0;
  for (const auto& [name, count] : names.count) {
    if (record_names().count(name)) {
      // The first use of a known name is no damage, but every use of an unknown one is: three
      // times each gives 2 repeated and 3 unknown.
      repeated += count - 1;
    } else {
      unknown += count;
    }
  }
  fuzz::check(damage.unknown_members == unknown, "the unknown members are miscounted");
  fuzz::check(damage.repeated_members == repeated, "the repeated members are miscounted");
  // Only texts that nlohmann's parser accepted get here, and it refuses strings that are not
  // UTF-8.
  fuzz::check(!damage.invalid_utf8, "a JSON text was taken for invalid UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  record_names();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json = fuzz::text_of(data, size);
  GameData own;
  GameData generic;
  save::ReadDamage damage;
  const std::optional<ReadFailure> own_failure = save::read_json_text(json, own, &damage);
  const std::optional<ReadFailure> generic_failure = generic_read(json, generic);
  // Two empty optionals are equal, so this one comparison covers both whether the text was
  // accepted and why it was not.
  if (own_failure != generic_failure) {
    const std::string both = std::string("the two readers disagree: the record's reader says ") +
                             (own_failure ? save::read_failure_text(*own_failure) : "read") +
                             ", the generic one " +
                             (generic_failure ? save::read_failure_text(*generic_failure) : "read");
    fuzz::broken(both.c_str());
  }
  if (own_failure) return 0;
  check_damage(json, damage);
  const std::string text = save::write_json_text(own);
  fuzz::check(text == save::write_json_text(generic), "the two readers read different records");
  fuzz::check(text == engine::dump_json(engine::OrderedJson(own), -1),
              "the record's writer and the generic one differ");
  GameData again;
  // read_json_text returns a reason when it fails, so `!` means it succeeded; `&&` makes sure
  // `again` is filled before it is written.
  fuzz::check(!save::read_json_text(text, again) && save::write_json_text(again) == text,
              "a written record does not read back to itself");
  return 0;
}
