// Base64 both ways: a text the decoder accepts is exactly what the encoder writes for
// its bytes (the decoder is strict), the encoder writes what OpenSSL's does, any bytes
// come back from their text, and the forms that reuse a buffer give what the plain
// ones do.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <openssl/evp.h>

#include "engine/platform/crypto.hpp"
#include "tests/fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const std::span<const std::uint8_t> bytes(data, size);

  const std::optional<engine::Bytes> decoded = engine::base64_decode(text);
  engine::Bytes into{1, 2, 3};
  fuzz::check(engine::base64_decode_into(text, into) == decoded.has_value(),
              "base64_decode_into and base64_decode disagree on accepting");
  if (decoded) {
    fuzz::check(into == *decoded, "base64_decode_into decodes other bytes");
    fuzz::check(engine::base64_encode(*decoded) == text, "an accepted text is not canonical");
  }

  const std::string encoded = engine::base64_encode(bytes);
  fuzz::check(encoded.size() == (size + 2) / 3 * 4, "the text has the wrong length");
  std::string openssl((size + 2) / 3 * 4 + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(openssl.data()), data,
                                      static_cast<int>(size));
  openssl.resize(static_cast<std::size_t>(written));
  fuzz::check(encoded == openssl, "the text is not OpenSSL's");
  std::string reused = "left over";
  engine::base64_encode_into(bytes, reused);
  fuzz::check(reused == encoded, "base64_encode_into writes another text");
  const std::optional<engine::Bytes> back = engine::base64_decode(encoded);
  fuzz::check(back && std::equal(back->begin(), back->end(), bytes.begin(), bytes.end()),
              "bytes do not come back from their text");
  return 0;
}
