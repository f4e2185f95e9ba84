#pragma once
// PrefsPro2: whole objects as encrypted entries of the preference store. The player
// record is its one stored object ("gameData"); the cloud backup uses the same text.
//
// Stored form of an object v under a name n (it must never change: every stored
// record and every backup is in this form):
//   key    MD5 of n's UTF-8 bytes, those 16 bytes decoded as UTF-8 with U+FFFD for
//          every invalid sequence (engine::decode_utf8_lossy). The key is binary text:
//          for "gameData" it holds U+0013 and U+0000, so n itself is never a key.
//   value  v as compact JSON (members in declaration order), UTF-8, encrypted with
//          two-key Triple DES in ECB mode with PKCS #7 padding under `secret`, then
//          standard Base64 with padding. ECB and a fixed key: one object always gives
//          one text.
//   secret MD5 of the pass phrase's UTF-8 bytes, set by Init.
//
// Reading a stored entry by hand (prefs.sqlite3 is the store file in the data folder,
// the pass phrase is "pass_phrase" in data/config/save.json; the key below is the
// store key of "gameData" as UTF-8 bytes):
//   K=$(printf %s "$PASS_PHRASE" | md5sum | cut -c1-32)
//   sqlite3 prefs.sqlite3 "SELECT CAST(t AS TEXT) FROM prefs
//     WHERE key = X'3e40efbfbd4f654b5defbfbd13544900efbfbd53efbfbdefbfbd'" |
//     base64 -d | openssl enc -d -des-ede -K "$K" -nosalt
// prints the record's JSON (-des-ede is OpenSSL's name for two-key Triple DES in ECB).
//
// Writes go through the store's transaction, so an entry is replaced whole or not at
// all. Nothing here logs keys, values, the pass phrase or the secret.
//
// Speed: a save point of a late-game record (about 19 KB of JSON) used to be mostly
// Triple DES, so the cipher is engine::TdesEcbCipher, which runs only the blocks it
// has not met before (a record repeats a few hundred blocks, and a save nearly all
// of the last one's) and shares a large set of new ones among a few threads; the
// JSON goes straight from and into the record (record_json.cpp), and the buffers
// are kept from one save to the next.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/crypto.hpp"
#include "engine/platform/json.hpp"
#include "engine/platform/pref_store.hpp"
#include "save/read_failure.hpp"

namespace save {

// An object's JSON text, and an object from JSON text. A type may give faster forms
// of its own, found by argument-dependent lookup, which must write and read exactly
// what the generic forms do:
//   std::string write_json_text(const T&);
//   std::optional<ReadFailure> read_json_text(std::string_view, T&, ReadDamage*);
//                                                                    // nothing: read
template <class T>
std::string json_text_of(const T& value) {
  if constexpr (requires { write_json_text(value); }) {
    return write_json_text(value);
  } else {
    return engine::dump_json(engine::OrderedJson(value), -1);
  }
}

// Reads into `value` (members the text lacks keep what `value` holds); NotJson or
// NotRecord when it does not read. `damage`, when given, counts the members the
// type lacks (the generic form cannot see repeated members; the record's own
// reader counts them too).
template <class T>
std::optional<ReadFailure> read_json_text_into(std::string_view json, T& value,
                                               ReadDamage* damage = nullptr) {
  if constexpr (requires { read_json_text(json, value, damage); }) {
    return read_json_text(json, value, damage);
  } else {
    engine::JsonParseResult parsed = engine::parse_json_or_error(json);
    if (!parsed.ok()) return ReadFailure::NotJson;
    try {
      parsed.value->get_to(value);
      if (damage && parsed.value->is_object()) {
        const engine::OrderedJson known(value);
        for (const auto& member : parsed.value->items()) {
          if (!known.contains(member.key())) ++damage->unknown_members;
        }
      }
      return std::nullopt;
    } catch (const engine::JsonError&) {
    } catch (const nlohmann::json::exception&) {
    }
    return ReadFailure::NotRecord;
  }
}

class PrefsPro2 final {
 public:
  explicit PrefsPro2(engine::PrefStore& store) : m_store(&store) {}

  // Sets `secret` to the MD5 of the pass phrase. Every other call needs it first
  // (std::logic_error otherwise), since a missing key would garble what is written.
  void Init(std::string_view pass_phrase);
  bool initialised() const { return m_initialised; }

  // Writes the object as an encrypted entry under the hashed name. Throws
  // engine::JsonError when the object has no JSON form (a NaN member) and
  // engine::StoreError when the store fails; the old entry is then untouched.
  template <class T>
  void SetClass(std::string_view name, const T& value) {
    store_text(name, seal(json_text_of(value)));
  }

  // Reads the entry under the hashed name into a new T; members missing from the
  // stored JSON keep T's defaults. Nothing when the entry is missing or does not
  // decode, decrypt or parse as a T; `failure` then says which. When it reads,
  // `damage` says what of the text the object does not hold.
  template <class T>
  std::optional<T> GetClass(std::string_view name, ReadFailure* failure = nullptr,
                            ReadDamage* damage = nullptr) const {
    const std::optional<std::string> text = stored_text(name, failure);
    if (!text) return std::nullopt;
    return GetClass_String<T>(name, *text, failure, damage);
  }

  bool HasKey(std::string_view name) const;
  void DeleteKey(std::string_view name);
  // Clears the whole store, plain keys and encrypted entries alike.
  void DeleteAll();

  // The stored text SetClass would write for the object, without storing it (the
  // cloud backup's payload).
  template <class T>
  std::string GetStringData(std::string_view /*name*/, const T& value) const {
    return encrypt_json(json_text_of(value));
  }

  // Reads a stored text (a cloud backup) into a new T, as GetClass does; the name
  // is not used.
  template <class T>
  std::optional<T> GetClass_String(std::string_view /*name*/, std::string_view text,
                                   ReadFailure* failure = nullptr,
                                   ReadDamage* damage = nullptr) const {
    ReadDamage found;
    const std::optional<std::string> json = decrypt_json(text, failure, &found);
    if (!json) return std::nullopt;
    T value{};
    if (const std::optional<ReadFailure> problem = read_json_text_into(*json, value, &found)) {
      if (failure) *failure = *problem;
      return std::nullopt;
    }
    if (damage) *damage = found;
    return value;
  }

  // The store key of a name.
  static std::string store_key(std::string_view name);

  // The pieces of the stored form, for callers that handle entries as texts.
  // JSON text -> stored text.
  std::string encrypt_json(std::string_view json) const;
  // Stored text -> JSON text; nothing (and the failure) when it is not Base64 or does
  // not decrypt. The JSON text is not checked; bytes that are not UTF-8 come out as
  // U+FFFD, and `damage` says whether there were any.
  std::optional<std::string> decrypt_json(std::string_view text, ReadFailure* failure = nullptr,
                                          ReadDamage* damage = nullptr) const;
  // The raw stored text under the hashed name; nothing when the entry is missing or
  // holds another kind than a text (NotText, also for a kind this build does not
  // know).
  std::optional<std::string> stored_text(std::string_view name,
                                         ReadFailure* failure = nullptr) const;
  // Writes a stored text under the hashed name in one transaction.
  void store_text(std::string_view name, std::string_view text);

 private:
  // The cipher under `secret` and the buffers a save point reuses. Copies of a
  // PrefsPro2 share them, which is safe because, like the store, it is used from
  // the main thread only.
  struct Sealer;

  void require_init() const;
  // The stored text of a JSON text, in the shared buffer: valid until the next call.
  std::string_view seal(std::string_view json) const;

  engine::PrefStore* m_store;
  engine::TdesKey secret{};
  bool m_initialised = false;
  std::shared_ptr<Sealer> m_sealer;
};

}  // namespace save
