// The whole load of a stored record: store entry -> Base64 -> Triple DES -> JSON ->
// record -> fixed lengths, under the shipped pass phrase. The first byte says what
// the rest is, so that most inputs get past the outer layers:
//   0  the stored text itself
//   1  the record's JSON, sealed as a save seals it
//   2  the cipher text, put in Base64
//   3  anything, stored as a number instead of a text
// Bytes of the JSON that are not UTF-8 are reported as damage. A record that loads
// saves, and loads back to itself undamaged, also as a cloud backup text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/platform/crypto.hpp"
#include "engine/platform/memory_pref_store.hpp"
#include "save/game_data.hpp"
#include "save/prefs_pro2.hpp"
#include "save/save_config.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

using save::GameData;
using save::ReadFailure;

constexpr std::string_view kName = "gameData";

const std::string& pass_phrase() {
  static const std::string phrase = save::load_save_config(fuzz::kGameData).pass_phrase;
  return phrase;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  pass_phrase();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest = fuzz::text_of(data + 1, size - 1);
  engine::MemoryPrefStore store;
  save::PrefsPro2 prefs(store);
  prefs.Init(pass_phrase());
  const std::string key = save::PrefsPro2::store_key(kName);
  switch (data[0] % 4) {
    case 0:
      store.set_string(key, rest);
      break;
    case 1:
      store.set_string(key, prefs.encrypt_json(rest));
      break;
    case 2:
      store.set_string(key, engine::base64_encode(rest));
      break;
    default:
      store.set_int(key, static_cast<std::int32_t>(size));
      break;
  }

  ReadFailure failure = ReadFailure::Missing;
  save::ReadDamage damage;
  std::optional<GameData> loaded = prefs.GetClass<GameData>(kName, &failure, &damage);
  if (loaded && data[0] % 4 == 1) {
    fuzz::check(damage.invalid_utf8 == (engine::decode_utf8_lossy(rest) != rest),
                "bytes that are not UTF-8 are not reported, or reported where there are none");
  }
  if (!loaded) {
    fuzz::check(failure != ReadFailure::Missing, "a stored entry reads as missing");
    fuzz::check(store.has_key(key), "a failed load changed the store");
    return 0;
  }
  loaded->fit_lengths();
  fuzz::check(loaded->fit_lengths().empty(), "fit_lengths leaves arrays of the wrong length");
  const std::string text = save::write_json_text(*loaded);

  prefs.SetClass(kName, *loaded);
  save::ReadDamage saved_damage;
  const std::optional<GameData> again = prefs.GetClass<GameData>(kName, nullptr, &saved_damage);
  fuzz::check(again && save::write_json_text(*again) == text,
              "a saved record does not load back to itself");
  fuzz::check(!saved_damage.any(), "a saved record loads back as damaged");
  const std::optional<GameData> backup =
      prefs.GetClass_String<GameData>(kName, prefs.GetStringData(kName, *loaded));
  fuzz::check(backup && save::write_json_text(*backup) == text,
              "a backup text does not load back to the record");
  return 0;
}
