// The shipped scenes in the player's language: no scene or template holds a literal
// text, and every label of the boot scenes shows its table text in the language of
// the run, drawn with that language's font.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/data/data_reader.hpp"
#include "engine/runtime/game.hpp"
#include "engine/ui/label.hpp"
#include "shell/register.hpp"
#include "tables/data_table_manager.hpp"
#include "tables/localization.hpp"

namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(BRIMHOLD_SOURCE_DIR) / "data";

// Tells words from plain numbers and signs: "12:30" gives false, "x3" gives true. Bytes from 0x80
// up count as letters, so UTF-8 text such as Thai is found too. The unsigned char matters, because
// a signed one would make those bytes negative and miss them.
bool has_letter(const std::string& text) {
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80) return true;
  }
  return false;
}

// Every "text" member with a letter, as FILE:LINE: TEXT.
void literal_texts(const std::string& file, const engine::DataNode& n, std::vector<std::string>& out) {
  if (n.is_object()) {
    for (const auto& m : n.members()) {
      if (m.name == "text" && m.value.is_string() && has_letter(m.value.as_string())) {
        out.push_back(file + ":" + std::to_string(m.value.line()) + ": " + m.value.as_string());
      }
      // Descends into the value whether or not it was reported; a string is neither object nor
      // array, so the recursion ends there.
      literal_texts(file, m.value, out);
    }
  } else if (n.is_array()) {
    for (const auto& i : n.items()) literal_texts(file, i, out);
  }
}

TEST(LocalizedScenesTest, NoShippedSceneOrTemplateHoldsALiteralText) {
  std::vector<std::string> found;
  int files = 0;
  for (const char* folder : {"scenes", "templates"}) {
    // directory_iterator throws on a missing folder, so one that is not there is skipped.
    if (!fs::is_directory(kData / folder)) continue;
    for (const auto& entry : fs::directory_iterator(kData / folder)) {
      if (entry.path().extension() != ".json") continue;
      ++files;
      literal_texts(entry.path().filename().string(), engine::load_data_file(entry.path()), found);
    }
  }
  // Without this a wrong path would scan nothing and pass.
  EXPECT_GT(files, 7);
  for (const auto& f : found) ADD_FAILURE() << "a literal text (use a localization component): " << f;
}

// Gathers what both text tables give for one language, so a label can be looked up without knowing
// which row it came from.
std::set<std::string> column_texts(const tables::DataTableManager& t, int language) {
  std::set<std::string> out;
  for (const auto& [id, r] : t.refLanguage) out.insert(tables::text_of(r, language, true));
  for (const auto& [id, r] : t.refInforText) out.insert(tables::text_of(r, language, true));
  return out;
}

class LocalizedScenesTest : public ::testing::TestWithParam<int> {};

TEST_P(LocalizedScenesTest, EveryBootSceneLabelShowsItsLanguagesTextAndFont) {
  const int language = GetParam();
  engine::GameConfig c;
  c.game_data = kData;
  c.language = language;
  engine::Game game(c, shell::register_game_components);
  game.boot();
  game.run_frames(2);
  const auto* tables = tables::DataTableManager::Instance.get();
  ASSERT_TRUE(tables && tables->loaded());
  const std::set<std::string> texts = column_texts(*tables, language);
  const int font = tables::FontManager::Instance->font_for(language);
  if (language == 4) {
    EXPECT_EQ(font, engine::kFontThai) << "Thai draws with the Thai face";
  }

  int shown = 0;
  for (const char* scene : {"0_Logo", "1_Consent", "2_Comic", "4_Loading_togame", "5_Loading_tolobby",
                            "6_Return"}) {
    // The game is already in the logo scene after boot(), so only the other scenes are loaded.
    if (std::string(scene) != "0_Logo") game.world().load_scene_now(scene);
    // Gives the localization components their first frames to fill the labels before they are
    // read.
    game.run_frames(2);
    for (const auto& root : game.world().scene_roots()) {
      for (auto* label : root->get_in_subtree<engine::Label>()) {
        // Empty labels and bare numbers do not have to come from a table.
        if (!has_letter(label->text())) continue;
        ++shown;
        EXPECT_TRUE(texts.count(label->text())) << scene << " " << label->object().path() << ": \""
                                                << label->text() << "\" is no text of language " << language;
        EXPECT_EQ(label->font(), font) << scene << " " << label->object().path();
      }
    }
  }
  // Labels without letters are skipped above, so a run in which the labels stayed blank would pass
  // if they were not counted.
  EXPECT_GT(shown, 8);
}

// 4 is the value that takes the Thai branch; the others compare the labels with whatever font_for
// gives.
INSTANTIATE_TEST_SUITE_P(Languages, LocalizedScenesTest, ::testing::Values(0, 2, 4, 9));

TEST(LocalizedScenesTest, GermanHasOneWordForStageAndAnotherForLevel) {
  engine::GameConfig c;
  c.game_data = kData;
  engine::Game game(c, shell::register_game_components);
  game.boot();
  game.run_frames(2);
  const auto& t = *tables::DataTableManager::Instance;
  // at() throws when a row is gone, so a removed id fails the test as well.
  EXPECT_NE(t.refLanguage.at(513).GE, t.refLanguage.at(1031).GE) << "stage and level";
  EXPECT_NE(t.refLanguage.at(513).GE, t.refLanguage.at(384).GE);
}

}  // namespace
