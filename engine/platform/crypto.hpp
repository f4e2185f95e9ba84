#pragma once
// Crypto and byte-encoding helpers used by saves and their integrity checks:
// MD5, two-key Triple DES (ECB, PKCS #7 padding), Base64, hex, secure random
// bytes, and lossy UTF-8 repair. Hashing and ciphers go through OpenSSL 3's EVP
// interface only. Functions are pure apart from random_bytes; none logs its
// inputs, outputs or keys.
//
// Byte inputs are taken as std::span<const std::uint8_t> or, for text and
// std::string buffers, std::string_view (bytes as they are, no terminator).

#include <array>
#include <cstdint>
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

// Raised only when OpenSSL itself fails (allocation, missing provider); bad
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

// Cryptographically secure random bytes from OpenSSL's generator.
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

// RFC 4648 Base64, standard alphabet, with "=" padding, no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);
std::string base64_encode(std::string_view bytes);
// Strict: accepts exactly what base64_encode produces. Fails (nullopt) on a
// length that is not a multiple of 4, any character outside the alphabet
// (including whitespace and the URL-safe "-_"), "=" anywhere but the last one or
// two places of the text, and on non-zero bits left over in the final character
// before the padding (non-canonical encodings). The empty text decodes to empty.
std::optional<Bytes> base64_decode(std::string_view text);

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
