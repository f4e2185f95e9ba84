#pragma once
// Localization: the current language, text lookups and the label components that
// fill a label once, on their first frame.
//
// The current language is the number stored under "Language" (0 English, 1 Korean,
// 2 Japanese, 3 Chinese, 4 Thai, 5 Indonesian, 6 Russian, 7 Vietnamese, 8
// Portuguese, 9 German), unless the run was started with a language of its own.
// A lookup gives the row's English text for 0, the language's column for 1..9 when
// its switch is on (English when it is off), and an empty text for any other
// number. Labels take Font_UI[language]; a language outside the font list leaves a
// label's font as designed, so a bad stored value never indexes past the list.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/world.hpp"
#include "engine/render/font_finder.hpp"

namespace tables {

inline constexpr const char* kLanguageKey = "Language";
inline constexpr int kLanguageCount = 10;

int current_language(engine::World& world);

// The text of `row` for `language`, by the rule above.
template <class Row>
const std::string& text_of(const Row& row, int language, bool switch_on) {
  static const std::string empty;
  if (language == 0) return row.EN;
  if (language < 0 || language >= kLanguageCount) return empty;
  if (!switch_on) return row.EN;
  const std::string* columns[kLanguageCount] = {&row.EN, &row.KO, &row.JP, &row.CN, &row.TI,
                                               &row.IN, &row.RU, &row.VI, &row.PO, &row.GE};
  return *columns[language];
}

class FontManager final : public engine::Component {
  BRIM_COMPONENT(FontManager)
 public:
  static engine::Ref<FontManager> Instance;
  void settings(engine::Settings& s) override { s.field("Font_UI", Font_UI); }
  void on_create() override;
  // The font slot of the text engine for a language; -1 when there is none.
  int font_for(int language) const;
  // The grouped choice of Language_Set: 0 for English, 1 for Korean, Japanese and
  // Chinese, 4 for the others; -1 outside 0..9.
  int grouped_font_for(int language) const;

  // Font_UI[i] is the text engine's font slot used for language i. Language 4 is
  // Thai, whose slot is the Thai face (the text engine's slot 4 is Traditional
  // Chinese).
  std::vector<int> Font_UI{engine::kFontEnglish,   engine::kFontKorean,     engine::kFontJapanese,
                           engine::kFontChineseSimplified,                  engine::kFontThai,
                           engine::kFontIndonesian, engine::kFontRussian,   engine::kFontVietnamese,
                           engine::kFontPortuguese, engine::kFontGerman};
};

// The label components. Each fills the label widget of its own object once.
class LocalizedLabel : public engine::Component {
 public:
  void on_first_frame() override;

 protected:
  virtual std::string text(int language) const = 0;
};

class Language_Set_Csv final : public LocalizedLabel {
  BRIM_COMPONENT(Language_Set_Csv)
 public:
  void settings(engine::Settings& s) override { s.field("CSVNUM", CSVNUM); }
  int CSVNUM = 0;

 protected:
  std::string text(int language) const override;
};

class Language_Set_Csv_InGame final : public LocalizedLabel {
  BRIM_COMPONENT(Language_Set_Csv_InGame)
 public:
  void settings(engine::Settings& s) override { s.field("CSVNUM", CSVNUM); }
  int CSVNUM = 0;

 protected:
  std::string text(int language) const override;
};

class Language_Set_Csv2 final : public LocalizedLabel {
  BRIM_COMPONENT(Language_Set_Csv2)
 public:
  void settings(engine::Settings& s) override { s.field("CSVNUM", CSVNUM); }
  int CSVNUM = 0;

 protected:
  std::string text(int language) const override;
};

class Language_Csv_Data final : public LocalizedLabel {
  BRIM_COMPONENT(Language_Csv_Data)
 public:
  void settings(engine::Settings& s) override { s.field("CSVNUM", CSVNUM); }
  int CSVNUM = 0;

 protected:
  std::string text(int language) const override;
};

class Set_Csv_Added final : public LocalizedLabel {
  BRIM_COMPONENT(Set_Csv_Added)
 public:
  void settings(engine::Settings& s) override;
  std::string FOR;
  int CSVNUM = 0;
  std::string BAC;

 protected:
  std::string text(int language) const override;
};

class Language_Set_Csv_mix final : public LocalizedLabel {
  BRIM_COMPONENT(Language_Set_Csv_mix)
 public:
  void settings(engine::Settings& s) override;
  std::string F_STRING;
  int F_CSV = 0;
  std::string M_STRING;
  int B_CSV = 0;
  std::string B_STRING;

 protected:
  std::string text(int language) const override;
};

// A label with its own ten translations; an empty one falls back to ENG. With
// JUSTFONT only the (grouped) font is applied.
class Language_Set final : public engine::Component {
  BRIM_COMPONENT(Language_Set)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;

  bool JUSTFONT = false;
  std::string ENG, KOR, JAP, CHA, THI, IND, RUA, VIT, POR, GER;
};

// A development aid: stores its chosen language on creation when TestMode is on.
class Language_Test final : public engine::Component {
  BRIM_COMPONENT(Language_Test)
 public:
  void settings(engine::Settings& s) override;
  void on_create() override;
  bool TestMode = false;
  int Language_ = 0;  // English 0, Korean 1, Japanese 2 or Chinese 3
};

}  // namespace tables
