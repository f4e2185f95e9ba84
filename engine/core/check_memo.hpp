#pragma once
// A memo of the data-file check (FileSceneProvider::check_all).
//
// The check builds every scene and template file into a scratch world, which is
// most of the work of a start. Its answer depends on nothing but the files' bytes
// and the program that reads them (its component types and their settings), so a
// start that finds the same files (told by name, size and stamps, as a version
// tracker tells them) and the same program file as the start that wrote the memo
// takes the answer from the memo. Any other start checks in full,
// and writes the memo anew when the check passes; a failed check writes nothing, so
// a broken file is reported at every start until it is mended.
//
// The memo is one small text file in the user's cache folder. One that cannot be
// read, is damaged or was written for other files is ignored (and replaced).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/settings_io.hpp"

namespace engine {

// A 64-bit hash of bytes, eight at a time; `seed` chains several inputs. Not a
// cryptographic hash: the memo guards against files that changed, not against
// someone who can write the data folder anyway.
std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed);

// Names the running program file: its path, size, modification time and inode,
// hashed. Nothing when the system does not tell (the memo is then not used).
std::optional<std::uint64_t> program_identity();

// The uses stored under `key`, or nothing (no file, another key, damaged).
std::optional<std::vector<AssetUse>> read_check_memo(const std::filesystem::path& file,
                                                     std::uint64_t key);

// Stores under `key` the uses that name table columns (selected_by), the only ones a
// check after this one reads; through a temporary file renamed over the old memo, so
// a memo is whole or absent. A memo that cannot be written is left out silently: the
// next start checks in full. Uses whose texts hold a tab, a line break or the list
// separator are not stored at all (the memo could not give them back unchanged).
void write_check_memo(const std::filesystem::path& file, std::uint64_t key,
                      const std::vector<AssetUse>& uses);

// FILE in the user's cache folder for the game: $XDG_CACHE_HOME/brimhold/FILE, else
// $HOME/.cache/brimhold/FILE; empty when neither is set.
std::filesystem::path user_cache_file(std::string_view file);

}  // namespace engine
