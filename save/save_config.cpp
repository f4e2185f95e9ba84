/*
 * Finds the save settings below the game data directory, reads the pass phrase from them and
 * checks its form before building the SaveConfig.
 */
#include "save/save_config.hpp"

#include <algorithm>

#include "engine/data/data_node.hpp"
#include "engine/data/data_reader.hpp"

namespace save {

namespace {

constexpr std::size_t kPassPhraseLength = 10;

// The length is tested first, then each character: "ABCDEFGHIJ" passes, "ABCDEFGHI" and
// "ABCDEFGHIj" do not.
bool is_pass_phrase(const std::string& text) {
  return text.size() == kPassPhraseLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

std::filesystem::path save_config_path(const std::filesystem::path& game_data) {
  return game_data / "config" / "save.json";
}

SaveConfig load_save_config(const std::filesystem::path& game_data) {
  const std::filesystem::path path = save_config_path(game_data);
  const engine::DataNode root = engine::load_data_file(path);
  const engine::DataContext ctx(path.string());
  ctx.expect(root, engine::DataKind::Object, "the file");
  const engine::DataNode* phrase = root.find("pass_phrase");
  // This relies on fail not returning, since phrase is dereferenced next.
  if (!phrase) ctx.fail(root, "\"pass_phrase\" is missing");
  const std::string& text =
      ctx.expect(*phrase, engine::DataKind::String, "\"pass_phrase\"").as_string();
  if (!is_pass_phrase(text)) ctx.fail(*phrase, "\"pass_phrase\" must be ten letters A to Z");
  return SaveConfig{text};
}

}  // namespace save
