/*
 * Turns JSON text into the encrypted stored text and back, and files it in the preference store
 * under a hashed name. Writing goes through seal and then store_text; reading goes through
 * stored_text and then decrypt_json, and each reading step reports its own kind of failure.
 * Sealing and decrypting share one Sealer, created by Init, whose buffers are overwritten by later
 * calls.
 */
#include "save/prefs_pro2.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace save {

const char* read_failure_text(ReadFailure failure) {
  switch (failure) {
    case ReadFailure::Missing:
      return "missing";
    case ReadFailure::NotText:
      return "not a text";
    case ReadFailure::NotBase64:
      return "not Base64";
    case ReadFailure::NotDecrypted:
      return "does not decrypt";
    case ReadFailure::NotJson:
      return "not JSON";
    case ReadFailure::NotRecord:
      return "not a record of that type";
  }
  // Reached only by a value outside the listed cases.
  return "?";
}

// Two unknown members and one repeated give "2 unknown members, 1 repeated member"; no damage
// gives an empty text.
std::string read_damage_text(const ReadDamage& damage) {
  std::string text;
  const auto add = [&](std::string part) {
    if (!text.empty()) text += ", ";
    text += part;
  };
  const auto counted = [](int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? " member" : " members");
  };
  if (damage.unknown_members > 0) add(counted(damage.unknown_members, "unknown"));
  if (damage.repeated_members > 0) add(counted(damage.repeated_members, "repeated"));
  if (damage.invalid_utf8) add("bytes that are not UTF-8");
  return text;
}

struct PrefsPro2::Sealer {
  explicit Sealer(const engine::TdesKey& key) : cipher(key) {}

  engine::TdesEcbCipher cipher;
  engine::Bytes bytes;  // the ciphertext of the last text sealed or opened
  engine::Bytes plain;  // the plaintext of the last text opened
  std::string text;     // the last stored text sealed
};

void PrefsPro2::Init(std::string_view pass_phrase) {
  secret = engine::md5(pass_phrase);
  // Built after `secret` because the cipher takes its key here. Copies of this object made earlier
  // keep the Sealer they already had.
  m_sealer = std::make_shared<Sealer>(secret);
  m_initialised = true;
}

// Guards seal and decrypt_json, which dereference m_sealer; it is null until Init.
void PrefsPro2::require_init() const {
  if (!m_initialised) throw std::logic_error("PrefsPro2 used before Init");
}

std::string PrefsPro2::store_key(std::string_view name) {
  const engine::Md5Digest digest = engine::md5(name);
  return engine::decode_utf8_lossy(digest);
}

bool PrefsPro2::HasKey(std::string_view name) const {
  return m_store->has_key(store_key(name));
}

void PrefsPro2::DeleteKey(std::string_view name) {
  m_store->delete_key(store_key(name));
}

void PrefsPro2::DeleteAll() {
  m_store->delete_all();
}

std::string_view PrefsPro2::seal(std::string_view json) const {
  require_init();
  Sealer& s = *m_sealer;
  s.cipher.encrypt(json, s.bytes);
  engine::base64_encode_into(s.bytes, s.text);
  // A view into the shared buffer, not a copy: the next seal changes what it shows.
  return s.text;
}

std::string PrefsPro2::encrypt_json(std::string_view json) const {
  // The copy lets the caller keep the text across later seals.
  return std::string(seal(json));
}

std::optional<std::string> PrefsPro2::decrypt_json(std::string_view text, ReadFailure* failure,
                                                   ReadDamage* damage) const {
  require_init();
  Sealer& s = *m_sealer;
  if (!engine::base64_decode_into(text, s.bytes)) {
    if (failure) *failure = ReadFailure::NotBase64;
    return std::nullopt;
  }
  if (!s.cipher.decrypt(s.bytes, s.plain)) {
    if (failure) *failure = ReadFailure::NotDecrypted;
    return std::nullopt;
  }
  std::string json = engine::decode_utf8_lossy(s.plain);
  // Well-formed UTF-8 comes through unchanged; anything else was mended.
  if (damage) {
    // The size test comes first so that std::equal cannot run past `plain`. Sizes alone are not
    // enough: a three-byte invalid sequence replaced by one U+FFFD, also three bytes, keeps the
    // length. The cast matters where char is signed, since byte 0xE2 would otherwise compare as
    // -30 against 226.
    damage->invalid_utf8 =
        json.size() != s.plain.size() ||
        !std::equal(json.begin(), json.end(), s.plain.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
  }
  return json;
}

std::optional<std::string> PrefsPro2::stored_text(std::string_view name,
                                                  ReadFailure* failure) const {
  const std::string key = store_key(name);
  const std::optional<engine::PrefKind> kind = m_store->kind_of(key);
  // An empty `kind` also differs from String and lands here; has_key then separates an entry of
  // unknown kind (NotText) from no entry at all (Missing).
  if (kind != engine::PrefKind::String) {
    if (failure) {
      *failure = kind || m_store->has_key(key) ? ReadFailure::NotText : ReadFailure::Missing;
    }
    return std::nullopt;
  }
  return m_store->get_string(key);
}

void PrefsPro2::store_text(std::string_view name, std::string_view text) {
  const std::string key = store_key(name);
  // From SetClass, `text` points into the Sealer's buffer, so nothing may seal another text before
  // set_string has run.
  m_store->transaction([&] { m_store->set_string(key, text); });
}

}  // namespace save
