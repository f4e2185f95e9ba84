// The encrypted entry format: store key, JSON, cipher and Base64, checked against
// OpenSSL directly and against texts made with the command-line tools.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/crypto.hpp"
#include "engine/platform/memory_pref_store.hpp"
#include "engine/platform/sqlite_pref_store.hpp"
#include "engine/platform/temp_folder.hpp"
#include "save/game_data.hpp"
#include "save/pref_keys.hpp"
#include "save/prefs_pro2.hpp"
#include "save_test_support.hpp"

namespace {

using save::GameData;
using save::PrefsPro2;
using save::ReadFailure;

// The store key of "gameData": MD5 3e40c24f654b5db313544900af53b5f7 with c2, b3, af,
// b5 and f7 each replaced by U+FFFD (ef bf bd).
const std::string kGameDataKey(
    "\x3e\x40\xef\xbf\xbd\x4f\x65\x4b\x5d\xef\xbf\xbd\x13\x54\x49\x00\xef\xbf\xbd\x53\xef\xbf\xbd"
    "\xef\xbf\xbd",
    26);

// The default record under "TESTPHRASE", made with
//   openssl enc -des-ede -K dd785f052f18d61cf8bb49db18c39926 -nosalt | base64 -w0
// from the JSON the field table below gives.
constexpr const char* kDefaultStoredMd5 = "83f5dac0ef34f54b942cc61c9c3da24e";
// Base64 turns 3 bytes into 4 characters, so 24888 characters are 6222 groups. The cipher text is
// 18664 bytes, 2333 blocks of 8, and its last group carries one byte and two '='. The JSON is
// therefore 18656 to 18663 bytes long before its padding.
constexpr std::size_t kDefaultStoredLength = 24888;

// The record's members as the stored form lists them: name, kind (s text, i int,
// d double, f float, I int array, B bool array, F float array), array length.
struct Field {
  const char* name;
  char kind;
  // Read only for the three array kinds; the rows for single values carry 0.
  int length;
};
// The order counts: the default JSON is built by walking this table, and the populated record's
// names are compared with it position by position. A new member needs a row at its stored place,
// and the known digest and length above change with it.
const Field kFields[] = {
    {"UserName", 's', 0},
    {"playerName", 's', 0},
    {"playerLevel", 'i', 0},
    {"playerExp", 'i', 0},
    {"Infor_PlayTime", 'd', 0},
    {"Infor_KillMonster", 'i', 0},
    {"Infor_ClearNumber", 'i', 0},
    {"Infor_ViewVideo", 'i', 0},
    {"Infor_Return", 'i', 0},
    {"material_etc", 'I', 100},
    {"gold", 'd', 0},
    {"redgem", 'i', 0},
    {"pupple", 'i', 0},
    {"gem", 'i', 0},
    {"Gift", 'I', 5},
    {"Selected_Car", 'i', 0},
    {"Car_Have", 'B', 50},
    {"Car_Lv", 'I', 50},
    {"sliver", 'i', 0},
    {"food", 'i', 0},
    {"alien", 'i', 0},
    {"bone", 'd', 0},
    {"cd", 'i', 0},
    {"Upgrade_Lv_Gold", 'I', 100},
    {"Upgrade_Lv_Redgem", 'I', 100},
    {"Upgrade_Lv_Gem", 'I', 100},
    {"Upgrade_Lv_PuppleCoin", 'I', 100},
    {"Skill_Unlock", 'B', 5},
    {"Skill_Lv", 'I', 5},
    {"Skill_Coldtime", 'I', 5},
    {"Inven_Equiped_Turret_Index", 'I', 25},
    {"Inven_Equiped_Turret_Lv", 'I', 25},
    {"Inven_Equiped_Turret_Plus", 'I', 25},
    {"Inven_Equiped_Turret_Sp", 'I', 25},
    {"Inven_Equiped_Turret_Locked", 'B', 25},
    {"Inven_Turret_Index", 'I', 200},
    {"Inven_Turret_Lv", 'I', 200},
    {"Inven_Turret_Plus", 'I', 200},
    {"Inven_Turret_Sp", 'I', 200},
    {"Inven_Turret_Locked", 'B', 200},
    {"Turret_Book", 'B', 300},
    {"Turret_Book_Reward", 'B', 300},
    {"Turret_Piece_Numb", 'I', 300},
    {"Artipact_Lv_1", 'I', 100},
    {"Artipact_Lv_2", 'I', 100},
    {"Artipact_Lv_3", 'I', 100},
    {"DefTicket", 'i', 0},
    {"DefTime", 'f', 0},
    {"RaidTicket", 'i', 0},
    {"RaidTime", 'f', 0},
    {"Now_Wave", 'i', 0},
    {"Maxstageclear", 'I', 10},
    {"LastTime_Buff", 'F', 20},
    {"LastTime_Etc", 'F', 10},
    {"lab_unlock", 'B', 100},
    {"lab_lv", 'I', 100},
    {"reserch_unlock", 'B', 100},
    {"reserch_lv", 'I', 100},
    {"building_unlock", 'B', 100},
    {"building_lv", 'I', 100},
    {"alienun_lock", 'B', 100},
    {"alien_lv", 'I', 100},
    {"item_unlock", 'B', 100},
    {"item_Lv", 'I', 100},
    {"weapon_unlock", 'B', 100},
    {"weapon_Lv", 'I', 100},
    {"INAPP", 'I', 20},
    {"GOALPACK_END", 'B', 20},
    {"ITEM_BUY", 'B', 50},
    {"QuestLv", 'I', 100},
    {"Quest_LV_Quest_End", 'B', 300},
    {"Tutorial_unLock", 'B', 100},
    {"Tutorial_Number", 'i', 0},
};

// Builds the expected text from the table alone, without the writer under test, so that a mistake
// in the writer cannot appear on both sides of the comparison. A row such as {"Gift", 'I', 5}
// gives "Gift":[0,0,0,0,0].
std::string default_record_json() {
  std::string out = "{";
  for (const Field& f : kFields) {
    // Only the opening brace is in the text before the first member, so a size above 1 means a
    // comma is due.
    if (out.size() > 1) out += ',';
    out += '"';
    out += f.name;
    out += "\":";
    switch (f.kind) {
      case 's':
        out += "\"\"";
        break;
      case 'i':
        out += "0";
        break;
      case 'd':
      case 'f':
        // A zero in a floating member is written with its fraction, which is why the table tells d
        // and f from i.
        out += "0.0";
        break;
      default: {
        const char* element = f.kind == 'I' ? "0" : f.kind == 'B' ? "false" : "0.0";
        out += '[';
        for (int i = 0; i < f.length; ++i) {
          if (i) out += ',';
          out += element;
        }
        out += ']';
      }
    }
  }
  return out + "}";
}

// Base64 and two-key Triple DES ECB straight from OpenSSL, independent of the
// engine's helpers.
std::string openssl_decrypt(const std::string& base64, const std::string& pass_phrase) {
  // Decoded bytes take three quarters of the text's length, so a buffer as long as the text is
  // large enough.
  std::vector<unsigned char> cipher(base64.size());
  int n = EVP_DecodeBlock(cipher.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                          static_cast<int>(base64.size()));
  // The marker texts in angle brackets cannot equal any JSON, so a failure here shows up as a
  // mismatch in the caller's comparison.
  if (n < 0) return "<not base64>";
  // EVP_DecodeBlock counts the bytes that '=' stands for. For the default record it returns 18666,
  // and taking off the two '=' leaves 18664, a whole number of 8-byte blocks, which the cipher
  // needs.
  n -= static_cast<int>(std::count(base64.end() - 2, base64.end(), '='));
  // The 16 bytes of the pass phrase's MD5 are the whole two-key Triple DES key; there is no salt,
  // and ECB takes no initialization vector.
  const engine::Md5Digest key = engine::md5(pass_phrase);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  // OpenSSL may write up to one block more than its input, hence the 8 spare bytes.
  std::vector<unsigned char> plain(static_cast<std::size_t>(n) + 8);
  int a = 0, b = 0;
  // The update call holds back the last block; the final call checks and strips its padding and
  // adds the 0 to 7 bytes left, so the plain text is a + b bytes long.
  if (EVP_DecryptInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr) != 1 ||
      EVP_DecryptUpdate(ctx.get(), plain.data(), &a, cipher.data(), n) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), plain.data() + a, &b) != 1) {
    return "<does not decrypt>";
  }
  return std::string(reinterpret_cast<const char*>(plain.data()), static_cast<std::size_t>(a + b));
}

// A record with something other than the default in every kind of member.
GameData populated_record() {
  GameData d;
  d.UserName = "Ünïcødé \"quoted\" \\ 名前";
  d.playerName = "40213Player";
  d.playerLevel = 57;
  d.playerExp = 1234;
  d.Infor_PlayTime = 86399;
  d.gold = 12345678.5;
  d.bone = 0.1;
  // The largest int, the last value before the out-of-range case tested further down.
  d.gem = 2147483647;
  d.redgem = -3;
  // 0.1f is not exactly 0.1, yet its stored text has to be the short "0.1" and not the digits of
  // the float widened to a double.
  d.DefTime = 0.1f;
  // 600 less one step of 1/64, which a float holds exactly, so the value can be compared with ==
  // after its trip through text.
  d.RaidTime = 599.984375f;
  for (std::size_t i = 0; i < d.Inven_Turret_Index.size(); ++i)
    d.Inven_Turret_Index[i] = static_cast<int>(i * 7 % 78);
  for (std::size_t i = 0; i < d.Turret_Book.size(); i += 3) d.Turret_Book[i] = true;
  // Thirds have no exact float, so these elements need their full digits to come back unchanged.
  for (std::size_t i = 0; i < d.LastTime_Buff.size(); ++i)
    d.LastTime_Buff[i] = 900.0f - static_cast<float>(i) / 3;
  d.Car_Have[1] = true;
  d.Tutorial_Number = 9;
  return d;
}

// Records are compared through this form, which covers every member the JSON lists in a single
// comparison.
engine::OrderedJson json_of(const GameData& d) {
  return engine::OrderedJson(d);
}

class PrefsPro2Test : public ::testing::Test {
 protected:
  // The pass phrase has to be set before the first write or read; without it both throw
  // std::logic_error, as the Init test below checks.
  PrefsPro2Test() { prefs.Init("TESTPHRASE"); }
  // Declared before prefs, which is built on it: members are constructed in this order and
  // destroyed in reverse.
  engine::MemoryPrefStore store;
  PrefsPro2 prefs{store};
};

TEST_F(PrefsPro2Test, TheEntryLivesUnderTheBinaryDigestKeyNeverUnderItsName) {
  // Eleven digest bytes stay as they are and five become three bytes each, 11 + 15 = 26. One of
  // those kept is a zero byte at position 15, so the key has to travel with its length and not as
  // a C string.
  EXPECT_EQ(PrefsPro2::store_key(save::keys::gameData), kGameDataKey);
  prefs.SetClass(save::keys::gameData, GameData{});
  EXPECT_EQ(store.keys(), std::vector<std::string>{kGameDataKey});
  EXPECT_TRUE(prefs.HasKey(save::keys::gameData));
  EXPECT_FALSE(store.has_key("gameData"));
  // A key cut at its U+0000 is another key.
  EXPECT_FALSE(store.has_key(kGameDataKey.substr(0, kGameDataKey.find('\0'))));

  // Deleting takes the plain name too, so it has to derive the same store key as the write did.
  prefs.DeleteKey(save::keys::gameData);
  EXPECT_FALSE(prefs.HasKey(save::keys::gameData));
}

TEST_F(PrefsPro2Test, TheDefaultRecordHasItsKnownStoredForm) {
  prefs.SetClass(save::keys::gameData, GameData{});
  const std::string stored = store.get_string(kGameDataKey);
  EXPECT_EQ(stored.size(), kDefaultStoredLength);
  // The digest pins every stored byte. The decrypted comparison after it adds a readable
  // difference when the digest no longer matches.
  EXPECT_EQ(engine::md5_hex(stored), kDefaultStoredMd5);
  EXPECT_EQ(openssl_decrypt(stored, "TESTPHRASE"), default_record_json());
}

TEST_F(PrefsPro2Test, APopulatedRecordDecryptsToItsFieldsInOrder) {
  const GameData d = populated_record();
  prefs.SetClass(save::keys::gameData, d);
  const std::string json = openssl_decrypt(store.get_string(kGameDataKey), "TESTPHRASE");
  const auto parsed = engine::parse_json_or_error(json);
  ASSERT_TRUE(parsed.ok()) << parsed.error.message;
  std::vector<std::string> names;
  for (const auto& [name, value] : parsed.value->items()) names.push_back(name);
  // This has to stop the test on a mismatch, because the loop below indexes kFields by the number
  // of names found.
  ASSERT_EQ(names.size(), std::size(kFields));
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], kFields[i].name) << i;
  EXPECT_NE(json.find("\"gold\":12345678.5,"), std::string::npos);
  EXPECT_NE(json.find("\"DefTime\":0.1,"), std::string::npos);
  EXPECT_NE(json.find("\"Car_Have\":[false,true,false"), std::string::npos);
  // Only the quotes and the backslash are escaped; the other characters stay as plain UTF-8.
  EXPECT_NE(json.find("\"UserName\":\"Ünïcødé \\\"quoted\\\" \\\\ 名前\""), std::string::npos);
}

TEST_F(PrefsPro2Test, OneRecordAlwaysGivesOneStoredText) {
  const GameData d = populated_record();
  prefs.SetClass(save::keys::gameData, d);
  const std::string first = store.get_string(kGameDataKey);
  prefs.SetClass(save::keys::gameData, d);
  EXPECT_EQ(store.get_string(kGameDataKey), first);
  // The text handed out for a record is the same one that SetClass puts in the store.
  EXPECT_EQ(prefs.GetStringData(save::keys::gameData, d), first);

  GameData other = d;
  // The last element of a long array: a single changed number late in the JSON must still reach
  // the stored text.
  other.Turret_Piece_Numb[299] = 1;
  EXPECT_NE(prefs.GetStringData(save::keys::gameData, other), first);
}

// Save points one after another, changing the record in place, moving its text,
// shortening and growing it: every stored text is the one OpenSSL alone reads back,
// however much of the last one the store's cipher reused.
TEST_F(PrefsPro2Test, ConsecutiveSavePointsEachStoreTheirOwnRecordWhole) {
  // One record runs through all the steps, so each change builds on the one before and their order
  // matters. Adding 1000 to gold turns 12345678.5 into 12346678.5, the same length, so the text
  // behind it stays in place. A longer playerName shifts all that follows it.
  GameData d = populated_record();
  const std::function<void(GameData&)> steps[] = {
      [](GameData&) {},                                             // the same again
      [](GameData& r) { r.gold += 1000; },                          // in place
      [](GameData& r) { r.Inven_Turret_Index[40] = 77; },           // in place, later
      [](GameData& r) { r.playerName += "2"; },                     // everything moves
      [](GameData& r) { r.playerName.pop_back(); },                 // and back
      [](GameData& r) { r.Turret_Piece_Numb.assign(300, 1299); },   // longer text
      [](GameData& r) { r.Quest_LV_Quest_End.assign(300, true); },  // longer still
      [](GameData& r) { r.UserName = "x"; },                        // shorter at the start
      [](GameData& r) { r = GameData{}; },                          // a fresh record
      [](GameData& r) { r.Tutorial_Number = 1; },                   // the very end
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    steps[i](d);
    prefs.SetClass(save::keys::gameData, d);
    const std::string stored = store.get_string(kGameDataKey);
    // The stored text is decrypted without the engine's cipher, so bytes wrongly kept from the
    // previous save point would show here. GetClass then checks the reading side on the same
    // entry.
    ASSERT_EQ(openssl_decrypt(stored, "TESTPHRASE"), save::write_json_text(d)) << "step " << i;
    const auto back = prefs.GetClass<GameData>(save::keys::gameData);
    ASSERT_TRUE(back) << "step " << i;
    EXPECT_EQ(json_of(*back), json_of(d)) << "step " << i;
  }
}

TEST_F(PrefsPro2Test, ARecordComesBackAsItWent) {
  const GameData d = populated_record();
  prefs.SetClass(save::keys::gameData, d);
  const auto back = prefs.GetClass<GameData>(save::keys::gameData);
  ASSERT_TRUE(back);
  EXPECT_EQ(json_of(*back), json_of(d));
  EXPECT_EQ(back->RaidTime, 599.984375f);

  // The same trip without going through a store entry: the record is handed over as encrypted
  // text.
  const auto restored = prefs.GetClass_String<GameData>("", prefs.GetStringData("", d));
  ASSERT_TRUE(restored);
  EXPECT_EQ(json_of(*restored), json_of(d));
}

TEST_F(PrefsPro2Test, MembersMissingFromTheTextKeepTheirDefaultsAndUnknownOnesAreIgnored) {
  // encrypt_json takes any text, which lets the tests make entries that the record's own writer
  // would not produce.
  const auto d = prefs.GetClass_String<GameData>(
      "", prefs.encrypt_json(R"({"gold":12.5,"Extra":[1,2],"Car_Have":[true]})"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->gold, 12.5);
  // A one-element array is kept as read. Bringing it back to 50 elements is the work of
  // fit_lengths, which the reader does not call.
  EXPECT_EQ(d->Car_Have, std::vector<bool>{true}) << "lengths are the holder's to mend";
  EXPECT_EQ(d->material_etc, std::vector<int>(100));
  EXPECT_EQ(d->playerName, "");
}

TEST_F(PrefsPro2Test, TextsThatAreNotARecordGiveNoObjectAndSayWhy) {
  // Shares the store but has its own pass phrase; only the text it makes is used.
  PrefsPro2 other_key(store);
  other_key.Init("OTHERWORDS");
  // The cases follow the reader's stages: Base64, cipher, JSON, record. An empty text is valid
  // Base64 but lacks the one block that padding always leaves, and 7 bytes are not a whole block.
  // A wrong key yields acceptable padding for about one text in 256, so a change to
  // populated_record could turn that case into NotJson.
  const struct {
    const char* what;
    std::string text;
    ReadFailure failure;
  } cases[] = {
      {"not Base64", "this is not base64!", ReadFailure::NotBase64},
      {"empty", "", ReadFailure::NotDecrypted},
      {"a whole block short", engine::base64_encode(std::string_view("1234567")),
       ReadFailure::NotDecrypted},
      {"another pass phrase", other_key.GetStringData("", populated_record()),
       ReadFailure::NotDecrypted},
      {"cut JSON", prefs.encrypt_json(R"({"gold":)"), ReadFailure::NotJson},
      {"an array", prefs.encrypt_json("[1,2,3]"), ReadFailure::NotRecord},
      {"a member of the wrong type", prefs.encrypt_json(R"({"gold":"lots"})"),
       ReadFailure::NotRecord},
      {"an int out of range", prefs.encrypt_json(R"({"gem":2147483648})"), ReadFailure::NotRecord},
      {"null text", prefs.encrypt_json(R"({"UserName":null})"), ReadFailure::NotRecord},
  };
  for (const auto& c : cases) {
    // No case expects Missing, so a reader that left the failure unset would be caught.
    ReadFailure failure = ReadFailure::Missing;
    EXPECT_FALSE(prefs.GetClass_String<GameData>("", c.text, &failure)) << c.what;
    EXPECT_EQ(failure, c.failure) << c.what;
  }

  ReadFailure failure = ReadFailure::NotJson;
  EXPECT_FALSE(prefs.GetClass<GameData>(save::keys::gameData, &failure));
  EXPECT_EQ(failure, ReadFailure::Missing);
  // The entry now exists but holds a number, which is told apart from an entry that is not there.
  store.set_int(kGameDataKey, 7);
  EXPECT_FALSE(prefs.GetClass<GameData>(save::keys::gameData, &failure));
  EXPECT_EQ(failure, ReadFailure::NotText);
}

// Damage that a load would pass over without a word (a member name no longer a
// member, bytes that are not UTF-8) is reported, so that the holder can keep the
// text before a save drops what it lost. Every one-character change inside a member
// name is seen; and a changed Base64 character, which garbles one 8-byte block of
// the JSON, either stops the read, is reported, or leaves every member in the text.
TEST_F(PrefsPro2Test, EveryOneCharacterDamageThatWouldLoseAMemberIsReported) {
  const std::string json = save::write_json_text(populated_record());
  std::size_t names = 0;
  for (const Field& f : kFields) {
    // The opening quote and the colon belong to the search, so "gem" is not found inside "redgem".
    const std::string quoted = std::string("\"") + f.name + "\":";
    const std::size_t at = json.find(quoted);
    ASSERT_NE(at, std::string::npos) << f.name;
    // Covers just the letters of the name. For "gem": the quoted text is 6 characters long, so i
    // runs from at + 1 to at + 3, leaving out both quotes and the colon.
    for (std::size_t i = at + 1; i < at + quoted.size() - 2; ++i) {
      // 'x' turns the name into another valid one, while \x80 is a lone continuation byte and so
      // not UTF-8.
      for (const char to : {'x', '\x80'}) {
        // A letter that is already 'x' would not be damaged.
        if (json[i] == to) continue;
        std::string damaged = json;
        damaged[i] = to;
        ReadFailure failure = ReadFailure::Missing;
        save::ReadDamage damage;
        const auto d = prefs.GetClass_String<GameData>("", prefs.encrypt_json(damaged), &failure,
                                                       &damage);
        // Either outcome will do: the read fails, or it succeeds and the damage is reported. A
        // record returned with an empty report would be a silent loss.
        ASSERT_TRUE(!d || damage.any()) << f.name << " at " << i - at << " to " << to;
        ++names;
      }
    }
  }
  // Each letter of a name gives up to two damages. The floor keeps the loops from passing after
  // testing next to nothing.
  EXPECT_GT(names, 1700u);

  const std::string stored = prefs.GetStringData("", populated_record());
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  int stopped = 0, reported = 0, whole = 0;
  // A step of 11 is 3 more than a multiple of 4, so the damage falls on each of the four places of
  // a Base64 group in turn. The last group is left out because its '=' is not in the alphabet.
  for (std::size_t i = 0; i + 4 < stored.size(); i += 11) {
    std::string damaged = stored;
    // Moving 17 places round the 64 characters always gives a different, valid one: 'A' becomes
    // 'R', and '/' wraps round to 'Q'.
    damaged[i] = alphabet[(alphabet.find(stored[i]) + 17) % 64];
    ReadFailure failure = ReadFailure::Missing;
    save::ReadDamage damage;
    const auto d = prefs.GetClass_String<GameData>("", damaged, &failure, &damage);
    if (!d) {
      ++stopped;
    } else if (damage.any()) {
      ++reported;
    } else {
      ++whole;
      // Nothing was reported, so the damaged text itself is decrypted and must still hold every
      // member's name.
      const auto text = prefs.decrypt_json(damaged);
      ASSERT_TRUE(text);
      for (const Field& f : kFields) {
        ASSERT_NE(text->find(std::string("\"") + f.name + "\":"), std::string::npos)
            << "a damaged name at " << i << " read silently: " << f.name;
      }
    }
  }
  // A garbled block that still read as JSON would only have changed values; the
  // eight random bytes nearly always break the JSON or its UTF-8 instead.
  EXPECT_GT(stopped + reported, 2000);
  // Record, key and damage are all fixed, so the three counts do not vary between runs; a change
  // to populated_record can move them.
  EXPECT_LE(whole, 10);
}

TEST_F(PrefsPro2Test, TheReportNamesWhatWasFoundAndNoValue) {
  save::ReadDamage damage;
  // One text carries three kinds of damage: a repeated member, an unknown one and a byte that is
  // not UTF-8. None of them stops the read.
  const auto d = prefs.GetClass_String<GameData>(
      "", prefs.encrypt_json("{\"gold\":1,\"gold\":2,\"Secret\":\"x\",\"playerName\":\"a\xff\"}"),
      nullptr, &damage);
  ASSERT_TRUE(d);
  // The last of two equal names counts.
  EXPECT_EQ(d->gold, 2);
  // The bad byte is replaced by U+FFFD, three bytes in UTF-8, so saving this record again would
  // not bring back the original text.
  EXPECT_EQ(d->playerName, "a\xEF\xBF\xBD");
  // The text gives kinds and counts only; neither the name Secret nor any value appears in it.
  EXPECT_EQ(save::read_damage_text(damage),
            "1 unknown member, 1 repeated member, bytes that are not UTF-8");
  save::ReadDamage none;
  ASSERT_TRUE(prefs.GetClass_String<GameData>("", prefs.GetStringData("", populated_record()),
                                              nullptr, &none));
  EXPECT_FALSE(none.any()) << "a record as written reads whole";
}

TEST(PrefsPro2Init, NothingIsWrittenOrReadBeforeTheKeyIsSet) {
  engine::MemoryPrefStore store;
  PrefsPro2 prefs(store);
  EXPECT_THROW(prefs.SetClass(save::keys::gameData, GameData{}), std::logic_error);
  // "AAAA" is valid Base64, so the exception comes from the missing key and not from a bad text.
  EXPECT_THROW(prefs.GetClass_String<GameData>("", "AAAA"), std::logic_error);
  EXPECT_TRUE(store.keys().empty());
}

TEST(PrefsPro2Sqlite, AWriterKilledAtAnyInstantLeavesTheOldOrTheNewRecord) {
  engine::testing_support::TempFolder dir;
  const auto path = dir.path() / "prefs.sqlite3";
  GameData a = populated_record();
  GameData b;
  b.gold = 2;
  b.UserName.assign(40000, 'b');  // a longer entry, so a torn write would show
  {
    // The inner scope closes this store before the fork below, since an SQLite connection must not
    // be carried into a child process.
    engine::SqlitePrefStore store(path);
    PrefsPro2 prefs(store);
    prefs.Init("TESTPHRASE");
    prefs.SetClass(save::keys::gameData, a);
  }
  for (int round = 0; round < 8; ++round) {
    // The child sends one byte through this pipe for each finished SetClass, which tells the
    // parent how many whole writes have taken place.
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(done[0]);
      engine::SqlitePrefStore store(path);
      PrefsPro2 prefs(store);
      prefs.Init("TESTPHRASE");
      // The child stays in this loop until it is killed, so it never returns into the test
      // framework it was copied from. The first write is b, and the two records alternate from
      // then on.
      for (unsigned i = 0;; ++i) {
        prefs.SetClass(save::keys::gameData, i % 2 ? a : b);
        // _exit leaves at once, without running the exit handlers inherited from the parent.
        if (write(done[1], "w", 1) != 1) _exit(1);
      }
    }
    // With the parent's own write end closed, a child that dies early makes read return 0, and the
    // check below fails instead of waiting forever.
    close(done[1]);
    // After one to three whole writes, kill the child somewhere inside a later one.
    char c = 0;
    // The rounds wait for 1, 2, 3, 1, 2, 3, 1 and 2 writes.
    for (int w = 0; w < 1 + round % 3; ++w) ASSERT_EQ(read(done[0], &c, 1), 1);
    // The pause grows from 0 to 4200 microseconds over the rounds, so the kill lands at different
    // points of a write.
    usleep(static_cast<useconds_t>(round * 600));
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped its file locks are gone, so the store can be opened again below.
    waitpid(child, &status, 0);
    close(done[0]);

    engine::SqlitePrefStore store(path);
    PrefsPro2 prefs(store);
    prefs.Init("TESTPHRASE");
    // Reading through a new connection lets SQLite undo a transaction that the kill left half
    // done.
    const auto got = prefs.GetClass<GameData>(save::keys::gameData);
    ASSERT_TRUE(got) << "round " << round;
    const auto j = json_of(*got);
    // The two records differ in many members, so a mixture of them would equal neither.
    EXPECT_TRUE(j == json_of(a) || j == json_of(b)) << "round " << round;
  }
}

}  // namespace
