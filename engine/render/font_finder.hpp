#pragma once
// Font discovery: which installed font files draw each font slot. Fonts are found
// through fontconfig's library, never by path, so the game runs on any
// machine that has the font packages of our setup, or similar fonts.
//
// A font slot is the label font of one game language (slot = language number,
// 0 English to 9 German) or of Thai (slot 10). Each slot is a chain of faces: the
// primary face first, then fallbacks. Every chain holds a CJK face, because the
// game shows "最大" and "秒" in every language, and a Thai face. A face that
// fontconfig does not have is left out of the chains; the text engines pick, per
// character, the first face of the chain that has its glyph.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum FontSlot : int {
  kFontEnglish = 0,
  kFontKorean = 1,
  kFontJapanese = 2,
  kFontChineseSimplified = 3,
  kFontChineseTraditional = 4,
  kFontIndonesian = 5,
  kFontRussian = 6,
  kFontVietnamese = 7,
  kFontPortuguese = 8,
  kFontGerman = 9,
  kFontThai = 10,
};
inline constexpr int kFontSlotCount = 11;

struct FontFace {
  std::string family;
  std::string file;
  int index = 0;       // the face inside a collection (.ttc)
  std::string script;  // ISO 15924 script to shape with ("Thai"); empty: HarfBuzz guesses
  friend bool operator==(const FontFace&, const FontFace&) = default;
};

struct FontSet {
  std::vector<FontFace> faces;
  std::vector<std::vector<int>> slots;  // per slot: indices into faces, primary first
  bool empty() const { return faces.empty(); }
};

// What fontconfig answered for a pattern: its best face, which may be a stand-in
// when nothing installed matches (fontconfig always answers if any font exists).
struct FontMatch {
  std::string file;
  int index = 0;
  std::vector<std::string> families;
  std::vector<std::string> languages;  // fontconfig language tags the face covers
};

using FontMatcher = std::function<std::optional<FontMatch>(std::string_view pattern)>;

// Asks fontconfig's library, as `fc-match PATTERN` would, for one pattern (its
// configuration is loaded at the first call); nothing when fontconfig has no
// configuration, cannot read the pattern, or names no file.
std::optional<FontMatch> fc_match(std::string_view pattern);

// The slots' chains from what `match` answers. A named face counts only when the
// answer carries that family; a language stand-in ("sans-serif:lang=th") counts
// only when the answer covers the language. Faces are shared between slots.
FontSet find_fonts(const FontMatcher& match);
// The same with fontconfig; logs nothing (the caller decides how loud a miss is).
FontSet find_fonts();

// One line per slot, "slot 1: Noto Sans CJK KR, Noto Sans, ...", for logs and reports.
std::string describe_fonts(const FontSet& fonts);

}  // namespace engine
