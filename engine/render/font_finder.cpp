/*
 * Turns a fixed table of slots into chains of faces by asking a matcher for fontconfig patterns.
 * Each place in a chain is a group of alternatives tried in order: a query becomes a pattern, the
 * answer is checked against what the query wanted, and the first accepted one fills the place.
 * Accepted answers collect in one shared list of faces, and chains hold indices into it, so faces
 * must not be reordered or removed afterwards. The overload without a matcher passes in the real
 * fontconfig lookup.
 */
#include "engine/render/font_finder.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace engine {

namespace {

// One alternative for a place in a chain: a named family, or, when the family is
// missing, any face fontconfig says covers `language`.
struct Query {
  std::string_view family;    // empty: a language stand-in
  std::string_view language;  // fontconfig language tag
  std::string_view script;    // script the face is shaped with
};

// A place in a chain: the first alternative that fontconfig has fills it.
using Group = std::vector<Query>;

// A named family is accepted by its name alone; the language is checked only for the last entry,
// so this group and the next two differ only there.
const Group kLatin = {{"Noto Sans", "", ""}, {"DejaVu Sans", "", ""}, {"", "en", ""}};
const Group kCyrillic = {{"Noto Sans", "", ""}, {"DejaVu Sans", "", ""}, {"", "ru", ""}};
const Group kVietnamese = {{"Noto Sans", "", ""}, {"DejaVu Sans", "", ""}, {"", "vi", ""}};
// DejaVu again after the scripts: it has the widest range of symbols.
const Group kSymbols = {{"DejaVu Sans", "", ""}};
const Group kKorean = {{"Noto Sans CJK KR", "", ""}, {"", "ko", ""}};
const Group kJapanese = {{"Noto Sans CJK JP", "", ""}, {"", "ja", ""}};
const Group kSimplified = {{"Noto Sans CJK SC", "", ""}, {"", "zh-cn", ""}};
const Group kTraditional = {{"Noto Sans CJK TC", "", ""}, {"", "zh-tw", ""}};
const Group kThai = {{"Noto Sans Thai", "", "Thai"}, {"", "th", "Thai"}};

// Per slot, in slot order. Latin-script languages draw "最大" with Simplified
// Chinese forms first; every chain ends with all CJK forms and Thai.
std::vector<std::vector<const Group*>> slot_table() {
  const std::vector<const Group*> cjk_tail = {&kSimplified, &kJapanese, &kKorean, &kTraditional};
  // Korean, for example, becomes Korean, Latin, Simplified, Japanese, Korean, Traditional, Thai,
  // symbols. The repeated group yields the same face again, which find_fonts leaves out of the
  // chain.
  const auto chain = [&](std::initializer_list<const Group*> head) {
    std::vector<const Group*> groups(head);
    groups.insert(groups.end(), cjk_tail.begin(), cjk_tail.end());
    groups.push_back(&kThai);
    groups.push_back(&kSymbols);
    return groups;
  };
  // The position in this list is the slot number, so rows must keep the order of FontSlot.
  return {
      chain({&kLatin}),                 // 0 English
      chain({&kKorean, &kLatin}),       // 1 Korean
      chain({&kJapanese, &kLatin}),     // 2 Japanese
      chain({&kSimplified, &kLatin}),   // 3 Chinese, simplified
      chain({&kTraditional, &kLatin}),  // 4 Chinese, traditional
      chain({&kLatin}),                 // 5 Indonesian
      chain({&kCyrillic}),              // 6 Russian
      chain({&kVietnamese}),            // 7 Vietnamese
      chain({&kLatin}),                 // 8 Portuguese
      chain({&kLatin}),                 // 9 German
      chain({&kThai, &kLatin}),         // 10 Thai
  };
}

// Folds ASCII letters only; other bytes must match exactly. The size test comes first because
// std::equal reads as many characters from b as a holds.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Fontconfig answers with its nearest face even when the wanted one is missing: a request for
// "Noto Sans Thai" may return DejaVu Sans, which is refused here because none of its families has
// that name.
bool accepts(const Query& query, const FontMatch& match) {
  const auto& names = query.family.empty() ? match.languages : match.families;
  const std::string_view wanted = query.family.empty() ? query.language : query.family;
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return same_name(name, wanted); });
}

}  // namespace

std::optional<FontMatch> fc_match(std::string_view pattern) {
  // fontconfig's own configuration and caches, loaded once for the process and
  // released at its exit.
  static std::mutex guard;
  const std::lock_guard lock(guard);
  // Loaded under the lock by the first call. A failed load leaves null here for good: later calls
  // return nothing without trying again.
  static const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> loaded(
      FcInitLoadConfigAndFonts(), FcConfigDestroy);
  FcConfig* const config = loaded.get();
  if (config == nullptr) return std::nullopt;

  const std::string text(pattern);
  const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> wanted(
      FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str())), FcPatternDestroy);
  if (!wanted) return std::nullopt;
  // Both substitutions must come before the match: first the configuration's rules, then defaults
  // for whatever is still unset.
  FcConfigSubstitute(config, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> found(
      FcFontMatch(config, wanted.get(), &result), FcPatternDestroy);
  if (!found) return std::nullopt;

  // Strings read from `found` belong to it, so they are copied into the result before it is
  // destroyed.
  FcChar8* file = nullptr;
  if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr ||
      *file == 0) {
    return std::nullopt;
  }
  FontMatch match;
  match.file = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(found.get(), FC_INDEX, 0, &index) == FcResultMatch) match.index = index;
  FcChar8* family = nullptr;
  for (int n = 0; FcPatternGetString(found.get(), FC_FAMILY, n, &family) == FcResultMatch; ++n) {
    match.families.emplace_back(reinterpret_cast<const char*>(family));
  }
  FcLangSet* languages = nullptr;
  if (FcPatternGetLangSet(found.get(), FC_LANG, 0, &languages) == FcResultMatch && languages) {
    const std::unique_ptr<FcStrSet, decltype(&FcStrSetDestroy)> tags(FcLangSetGetLangs(languages),
                                                                     FcStrSetDestroy);
    if (tags) {
      FcStrList* list = FcStrListCreate(tags.get());
      while (FcChar8* tag = FcStrListNext(list)) {
        match.languages.emplace_back(reinterpret_cast<const char*>(tag));
      }
      FcStrListDone(list);
    }
  }
  return match;
}

FontSet find_fonts(const FontMatcher& match) {
  FontSet fonts;
  // Remembers misses as well as hits, so a pattern shared by several slots reaches `match` once.
  // Map entries stay in place, which keeps the references returned by ask valid as more are added.
  std::map<std::string, std::optional<FontMatch>, std::less<>> answers;
  const auto ask = [&](const std::string& pattern) -> const std::optional<FontMatch>& {
    auto found = answers.find(pattern);
    if (found == answers.end()) found = answers.emplace(pattern, match(pattern)).first;
    return found->second;
  };
  const auto face_of = [&](const Query& query, const FontMatch& answer) {
    const auto same = [&](const FontFace& f) {
      return f.file == answer.file && f.index == answer.index;
    };
    auto found = std::find_if(fonts.faces.begin(), fonts.faces.end(), same);
    if (found == fonts.faces.end()) {
      FontFace face;
      face.family = query.family.empty()
                        ? (answer.families.empty() ? answer.file : answer.families.front())
                        : std::string(query.family);
      face.file = answer.file;
      face.index = answer.index;
      fonts.faces.push_back(face);
      found = fonts.faces.end() - 1;
    }
    // Also reaches a face found earlier: one added without a script gains "Thai" when it later
    // fills the Thai place. A script once set stays.
    if (found->script.empty()) found->script = query.script;
    return static_cast<int>(found - fonts.faces.begin());
  };

  for (const auto& groups : slot_table()) {
    std::vector<int>& chain = fonts.slots.emplace_back();
    for (const Group* group : groups) {
      for (const Query& query : *group) {
        std::string pattern(query.family);
        if (query.family.empty()) {
          pattern = "sans-serif:lang=";
          pattern += query.language;
        }
        const std::optional<FontMatch>& answer = ask(pattern);
        if (!answer || !accepts(query, *answer)) continue;
        const int face = face_of(query, *answer);
        // The break follows even when the face is already in the chain: the group counts as
        // filled, and its later alternatives are not tried.
        if (std::find(chain.begin(), chain.end(), face) == chain.end()) chain.push_back(face);
        break;
      }
    }
  }
  // Without any face the chains would be eleven empty lists; clearing them leaves the same state
  // as a default FontSet.
  if (fonts.faces.empty()) fonts.slots.clear();
  return fonts;
}

FontSet find_fonts() {
  return find_fonts(fc_match);
}

// A slot with an empty chain still gets its line, such as "slot 3:"; a set without slots gives an
// empty string.
std::string describe_fonts(const FontSet& fonts) {
  std::string text;
  for (std::size_t slot = 0; slot < fonts.slots.size(); ++slot) {
    if (!text.empty()) text += '\n';
    text += "slot ";
    text += std::to_string(slot);
    text += ':';
    for (std::size_t i = 0; i < fonts.slots[slot].size(); ++i) {
      const FontFace& face = fonts.faces[static_cast<std::size_t>(fonts.slots[slot][i])];
      text += i == 0 ? " " : ", ";
      text += face.family;
    }
  }
  return text;
}

}  // namespace engine
