#pragma once
// The settings of the record's store, read once at start from
// GAME_DATA/config/save.json:
//   { "pass_phrase": "ABCDEFGHIJ" }   ten upper-case Latin letters, A to Z
// The pass phrase keys the cipher of every stored record and every cloud backup, so
// it lives in game data, never in source, and must not change between versions.

#include <filesystem>
#include <string>

namespace save {

struct SaveConfig {
  std::string pass_phrase;
};

// GAME_DATA/config/save.json.
std::filesystem::path save_config_path(const std::filesystem::path& game_data);

// Reads and checks the file. A missing file, a missing member or a phrase that is not
// ten letters A to Z throws engine::DataError naming the file and line; the phrase
// itself never appears in the error.
SaveConfig load_save_config(const std::filesystem::path& game_data);

}  // namespace save
