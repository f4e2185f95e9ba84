#include "engine/platform/crypto.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace engine {

namespace {

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

[[noreturn]] void openssl_failure(const char* doing) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  char reason[256] = "unknown error";
  if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
  throw CryptoError(std::string(doing) + ": " + reason);
}

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

constexpr std::size_t tdes_block = 8;

// EVP_CipherUpdate takes an int length; saves are far below that, but split
// anyway so a huge input cannot overflow it. Chunks stay whole blocks.
constexpr std::size_t max_chunk = (static_cast<std::size_t>(INT_MAX) / tdes_block - 1) * tdes_block;

// Runs the cipher over input. Returns false when the final step rejects the
// input (bad padding on decrypt); throws on any other OpenSSL failure.
bool run_tdes(const TdesKey& key, std::span<const std::uint8_t> input, bool encrypt, Bytes& out) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) openssl_failure("cipher context");
  if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr,
                        encrypt ? 1 : 0) != 1) {
    openssl_failure("Triple DES init");
  }
  // Padding is on by default; set it anyway, the format depends on it.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  out.resize(input.size() + tdes_block);
  std::size_t written = 0;
  std::size_t offset = 0;
  while (offset < input.size()) {
    const std::size_t chunk = std::min(max_chunk, input.size() - offset);
    int n = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data() + written, &n, input.data() + offset,
                         static_cast<int>(chunk)) != 1) {
      openssl_failure("Triple DES update");
    }
    written += static_cast<std::size_t>(n);
    offset += chunk;
  }
  int n = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &n) != 1) {
    if (encrypt) openssl_failure("Triple DES final");
    ERR_clear_error();  // A rejected padding is an answer, not a pending error.
    return false;
  }
  written += static_cast<std::size_t>(n);
  out.resize(written);
  return true;
}

constexpr char base64_alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a Base64 character, or -1 when it is not in the alphabet.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

Md5Digest md5(std::span<const std::uint8_t> bytes) {
  Md5Digest digest{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
      size != digest.size()) {
    openssl_failure("MD5");
  }
  return digest;
}

Md5Digest md5(std::string_view bytes) {
  return md5(as_bytes(bytes));
}

std::string md5_hex(std::span<const std::uint8_t> bytes) {
  return to_hex(md5(bytes));
}

std::string md5_hex(std::string_view bytes) {
  return to_hex(md5(bytes));
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
  constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0x0f]);
  }
  return out;
}

Bytes random_bytes(std::size_t count) {
  Bytes out(count);
  std::size_t offset = 0;
  while (offset < count) {
    const std::size_t chunk = std::min<std::size_t>(count - offset, INT_MAX);
    if (RAND_bytes(out.data() + offset, static_cast<int>(chunk)) != 1) {
      openssl_failure("random bytes");
    }
    offset += chunk;
  }
  return out;
}

Bytes tdes_ecb_encrypt(const TdesKey& key, std::span<const std::uint8_t> plaintext) {
  Bytes out;
  run_tdes(key, plaintext, true, out);
  return out;
}

Bytes tdes_ecb_encrypt(const TdesKey& key, std::string_view plaintext) {
  return tdes_ecb_encrypt(key, as_bytes(plaintext));
}

std::optional<Bytes> tdes_ecb_decrypt(const TdesKey& key,
                                      std::span<const std::uint8_t> ciphertext) {
  if (ciphertext.empty() || ciphertext.size() % tdes_block != 0) return std::nullopt;
  Bytes out;
  if (!run_tdes(key, ciphertext, false, out)) return std::nullopt;
  return out;
}

std::optional<Bytes> tdes_ecb_decrypt(const TdesKey& key, std::string_view ciphertext) {
  return tdes_ecb_decrypt(key, as_bytes(ciphertext));
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v =
        (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out.push_back(base64_alphabet[(v >> 18) & 63]);
    out.push_back(base64_alphabet[(v >> 12) & 63]);
    out.push_back(base64_alphabet[(v >> 6) & 63]);
    out.push_back(base64_alphabet[v & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    out.push_back(base64_alphabet[(v >> 18) & 63]);
    out.push_back(base64_alphabet[(v >> 12) & 63]);
    out += "==";
  } else if (rest == 2) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
    out.push_back(base64_alphabet[(v >> 18) & 63]);
    out.push_back(base64_alphabet[(v >> 12) & 63]);
    out.push_back(base64_alphabet[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

std::string base64_encode(std::string_view bytes) {
  return base64_encode(as_bytes(bytes));
}

std::optional<Bytes> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') {
    padding = text[text.size() - 2] == '=' ? 2 : 1;
  }
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t group = 0; group < text.size(); group += 4) {
    const bool last = group + 4 == text.size();
    const std::size_t data_chars = last ? 4 - padding : 4;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int d = 0;
      if (k < data_chars) {
        d = base64_value(text[group + k]);
        if (d < 0) return std::nullopt;  // Also catches "=" before the padding.
      }
      v = (v << 6) | static_cast<std::uint32_t>(d);
    }
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (data_chars >= 3) out.push_back(static_cast<std::uint8_t>(v >> 8));
    if (data_chars == 4) out.push_back(static_cast<std::uint8_t>(v));
    // Bits below the last whole byte must be zero, or two texts would decode
    // to the same bytes.
    if (data_chars == 2 && (v & 0xffff) != 0) return std::nullopt;
    if (data_chars == 3 && (v & 0xff) != 0) return std::nullopt;
  }
  return out;
}

std::string decode_utf8_lossy(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view replacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // Length of the sequence and the allowed range of its second byte
    // (Unicode's table of well-formed UTF-8 byte sequences).
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // No overlongs.
      if (lead == 0xED) high = 0x9F;  // No surrogates.
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // No overlongs.
      if (lead == 0xF4) high = 0x8F;  // Nothing above U+10FFFF.
    } else {
      out += replacement;
      ++i;
      continue;
    }
    std::size_t taken = 1;
    while (taken < length && i + taken < bytes.size()) {
      const std::uint8_t b = bytes[i + taken];
      if (b < low || b > high) break;
      low = 0x80;
      high = 0xBF;
      ++taken;
    }
    if (taken == length) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), length);
    } else {
      out += replacement;
    }
    i += taken;
  }
  return out;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  return decode_utf8_lossy(as_bytes(bytes));
}

}  // namespace engine
