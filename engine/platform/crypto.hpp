#pragma once
// Crypto and byte-encoding helpers used by saves and their integrity checks:
// MD5, two-key Triple DES (ECB, PKCS #7 padding), Base64, hex, secure random
// bytes, and lossy UTF-8 repair. Hashing and ciphers are OpenSSL's own MD5 and DES
// functions (libcrypto, opened at first use), not its EVP interface, whose first
// use costs milliseconds of provider set-up; PKCS #7 padding is done here. The
// bytes are the same either way. Functions are pure apart from random_bytes;
// TdesEcbCipher, the fast form of the cipher for whole saves, keeps key schedules
// and worker threads. None logs its inputs, outputs or keys.
//
// Byte inputs are taken as std::span<const std::uint8_t> or, for text and
// std::string buffers, std::string_view (bytes as they are, no terminator).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;
using Md5Digest = std::array<std::uint8_t, 16>;
// Two-key Triple DES key: K1 = bytes 0..7, K2 = bytes 8..15, K3 = K1.
using TdesKey = std::array<std::uint8_t, 16>;

// Raised only when OpenSSL itself fails (no libcrypto, no random bytes); bad
// input to a decoder is reported through its return value instead.
class CryptoError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Md5Digest md5(std::span<const std::uint8_t> bytes);
Md5Digest md5(std::string_view bytes);
// Lower-case hex of the digest, 32 characters.
std::string md5_hex(std::span<const std::uint8_t> bytes);
std::string md5_hex(std::string_view bytes);

// Lower-case hex, two characters per byte.
std::string to_hex(std::span<const std::uint8_t> bytes);

// Opens libcrypto on a worker thread and returns at once, so that the first hash or
// cipher of the run, a little later, finds the library's linking (a millisecond or
// more) done or under way rather than doing it then. Once per process; later calls
// do nothing. The worker is joined at exit.
void prepare_crypto();

// Cryptographically secure random bytes: the kernel's generator (getrandom), or
// OpenSSL's where the system has no such call.
Bytes random_bytes(std::size_t count);

// Encrypts with PKCS #7 padding: the result is always a whole number of 8-byte
// blocks, one block longer than the input when the input is already whole.
Bytes tdes_ecb_encrypt(const TdesKey& key, std::span<const std::uint8_t> plaintext);
Bytes tdes_ecb_encrypt(const TdesKey& key, std::string_view plaintext);
// Fails (nullopt) when the input is empty or not a whole number of blocks, or
// when the padding after decryption is not valid PKCS #7 (last byte n in 1..8
// and the last n bytes all equal to n). A wrong key usually shows as bad padding.
std::optional<Bytes> tdes_ecb_decrypt(const TdesKey& key, std::span<const std::uint8_t> ciphertext);
std::optional<Bytes> tdes_ecb_decrypt(const TdesKey& key, std::string_view ciphertext);

// Two-key Triple DES in ECB mode with PKCS #7 padding under one key, for whole
// saves: the very bytes tdes_ecb_encrypt and tdes_ecb_decrypt give, in a fraction
// of their time. It rests on ECB's blocks not depending on each other:
// - The cipher remembers, both ways, the blocks it has run (two thousand at most):
//   a block met before, in the same call or an earlier one, is looked up rather
//   than run again. A saved record repeats a few hundred different blocks (runs of
//   "0,0,0,0,") over its two thousand, and consecutive saves share nearly all of
//   theirs, so a save costs about the blocks that changed.
// - New blocks of several kilobytes are cut into whole-block pieces that are run
//   side by side, on the calling thread and on worker threads. The workers
//   start with the first call that needs them and stay, asleep, until the cipher
//   goes; a machine with one core gets none.
// The last block is always run on its own: only it is padded, or has its padding
// checked. Key schedules are made on first use and reused.
//
// Meant for one thread at a time; a call that finds another one running (from
// another thread) does its work alone on its own thread instead of waiting.
class TdesEcbCipher final {
 public:
  // threads: how many may share one call, the caller included; 0 picks about half
  // the machine's hardware threads, two to eight (one on a machine with one).
  explicit TdesEcbCipher(const TdesKey& key, unsigned threads = 0);
  ~TdesEcbCipher();
  TdesEcbCipher(const TdesEcbCipher&) = delete;
  TdesEcbCipher& operator=(const TdesEcbCipher&) = delete;

  // out becomes the ciphertext (its buffer is reused).
  void encrypt(std::span<const std::uint8_t> plaintext, Bytes& out);
  void encrypt(std::string_view plaintext, Bytes& out);
  // out becomes the plaintext; false, as tdes_ecb_decrypt fails, on an empty input,
  // one that is not whole blocks or bad padding (out's contents are then unspecified).
  bool decrypt(std::span<const std::uint8_t> ciphertext, Bytes& out);

  // How many threads a large input is shared among, the caller included.
  unsigned threads() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// RFC 4648 Base64, standard alphabet, with "=" padding, no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);
std::string base64_encode(std::string_view bytes);
// The same text, written over `out` (its buffer is reused).
void base64_encode_into(std::span<const std::uint8_t> bytes, std::string& out);
// Strict: accepts exactly what base64_encode produces. Fails (nullopt) on a
// length that is not a multiple of 4, any character outside the alphabet
// (including whitespace and the URL-safe "-_"), "=" anywhere but the last one or
// two places of the text, and on non-zero bits left over in the final character
// before the padding (non-canonical encodings). The empty text decodes to empty.
std::optional<Bytes> base64_decode(std::string_view text);
// The same bytes, written over `out` (its buffer is reused); false where
// base64_decode gives nothing (out's contents are then unspecified).
bool base64_decode_into(std::string_view text, Bytes& out);

// Returns the bytes as valid UTF-8. Well-formed sequences are copied unchanged
// (U+0000 included). Every ill-formed part is replaced by one U+FFFD using the
// "maximal subpart" rule of Unicode (chapter 3, U+FFFD substitution) that the
// WHATWG Encoding standard also uses:
//   - At a byte that cannot start a sequence (80..BF, C0, C1, F5..FF), that one
//     byte becomes U+FFFD.
//   - At a valid lead byte, continuation bytes are taken while they can still
//     form a well-formed sequence (the second byte's range is narrowed for E0,
//     ED, F0 and F4, which excludes overlongs, surrogates and values above
//     U+10FFFF). If the sequence breaks off, the lead and the bytes taken so far
//     become one U+FFFD and decoding resumes at the byte that broke it.
//   - A sequence cut off by the end of the input becomes one U+FFFD.
// Examples: C2 41 -> U+FFFD 'A'; E0 80 -> U+FFFD U+FFFD; E2 82 (end) -> U+FFFD;
// ED A0 80 -> three U+FFFD.
std::string decode_utf8_lossy(std::span<const std::uint8_t> bytes);
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace engine
