#pragma once
// What the fuzz targets share: a check that stops the run with a message when a
// reader breaks one of its own promises (libFuzzer then keeps the input), and the
// shipped game data the targets start from.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/core/log.hpp"

namespace fuzz {

inline const std::filesystem::path kGameData = std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "data";

[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) broken(what);
}

// Readers log what they refuse; a fuzz run would spend its time writing that out.
inline void quiet_log() {
  engine::log().set_sink({});
}

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
