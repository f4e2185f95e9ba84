// Font discovery: slot chains from fontconfig's answers, and the world's text
// service with and without fonts.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/fixed_text_engine.hpp"
#include "engine/render/font_finder.hpp"
#include "engine/render/text_service.hpp"
#include "engine/render/ttf_text_engine.hpp"

using engine::FontMatch;
using engine::FontSet;

namespace {

// A fontconfig stand-in: named patterns answer with their face, any other pattern
// with `fallback` (fontconfig always answers something when any font exists).
struct FakeFontconfig {
  // The transparent comparator lets find take the string_view pattern without building a
  // std::string.
  std::map<std::string, FontMatch, std::less<>> faces;
  // When empty, an unknown pattern gives no answer, as on a machine without fonts.
  std::optional<FontMatch> fallback;
  std::optional<FontMatch> operator()(std::string_view pattern) const {
    const auto found = faces.find(pattern);
    return found != faces.end() ? std::optional<FontMatch>(found->second) : fallback;
  }
};

// The family comes first here, while FontMatch starts with the file. Languages stay empty unless a
// test fills them in.
FontMatch face(std::string family, std::string file, int index = 0) {
  return FontMatch{std::move(file), index, {std::move(family)}, {}};
}

// The four CJK faces share one collection file and differ only in family and index, so a finder
// that told faces apart by file alone would merge them. Unknown patterns get Noto Sans back, a
// family that was not asked for.
FakeFontconfig noto_machine() {
  FakeFontconfig fc;
  fc.faces["Noto Sans"] = face("Noto Sans", "NotoSans.ttf");
  fc.faces["DejaVu Sans"] = face("DejaVu Sans", "DejaVuSans.ttf");
  fc.faces["Noto Sans Thai"] = face("Noto Sans Thai", "NotoSansThai.ttf");
  const char* cjk[] = {"JP", "KR", "SC", "TC"};
  for (int i = 0; i < 4; ++i) {
    std::string family = "Noto Sans CJK ";
    family += cjk[i];
    fc.faces[family] = face(family, "NotoSansCJK.ttc", i);
  }
  fc.fallback = fc.faces["Noto Sans"];
  return fc;
}

// A slot is a chain of indices into the shared face list, and its front is the face tried first.
// The slot must exist and its chain must not be empty.
const engine::FontFace& primary(const FontSet& fonts, int slot) {
  return fonts.faces[static_cast<std::size_t>(fonts.slots[static_cast<std::size_t>(slot)].front())];
}

// Looks at the whole chain, so it tells that a family can be reached, not at which place.
bool chain_has(const FontSet& fonts, int slot, std::string_view family) {
  for (int f : fonts.slots[static_cast<std::size_t>(slot)])
    if (fonts.faces[static_cast<std::size_t>(f)].family == family) return true;
  return false;
}

TEST(FindFonts, EverySlotHasItsPrimaryThenCjkAndThai) {
  const FontSet fonts = engine::find_fonts(noto_machine());
  ASSERT_EQ(fonts.slots.size(), static_cast<std::size_t>(engine::kFontSlotCount));
  const std::pair<int, const char*> primaries[] = {
      {engine::kFontEnglish, "Noto Sans"},
      {engine::kFontKorean, "Noto Sans CJK KR"},
      {engine::kFontJapanese, "Noto Sans CJK JP"},
      {engine::kFontChineseSimplified, "Noto Sans CJK SC"},
      {engine::kFontChineseTraditional, "Noto Sans CJK TC"},
      {engine::kFontRussian, "Noto Sans"},
      {engine::kFontVietnamese, "Noto Sans"},
      {engine::kFontThai, "Noto Sans Thai"}};
  for (const auto& [slot, family] : primaries)
    EXPECT_EQ(primary(fonts, slot).family, family) << slot;
  // Whatever the language, Chinese and Thai text must find a face further down the chain.
  for (int slot = 0; slot < engine::kFontSlotCount; ++slot) {
    EXPECT_TRUE(chain_has(fonts, slot, "Noto Sans CJK SC")) << slot;
    EXPECT_TRUE(chain_has(fonts, slot, "Noto Sans Thai")) << slot;
  }
  // Faces are shared: four CJK faces of one collection, each once.
  EXPECT_EQ(fonts.faces.size(), 7u);
  // Seven faces are Noto Sans, DejaVu Sans, the Thai one and four CJK ones. Only the Thai face
  // carries a script name.
  for (const auto& f : fonts.faces) EXPECT_EQ(f.script, f.family == "Noto Sans Thai" ? "Thai" : "");
}

// Fontconfig answers with some font even when it lacks the language, so an answer counts by the
// languages it lists. DejaVu Sans comes back for the Korean family name but lists only en and ru,
// so Korean goes to the face found through lang=ko.
TEST(FindFonts, StandInsCountOnlyWhenTheyCoverTheLanguage) {
  FakeFontconfig fc;
  FontMatch dejavu = face("DejaVu Sans", "DejaVuSans.ttf");
  dejavu.languages = {"en", "ru"};
  FontMatch han = face("WenQuanYi Zen Hei", "wqy.ttc");
  han.languages = {"en", "zh-cn", "ja", "ko"};
  fc.faces["DejaVu Sans"] = dejavu;
  for (const char* language : {"zh-cn", "ja", "ko"}) {
    std::string pattern = "sans-serif:lang=";
    pattern += language;
    fc.faces[pattern] = han;
  }
  fc.fallback = dejavu;  // what fontconfig says for "Noto Sans CJK KR" or "lang=th" here
  const FontSet fonts = engine::find_fonts(fc);
  // The Han face answers three patterns and DejaVu Sans all the others, yet each is stored once.
  ASSERT_EQ(fonts.faces.size(), 2u);
  EXPECT_EQ(primary(fonts, engine::kFontKorean).family, "WenQuanYi Zen Hei");
  EXPECT_EQ(primary(fonts, engine::kFontEnglish).family, "DejaVu Sans");
  EXPECT_TRUE(chain_has(fonts, engine::kFontGerman, "WenQuanYi Zen Hei"));
  EXPECT_EQ(primary(fonts, engine::kFontThai).family, "DejaVu Sans");  // no Thai face at all
}

TEST(FindFonts, NothingFoundGivesAnEmptySet) {
  const FontSet fonts = engine::find_fonts(FakeFontconfig{});
  EXPECT_TRUE(fonts.empty());
  EXPECT_TRUE(fonts.slots.empty());
}

// Asks the real fontconfig, so it passes only where CJK and Thai fonts are installed.
TEST(FindFonts, FontconfigOnThisMachineHasCjkAndThaiFaces) {
  const FontSet fonts = engine::find_fonts();
  ASSERT_FALSE(fonts.empty()) << "fontconfig found no font";
  for (int slot : {engine::kFontKorean, engine::kFontJapanese, engine::kFontChineseSimplified,
                   engine::kFontChineseTraditional})
    EXPECT_NE(primary(fonts, slot).family.find("CJK"), std::string::npos) << slot;
  EXPECT_EQ(primary(fonts, engine::kFontThai).script, "Thai");
}

class TextServiceTest : public ::testing::Test {
 protected:
  // The log is shared by the whole process, so old captures are cleared before the test and
  // capture is switched off again after it.
  void SetUp() override {
    engine::log().clear_captured();
    engine::log().set_capture(true);
  }
  void TearDown() override {
    engine::log().set_capture(false);
    engine::log().clear_captured();
  }
  // A fixture member, so it outlives the services that the test bodies create on it.
  engine::World world;
};

TEST_F(TextServiceTest, NoFontsMeansOneErrorAndTheFixedEngine) {
  // Errors are compared with this starting count, since the log may already hold some from earlier
  // tests.
  const std::size_t errors = engine::log().count(engine::LogLevel::Error);
  {
    // The service registers its engine with the world when built and takes it back when destroyed.
    // The inner block ends its life early, so the null check after it can see that.
    engine::TextService service(world, engine::make_text_engine(FontSet{}));
    EXPECT_NE(dynamic_cast<engine::FixedTextEngine*>(world.service<engine::TextEngine>()), nullptr);
    EXPECT_EQ(engine::log().count(engine::LogLevel::Error), errors + 1);
    EXPECT_TRUE(engine::log().has_captured("found no font"));
  }
  EXPECT_EQ(world.service<engine::TextEngine>(), nullptr);
}

TEST_F(TextServiceTest, FontsThatDoNotOpenFallBackWithAWarning) {
  FontSet broken;
  broken.faces.push_back({"Missing Sans", "/nonexistent/missing.ttf", 0, ""});
  broken.slots.push_back({0});
  engine::TextService service(world, engine::make_text_engine(broken));
  EXPECT_NE(dynamic_cast<engine::FixedTextEngine*>(&service.engine()), nullptr);
  EXPECT_TRUE(engine::log().has_captured("cannot open font Missing Sans"));
}

TEST_F(TextServiceTest, AFaceThatDoesNotOpenIsPassedOverWhenItIsFirstNeeded) {
  FontSet fonts = engine::find_fonts();
  ASSERT_FALSE(fonts.empty());
  // Added at the end because slots hold indices: the existing chains stay valid, and only the
  // English one is changed to try the missing face first.
  fonts.faces.push_back({"Missing Sans", "/nonexistent/missing.ttf", 0, ""});
  const int missing = static_cast<int>(fonts.faces.size()) - 1;
  auto& english = fonts.slots[engine::kFontEnglish];
  english.insert(english.begin(), missing);
  engine::TextService service(world, engine::make_text_engine(fonts));
  auto* ttf = dynamic_cast<engine::TtfTextEngine*>(&service.engine());
  ASSERT_NE(ttf, nullptr) << "the engine opens with a good face";
  // Faces are opened when text first needs them, so building the engine must not log the warning
  // yet; the measure call below brings it out.
  EXPECT_FALSE(engine::log().has_captured("cannot open font Missing Sans")) << "not opened yet";
  engine::TextStyle style;
  style.size = 24;
  EXPECT_GT(service.engine().measure("Hold", style).width, 0);
  EXPECT_TRUE(engine::log().has_captured("cannot open font Missing Sans"));
  // With the missing face passed over, the next in the English chain serves the letter. This
  // expects Noto Sans on the machine.
  EXPECT_EQ(ttf->face_for(engine::kFontEnglish, U'H').family, "Noto Sans");
}

TEST_F(TextServiceTest, InstallRegistersTheTtfEngine) {
  const auto service = engine::install_text_engine(world);
  engine::TextEngine* registered = world.service<engine::TextEngine>();
  ASSERT_NE(registered, nullptr);
  EXPECT_NE(dynamic_cast<engine::TtfTextEngine*>(&service->engine()), nullptr);
  engine::TextStyle style;
  style.size = 24;
  // The registered engine need not be the TTF engine itself, so the two are compared by the width
  // they measure.
  EXPECT_EQ(registered->measure("Hold 最大", style).width,
            service->engine().measure("Hold 最大", style).width)
      << "the registered engine draws with the TTF engine";
}

TEST_F(TextServiceTest, AServiceWhoseTextsAreNeverUsedEndsCleanly) {
  const auto service = engine::install_text_engine(world);
  // Ending a frame must work before any text was measured or drawn, and so must the service's
  // destruction right after, while the world still exists.
  world.service<engine::TextEngine>()->end_frame();  // nothing made for it
}

}  // namespace
