#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/crypto.hpp"

namespace engine {
namespace {

using namespace std::string_literals;

Bytes from_hex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

std::string as_text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The key the save format derives: MD5 of "gameData".
TdesKey game_key() {
  const Md5Digest d = md5("gameData");
  TdesKey key;
  std::copy(d.begin(), d.end(), key.begin());
  return key;
}

TEST(Md5, KnownAnswers) {
  struct Case {
    std::string input;
    const char* hex;
  };
  // RFC 1321 appendix A.5, then the save format's key source.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"gameData", "3e40c24f654b5db313544900af53b5f7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(md5_hex(c.input), c.hex) << '"' << c.input << '"';
    EXPECT_EQ(to_hex(md5(c.input)), c.hex);
  }
  // The span overload hashes the same bytes, NUL included.
  const Bytes with_nul = {'a', 0, 'b'};
  EXPECT_EQ(md5_hex(with_nul), md5_hex("a\0b"s));
  EXPECT_NE(md5_hex("a\0b"s), md5_hex("a"));
}

TEST(TripleDes, KnownAnswer) {
  // Checked with: printf '{"gold":1200,"wave":17}' |
  //   openssl enc -des-ede -K 3e40c24f654b5db313544900af53b5f7 -nosalt | xxd -p
  const std::string plaintext = R"({"gold":1200,"wave":17})";
  const Bytes expected = from_hex("66fb362bfc2a097c3242eaf87caa65752ad6afb8dcfc782d");
  EXPECT_EQ(tdes_ecb_encrypt(game_key(), plaintext), expected);
  const auto back = tdes_ecb_decrypt(game_key(), expected);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(as_text(*back), plaintext);
  // Empty input is one whole block of padding (same tool, empty stdin).
  EXPECT_EQ(tdes_ecb_encrypt(game_key(), ""), from_hex("4ccf7d7fa17ff3a3"));
}

TEST(TripleDes, RoundTripsAndPadsToWholeBlocks) {
  struct Case {
    std::size_t length;
    std::size_t cipher_length;
  };
  const Case cases[] = {{0, 8}, {1, 8}, {7, 8}, {8, 16}, {9, 16}};
  for (const Case& c : cases) {
    Bytes plain(c.length);
    for (std::size_t i = 0; i < c.length; ++i) plain[i] = static_cast<std::uint8_t>(i * 37);
    const Bytes cipher = tdes_ecb_encrypt(game_key(), plain);
    EXPECT_EQ(cipher.size(), c.cipher_length) << c.length;
    const auto back = tdes_ecb_decrypt(game_key(), cipher);
    ASSERT_TRUE(back.has_value()) << c.length;
    EXPECT_EQ(*back, plain);
  }
}

TEST(TripleDes, DecryptRejectsBadLengthAndBadPadding) {
  const Bytes valid = tdes_ecb_encrypt(game_key(), "twelve bytes");
  const std::vector<Bytes> bad_length = {{},
                                         Bytes(valid.begin(), valid.begin() + 7),
                                         Bytes(valid.begin(), valid.begin() + 9),
                                         Bytes(valid.begin(), valid.end() - 1)};
  for (const Bytes& c : bad_length) {
    EXPECT_FALSE(tdes_ecb_decrypt(game_key(), c).has_value()) << c.size();
  }
  // One block each, encrypted with the tool's -nopad so the padding is broken on
  // purpose: last byte 0, last byte 9, and "01 03 03" where 03 needs three 03s.
  const char* bad_padding[] = {"f1c63644f6308711", "02c61b06989d72b7", "d8ddedf921678893"};
  for (const char* hex : bad_padding) {
    EXPECT_FALSE(tdes_ecb_decrypt(game_key(), from_hex(hex)).has_value()) << hex;
  }
  // Control: "AAAAA 03 03 03" is valid padding and decrypts to "AAAAA".
  const auto good = tdes_ecb_decrypt(game_key(), from_hex("2ff1447ac0d18b9a"));
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(as_text(*good), "AAAAA");
}

Bytes random_text(std::mt19937& rng, std::size_t size) {
  Bytes out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

// OpenSSL's EVP Triple DES (two keys, ECB, PKCS #7) one way; nothing when it refuses.
std::optional<Bytes> evp_tdes(const TdesKey& key, const Bytes& in, bool encrypt) {
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
  Bytes out(in.size() + 8);
  int a = 0, b = 0;
  if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr,
                        encrypt ? 1 : 0) != 1 ||
      EVP_CipherUpdate(ctx.get(), out.data(), &a, in.data(), static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + a, &b) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(a + b));
  return out;
}

TEST(TripleDes, AgreesWithOpenSslsEvpCipherUnderRandomKeys) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    TdesKey key;
    for (auto& b : key) b = static_cast<std::uint8_t>(rng());
    for (const std::size_t size : {0, 1, 7, 8, 9, 16, 23, 100}) {
      const Bytes plain = random_text(rng, size);
      EXPECT_EQ(tdes_ecb_encrypt(key, plain), evp_tdes(key, plain, true)) << size;
    }
    // Random ciphertexts: mostly bad padding, sometimes good (a last byte of 01).
    for (const std::size_t size : {0, 8, 16, 17}) {
      const Bytes cipher = random_text(rng, size);
      EXPECT_EQ(tdes_ecb_decrypt(key, cipher), evp_tdes(key, cipher, false)) << size;
    }
    Bytes one_pad = *evp_tdes(key, Bytes{1, 2, 3, 4, 5, 6, 7}, true);
    EXPECT_EQ(tdes_ecb_decrypt(key, one_pad), evp_tdes(key, one_pad, false));
  }
  for (const std::size_t size : {0, 55, 56, 64, 1000}) {
    const Bytes data = random_text(rng, size);
    Md5Digest theirs{};
    unsigned int n = 0;
    ASSERT_EQ(EVP_Digest(data.data(), data.size(), theirs.data(), &n, EVP_md5(), nullptr), 1);
    EXPECT_EQ(md5(data), theirs) << size;
  }
}

// Sizes around the points where the shared cipher changes its ways: below and at
// the size it starts sharing, around whole blocks and pieces, and a late-game save.
constexpr std::size_t kCipherSizes[] = {0,     1,     7,     8,     9,     1023,  1024,
                                        4095,  4096,  4097,  4103,  8191,  8192,  8200,
                                        19065, 32767, 32768, 32775, 65539, 70000, 100001};

TEST(TdesEcbCipher, GivesTheBytesOfTheOneShotCipherOnEveryThreadCount) {
  std::mt19937 rng(7);
  for (const unsigned threads : {1u, 2u, 3u, 7u}) {
    TdesEcbCipher cipher(game_key(), threads);
    EXPECT_EQ(cipher.threads(), threads);
    for (const std::size_t size : kCipherSizes) {
      const Bytes plain = random_text(rng, size);
      Bytes sealed;
      cipher.encrypt(plain, sealed);
      ASSERT_EQ(sealed, tdes_ecb_encrypt(game_key(), plain)) << threads << " threads, " << size;
      Bytes opened;
      ASSERT_TRUE(cipher.decrypt(sealed, opened)) << threads << " threads, " << size;
      EXPECT_EQ(opened, plain) << threads << " threads, " << size;
    }
  }
  TdesEcbCipher cipher(game_key());
  EXPECT_GE(cipher.threads(), 1u);
  Bytes sealed;
  cipher.encrypt(std::string_view(R"({"gold":1200,"wave":17})"), sealed);
  EXPECT_EQ(sealed, from_hex("66fb362bfc2a097c3242eaf87caa65752ad6afb8dcfc782d"));
}

// Each call looks up the blocks met in earlier ones; whatever the edit between two
// calls, the result is what a fresh cipher gives.
TEST(TdesEcbCipher, BlocksFromEarlierCallsNeverChangeTheResult) {
  std::mt19937 rng(11);
  TdesEcbCipher cipher(game_key(), 4);
  Bytes text = random_text(rng, 19065);
  Bytes sealed;
  for (int step = 0; step < 300; ++step) {
    const std::size_t at = text.empty() ? 0 : rng() % text.size();
    switch (rng() % 6) {
      case 0:  // a few bytes changed in place
        for (std::size_t k = at; k < std::min(text.size(), at + 1 + rng() % 12); ++k) {
          text[k] = static_cast<std::uint8_t>(rng());
        }
        break;
      case 1:  // one byte more: everything after it moves
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at),
                    static_cast<std::uint8_t>(rng()));
        break;
      case 2:  // a few bytes fewer
        text.erase(
            text.begin() + static_cast<std::ptrdiff_t>(at),
            text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), at + 1 + rng() % 9)));
        break;
      case 3:  // cut short, or grown at the end
        text.resize(rng() % 2 ? at : text.size() + rng() % 5000);
        break;
      case 4:  // the same text again
        break;
      case 5:  // a whole new text
        text = random_text(rng, rng() % 30000);
        break;
    }
    cipher.encrypt(text, sealed);
    ASSERT_EQ(sealed, tdes_ecb_encrypt(game_key(), text)) << "step " << step;
    if (step % 50 == 0) {  // decrypting in between leaves what encrypt keeps alone
      Bytes opened;
      ASSERT_TRUE(cipher.decrypt(sealed, opened));
      ASSERT_EQ(opened, text);
    }
  }
}

// A record is mostly the same few blocks over and over ("0,0,0,0,"): each is run
// once per call and remembered, in both directions.
TEST(TdesEcbCipher, BlocksRepeatedWithinACallAndAcrossCallsComeOutRight) {
  std::mt19937 rng(13);
  const Bytes a = random_text(rng, 8);
  const Bytes b = random_text(rng, 8);
  const Bytes c = random_text(rng, 8);
  TdesEcbCipher cipher(game_key(), 4);
  for (int call = 0; call < 6; ++call) {
    Bytes text;
    for (std::size_t i = 0; i < 3000 + rng() % 2000; ++i) {
      const Bytes& pick = rng() % 3 == 0 ? a : (rng() % 2 ? b : c);
      text.insert(text.end(), pick.begin(), pick.end());
      if (rng() % 500 == 0) text.push_back(static_cast<std::uint8_t>(rng()));  // shifts the rest
    }
    Bytes sealed;
    cipher.encrypt(text, sealed);
    ASSERT_EQ(sealed, tdes_ecb_encrypt(game_key(), text)) << call;
    // Decrypted by a cipher that has seen only its own ciphertexts, and by this one.
    TdesEcbCipher other(game_key(), 2);
    Bytes opened;
    ASSERT_TRUE(other.decrypt(sealed, opened));
    ASSERT_EQ(opened, text) << call;
    ASSERT_TRUE(cipher.decrypt(sealed, opened));
    ASSERT_EQ(opened, text) << call;
  }
}

TEST(TdesEcbCipher, DecryptRejectsWhatTheOneShotCipherRejects) {
  std::mt19937 rng(3);
  TdesEcbCipher cipher(game_key(), 4);
  Bytes valid;
  cipher.encrypt(random_text(rng, 19065), valid);
  Bytes out;
  for (const std::size_t cut : {std::size_t{1}, std::size_t{7}, std::size_t{9}}) {
    EXPECT_FALSE(
        cipher.decrypt(Bytes(valid.begin(), valid.end() - static_cast<std::ptrdiff_t>(cut)), out))
        << cut;
  }
  EXPECT_FALSE(cipher.decrypt(Bytes{}, out));
  // A long text whose last block has broken padding (the blocks of the test above).
  for (const char* hex : {"f1c63644f6308711", "02c61b06989d72b7", "d8ddedf921678893"}) {
    Bytes broken(valid.begin(), valid.end() - 8);
    const Bytes last = from_hex(hex);
    broken.insert(broken.end(), last.begin(), last.end());
    EXPECT_FALSE(cipher.decrypt(broken, out)) << hex;
    EXPECT_FALSE(tdes_ecb_decrypt(game_key(), broken).has_value()) << hex;
  }
  // The cipher still works after a rejection.
  const Bytes plain = random_text(rng, 9000);
  Bytes sealed;
  cipher.encrypt(plain, sealed);
  ASSERT_TRUE(cipher.decrypt(sealed, out));
  EXPECT_EQ(out, plain);
}

// A call made while another runs (from another thread) does its work alone; both
// give the right bytes.
TEST(TdesEcbCipher, CallsFromTwoThreadsAtOnceBothComeOutRight) {
  TdesEcbCipher cipher(game_key(), 4);
  auto hammer = [&cipher](unsigned seed, bool* ok) {
    std::mt19937 rng(seed);
    Bytes sealed;
    Bytes opened;
    for (int i = 0; i < 40 && *ok; ++i) {
      const Bytes plain = random_text(rng, 4096 + rng() % 20000);
      cipher.encrypt(plain, sealed);
      *ok = sealed == tdes_ecb_encrypt(game_key(), plain) && cipher.decrypt(sealed, opened) &&
            opened == plain;
    }
  };
  bool first = true;
  bool second = true;
  std::thread other(hammer, 1u, &second);
  hammer(2u, &first);
  other.join();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
}

TEST(Base64, Rfc4648Vectors) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  const Case cases[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(base64_encode(std::string_view(c.plain)), c.encoded);
    const auto decoded = base64_decode(c.encoded);
    ASSERT_TRUE(decoded.has_value()) << c.encoded;
    EXPECT_EQ(as_text(*decoded), c.plain);
  }
}

TEST(Base64, AllByteValuesRoundTrip) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(255 - i));
  for (std::size_t cut = 0; cut < 3; ++cut) {
    const Bytes input(all.begin(), all.end() - static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(base64_decode(base64_encode(input)), input);
  }
  EXPECT_EQ(base64_encode(Bytes{0xfb, 0xff}), "+/8=");
}

TEST(Base64, StrictDecodeRejects) {
  const char* rejected[] = {
      "Zg",        // length not a multiple of 4
      "Zg=",       // same
      "Zm9vY",     // same
      "Zm9v\n",    // whitespace
      "Zm 9",      // whitespace inside
      "Zm-_",      // URL-safe alphabet
      "Zm9*",      // outside any alphabet
      "Z===",      // three padding characters
      "====",      // padding only
      "=Zg=",      // padding first
      "Zm=v",      // padding in the middle of a group
      "Zg==Zg==",  // padding before the last group
      "Zh==",      // non-zero bits after the last byte
      "Zm9=",      // same, one padding character
  };
  for (const char* text : rejected) {
    EXPECT_FALSE(base64_decode(text).has_value()) << '"' << text << '"';
  }
  EXPECT_FALSE(base64_decode("Zm9v\0Zm9v"s).has_value());
}

// The decoder as the format defines it, one character at a time, to hold the
// table-driven one to over random texts.
std::optional<Bytes> reference_base64_decode(std::string_view text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  Bytes out;
  std::uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const auto v = alphabet.find(text[i]);
    if (v == std::string::npos) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> count));
      bits &= (1u << count) - 1;
    }
  }
  if (bits != 0) return std::nullopt;  // leftover bits must be zero
  return out;
}

TEST(Base64, DecodingAgreesWithTheDefinitionOnRandomTexts) {
  std::mt19937 rng(5);
  const std::string characters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
      "====-_ \n*";
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text(4 * (rng() % 5) + (rng() % 8 == 0 ? rng() % 4 : 0), 'A');
    // Mostly alphabet, so that many texts decode; sometimes anything.
    for (auto& c : text) c = characters[rng() % (rng() % 4 ? 64 : characters.size())];
    if (rng() % 3 == 0 && text.size() >= 4) {
      text.back() = '=';
      if (rng() % 2) text[text.size() - 2] = '=';
    }
    const auto expected = reference_base64_decode(text);
    ASSERT_EQ(base64_decode(text), expected) << '"' << text << '"';
    if (expected) {
      ++accepted;
      EXPECT_EQ(base64_encode(*expected), text);
    }
  }
  EXPECT_GT(accepted, 1000);
  for (std::size_t size = 0; size < 64; ++size) {
    const Bytes bytes = random_text(rng, size);
    std::string text;
    base64_encode_into(bytes, text);
    Bytes back;
    ASSERT_TRUE(base64_decode_into(text, back));
    EXPECT_EQ(back, bytes);
  }
}

TEST(Utf8Lossy, MaximalSubpartReplacement) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"plain ascii", "plain ascii"},
      {"nul\0kept"s, "nul\0kept"s},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\xB0", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\xB0"},  // é € 🏰
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last code point
      {"\x80", r},                               // lone continuation byte
      {"\xBF\x80", r + r},                       // each lone continuation separately
      {"\xC0\x80", r + r},                       // C0 can never start a sequence
      {"\xC1\xBF", r + r},
      {"\xE0\x80\x80", r + r + r},          // overlong: E0 needs A0..BF next
      {"\xED\xA0\x80", r + r + r},          // surrogate U+D800
      {"\xF0\x80\x80\x80", r + r + r + r},  // overlong four-byte
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xF5\x80", r + r},
      {"\xFF", r},
      {"\xC2\x41", r + "A"},  // broken off: the next byte is decoded anew
      {"\xE2\x82"
       "A",
       r + "A"},        // two-byte prefix of a three-byte sequence is one
      {"\xE2\x82", r},  // cut off by the end
      {"\xF0\x9F\x8F", r},
      {"\xE2\x82\xE2\x82\xAC", r + "\xE2\x82\xAC"},
      // Unicode's own example: 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
      {"a\xF1\x80\x80\xE1\x80\xC2"
       "b\x80"
       "c\x80\xBF"
       "d",
       "a" + r + r + r + "b" + r + "c" + r + r + "d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_utf8_lossy(c.input), c.expected)
        << to_hex(Bytes(c.input.begin(), c.input.end()));
  }
}

// ASCII is copied in runs of eight bytes: a bad byte at every place around a run's
// edge is still found.
TEST(Utf8Lossy, ABadByteIsFoundAtEveryPlaceInALongText) {
  const std::string r = "\xEF\xBF\xBD";
  for (std::size_t before = 0; before < 20; ++before) {
    for (const std::string& bad :
         {std::string("\xFF"), std::string("\xC3"), std::string("\xE2\x82")}) {
      const std::string ascii(before, 'a');
      const std::string tail(before % 9, 'z');
      EXPECT_EQ(decode_utf8_lossy(ascii + bad + tail), ascii + r + tail) << before;
      EXPECT_EQ(decode_utf8_lossy(ascii + "\xC3\xA9" + tail), ascii + "\xC3\xA9" + tail) << before;
    }
  }
}

TEST(Utf8Lossy, Md5OfGameData) {
  // 3e 40 c2 4f 65 4b 5d b3 13 54 49 00 af 53 b5 f7: C2 is cut off by 4F, the
  // bytes B3, AF, B5 are lone continuations, F7 never starts a sequence, and
  // byte 12 (00) is valid UTF-8 and stays U+0000.
  const std::string r = "\xEF\xBF\xBD";
  const std::string expected = ">@" + r + "OeK]" + r + "\x13TI" + "\0"s + r + "S" + r + r;
  EXPECT_EQ(decode_utf8_lossy(md5("gameData")), expected);
}

TEST(RandomBytes, LengthAndVariety) {
  EXPECT_TRUE(random_bytes(0).empty());
  const Bytes a = random_bytes(32);
  const Bytes b = random_bytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);  // 2^-256 chance of a false failure.
}

}  // namespace
}  // namespace engine
