/*
 * Works out the current language and turns text keys into label texts and fonts. A label component
 * starts on its first frame: it finds the label beside it, reads the language and asks its own
 * text() for the string, which goes through DataTableManager::Instance to a text dictionary and
 * text_of. Language_Set bypasses the tables and carries its own strings. The tables must be loaded
 * before a label's first frame, since nothing here fills a label again.
 */
#include "tables/localization.hpp"

#include "engine/core/object.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/runtime/game.hpp"
#include "engine/ui/label.hpp"
#include "tables/data_table_manager.hpp"

namespace tables {

engine::Ref<FontManager> FontManager::Instance;

// A launch language of 0 or more wins over the stored one, and without a store the answer is 0.
// The number is returned unchecked, so callers must handle values outside 0 to 9.
int current_language(engine::World& world) {
  if (auto* launch = world.service<engine::LaunchOptions>(); launch && launch->language >= 0) {
    return launch->language;
  }
  auto* store = world.service<engine::PrefStore>();
  if (!store) return 0;
  // Every label of a scene asks on its first frame, each time a query of the store:
  // the number read is kept for the rest of the frame while nothing is written
  // through the store (another game sharing the file is heard from the next frame).
  struct Kept {
    const engine::PrefStore* store = nullptr;
    std::uint64_t stamp = 0;
    std::uint64_t frame = 0;
    int language = 0;
  };
  static Kept kept;
  const std::optional<std::uint64_t> stamp = store->write_stamp();
  const std::uint64_t frame = world.time().frame();
  // All four must match: another store, a write or a new frame each forces a fresh query. A store
  // that gives no stamp is queried on each call.
  if (stamp && kept.store == store && kept.stamp == *stamp && kept.frame == frame) {
    return kept.language;
  }
  const int language = store->get_int(kLanguageKey);
  if (stamp) kept = {store, *stamp, frame, language};
  return language;
}

bool DataTableManager::language_switch(int language) const {
  switch (language) {
    case 1: return KR;
    case 2: return JP;
    case 3: return CN;
    case 4: return TI;
    case 5: return IN;
    case 6: return RU;
    case 7: return VI;
    case 8: return PO;
    case 9: return GE;
    // Covers 0 and numbers outside 1 to 9; text_of settles those before it looks at the switch.
    default: return true;
  }
}

std::string DataTableManager::GetLanguageData(int l_num) const {
  // A missing key yields the empty record, so the text is empty in every language.
  const int language = current_language(world());
  return text_of(refLanguage.at(l_num), language, language_switch(language));
}

std::string DataTableManager::GetLanguageData_2(int l_num) const {
  const int language = current_language(world());
  return text_of(refInforText.at(l_num), language, language_switch(language));
}

std::string DataTableManager::GetCsv_Name(int l_num) const {
  const int language = current_language(world());
  return text_of(refDataText.at(l_num), language, language_switch(language));
}

void FontManager::on_create() { Instance = this; }

int FontManager::font_for(int language) const {
  // Checked against the list's real size, because Font_UI is a setting and may hold fewer than ten
  // slots.
  if (language < 0 || language >= static_cast<int>(Font_UI.size())) return -1;
  return Font_UI[static_cast<std::size_t>(language)];
}

int FontManager::grouped_font_for(int language) const {
  if (language < 0 || language >= kLanguageCount) return -1;
  // The group is an index into Font_UI, not a slot: language 2 takes Font_UI[1], language 6 takes
  // Font_UI[4].
  const int group = language == 0 ? 0 : (language <= 3 ? 1 : 4);
  return font_for(group);
}

namespace {

const DataTableManager* tables_of() { return DataTableManager::Instance.get(); }

void apply_font(engine::Label& label, int slot) {
  if (slot >= 0) label.set_font(slot);
}

}  // namespace

void LocalizedLabel::on_first_frame() {
  auto* label = object().get<engine::Label>();
  if (!label) return;
  const int language = current_language(world());
  // The text() overrides here ignore this argument, as the table lookups read the language
  // themselves.
  label->set_text(text(language));
  if (FontManager::Instance) apply_font(*label, FontManager::Instance->font_for(language));
}

std::string Language_Set_Csv::text(int) const { return tables_of() ? tables_of()->GetLanguageData(CSVNUM) : ""; }

std::string Language_Set_Csv_InGame::text(int) const {
  return tables_of() ? tables_of()->GetLanguageData(CSVNUM) : "";
}

std::string Language_Set_Csv2::text(int) const { return tables_of() ? tables_of()->GetLanguageData_2(CSVNUM) : ""; }

std::string Language_Csv_Data::text(int) const { return tables_of() ? tables_of()->GetLanguageData_2(CSVNUM) : ""; }

void Set_Csv_Added::settings(engine::Settings& s) {
  s.field("FOR", FOR);
  s.field("CSVNUM", CSVNUM);
  s.field("BAC", BAC);
}

std::string Set_Csv_Added::text(int) const {
  // FOR and BAC still show when the manager or the row is absent.
  return FOR + (tables_of() ? tables_of()->GetLanguageData(CSVNUM) : "") + BAC;
}

void Language_Set_Csv_mix::settings(engine::Settings& s) {
  s.field("F_STRING", F_STRING);
  s.field("F_CSV", F_CSV);
  s.field("M_STRING", M_STRING);
  s.field("B_CSV", B_CSV);
  s.field("B_STRING", B_STRING);
}

std::string Language_Set_Csv_mix::text(int) const {
  const DataTableManager* t = tables_of();
  std::string out = F_STRING;
  // A key left at 0 is looked up like any other, so it logs an error if the table has no row 0.
  out += t ? t->GetLanguageData(F_CSV) : "";
  out += M_STRING;
  out += t ? t->GetLanguageData(B_CSV) : "";
  out += B_STRING;
  return out;
}

void Language_Set::settings(engine::Settings& s) {
  s.field("JUSTFONT", JUSTFONT);
  s.field("ENG", ENG);
  s.field("KOR", KOR);
  s.field("JAP", JAP);
  s.field("CHA", CHA);
  s.field("THI", THI);
  s.field("IND", IND);
  s.field("RUA", RUA);
  s.field("VIT", VIT);
  s.field("POR", POR);
  s.field("GER", GER);
}

void Language_Set::on_first_frame() {
  auto* label = object().get<engine::Label>();
  if (!label) return;
  const int language = current_language(world());
  if (language < 0 || language >= kLanguageCount) return;  // left as designed
  if (FontManager::Instance) apply_font(*label, FontManager::Instance->grouped_font_for(language));
  if (JUSTFONT) return;
  // The order must follow the language numbers, as the language indexes this array directly.
  std::string* texts[kLanguageCount] = {&ENG, &KOR, &JAP, &CHA, &THI, &IND, &RUA, &VIT, &POR, &GER};
  for (int i = 1; i < kLanguageCount; ++i) {
    // Overwrites the component's own field; with language 4 and an empty THI, the label shows ENG.
    // Language switches play no part here.
    if (texts[i]->empty()) *texts[i] = ENG;
  }
  label->set_text(*texts[language]);
}

void Language_Test::settings(engine::Settings& s) {
  s.field("TestMode", TestMode);
  s.field("Language_", Language_);
}

void Language_Test::on_create() {
  if (!TestMode || Language_ < 0 || Language_ > 3) return;
  // Replaces the stored choice, but a launch language still takes precedence in current_language.
  if (auto* store = world().service<engine::PrefStore>()) store->set_int(kLanguageKey, Language_);
}

}  // namespace tables
