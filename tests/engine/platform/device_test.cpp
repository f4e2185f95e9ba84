/*
 * Checks how a locale tag becomes a language name, and how a device object picks its data folder,
 * keeps its id in a file there and reads the system language. The tests build short-lived device
 * objects over temporary folders, so an id that repeats has to come from the device_id file. The
 * Linux tests steer the process environment, which the whole test binary shares, through a scope
 * guard that puts the old values back. The last test covers a device whose answers are set by
 * hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/platform/device.hpp"
#include "tests/engine/platform/temp_folder.hpp"

namespace engine {
namespace {

using testing_support::TempFolder;

// The language part alone decides the name, in either letter case, and it ends at the first hyphen
// or underscore: "de_DE.UTF-8" is cut to "de" and gives German. That part has to match whole, so
// "eng" does not pass as "en", and an empty tag gives Unknown.
TEST(LanguageNameForLocale, Table) {
  struct Case {
    const char* tag;
    const char* name;
  };
  const Case cases[] = {
      {"en", "English"},
      {"en-US", "English"},
      {"EN_gb", "English"},
      {"ko-KR", "Korean"},
      {"ja", "Japanese"},
      {"de-AT", "German"},
      {"fr-CA", "French"},
      {"es-419", "Spanish"},
      {"pt-BR", "Portuguese"},
      {"ru", "Russian"},
      {"it", "Italian"},
      {"th", "Thai"},
      {"vi", "Vietnamese"},
      {"id", "Indonesian"},
      {"in", "Indonesian"},
      {"tr", "Turkish"},
      {"el", "Greek"},
      {"nl-BE", "Dutch"},
      {"da", "Danish"},
      {"lv", "Latvian"},
      {"ro", "Romanian"},
      {"lb", "Letzebuergesch"},
      {"lt", "Lithuanian"},
      {"bg", "Bulgarian"},
      {"sv-FI", "Swedish"},
      {"sk", "Slovak"},
      {"sl", "Slovenian"},
      {"et", "Estonian"},
      {"cs", "Czech"},
      {"sr-Latn-RS", "SerboCroatian"},
      {"hr", "SerboCroatian"},
      {"bs", "SerboCroatian"},
      {"pl", "Polish"},
      {"fi", "Finnish"},
      {"hu", "Hungarian"},
      {"ar-EG", "Arabic"},
      {"hi-IN", "Hindi"},
      {"he", "Hebrew"},
      {"iw", "Hebrew"},
      {"nb-NO", "Norwegian"},
      {"uk", "Ukrainian"},
      {"ca", "Catalan"},
      {"de_DE.UTF-8", "German"},
      {"ca_ES@valencia", "Catalan"},
      // Chinese, whatever the script or region.
      {"zh-Hans", "Chinese"},
      {"zh-CN", "Chinese"},
      {"zh_SG", "Chinese"},
      {"zh-Hans-HK", "Chinese"},
      {"zh-Hant", "Chinese"},
      {"zh-TW", "Chinese"},
      {"zh-HK", "Chinese"},
      {"zh-Hant-CN", "Chinese"},
      {"zh", "Chinese"},
      {"ZH", "Chinese"},
      {"zh-US", "Chinese"},
      // Not languages we know.
      {"", "Unknown"},
      {"C", "Unknown"},
      {"POSIX", "Unknown"},
      {"xx-YY", "Unknown"},
      {"eng", "Unknown"},
      {"e", "Unknown"},
      {"-en", "Unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(language_name_for_locale(c.tag), c.name) << '"' << c.tag << '"';
  }
}

// The length test is needed beside the character scan, because find_first_not_of also returns npos
// for an empty string. Capital hex digits do not pass.
bool looks_like_device_id(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Binary mode keeps line endings as stored, so a comparison sees the exact bytes. A file that
// cannot be opened reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SystemDevice, DeviceIdIsCreatedOnceAndKept) {
  TempFolder folder;
  const auto data = folder.path() / "nested" / "data";  // Created on demand.
  // This object is gone after the statement, and the later calls build new ones, so a matching id
  // was not simply held in a member.
  const std::string id = SystemDevice(data).device_id();
  EXPECT_TRUE(looks_like_device_id(id)) << id;
  // The file holds the 32 characters and nothing else, not even a newline.
  EXPECT_EQ(read_file(data / "device_id"), id);
  EXPECT_EQ(SystemDevice(data).device_id(), id);
  EXPECT_EQ(SystemDevice(data).data_folder(), data);
  EXPECT_FALSE(std::filesystem::exists(data / "device_id.tmp"));

  // Another folder is another identity.
  TempFolder other;
  EXPECT_NE(SystemDevice(other.path()).device_id(), id);
}

TEST(SystemDevice, ToleratesTrailingNewlineAndReplacesInvalidId) {
  TempFolder folder;
  const std::string kept = "00112233445566778899aabbccddeeff";
  // The stream is a temporary that closes at the end of this statement, so the text is written out
  // before the device reads it.
  std::ofstream(folder.path() / "device_id") << kept << "\n";
  EXPECT_EQ(SystemDevice(folder.path()).device_id(), kept);

  // Rejected in turn: no text, characters outside hex, capital digits, and 33 digits where 32 are
  // needed.
  const char* invalid[] = {"", "not an id", "00112233445566778899AABBCCDDEEFF",
                           "00112233445566778899aabbccddeeff0"};
  for (const char* text : invalid) {
    // Truncation drops the id that the previous round wrote, leaving the bad text alone in the
    // file.
    std::ofstream(folder.path() / "device_id", std::ios::trunc) << text;
    const std::string id = SystemDevice(folder.path()).device_id();
    EXPECT_TRUE(looks_like_device_id(id)) << text;
    EXPECT_NE(id, text);
    EXPECT_EQ(read_file(folder.path() / "device_id"), id);
  }
}

TEST(SystemDevice, UnusableFolderIsAnError) {
  TempFolder folder;
  // A regular file stands where a parent folder is needed, so the data folder cannot be created.
  // The constructor itself throws, before an id is asked for.
  const auto file = folder.path() / "a file";
  std::ofstream(file) << "x";
  EXPECT_THROW(SystemDevice{file / "data"}, DeviceError);
}

#if defined(__linux__)
// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv final {
 public:
  // A null value unsets the variable.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // The old value is copied before the change, because the pointer from getenv may stop being
    // valid once the variable is set or unset.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  // A copy would restore the variable a second time, at the end of some other scope.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Held as a bare pointer, so the name must outlive the guard. The tests pass string literals.
  const char* m_name;
  // Empty means the variable was unset, which is not the same as being set to an empty string.
  std::optional<std::string> m_old;
};

TEST(SystemDevice, LanguageComesFromTheSystemLocale) {
  TempFolder folder;
  // One device serves all rows although it is built before the variables change, so the language
  // has to be looked up on each call. A name remembered from the first row would fail on the
  // German one.
  const SystemDevice device(folder.path());
  // On Linux SDL reads the POSIX locale variables (which ones depends on its
  // version, so all are set). The first preference wins.
  struct Case {
    const char* language;
    const char* locale;
    const char* name;
  };
  const Case cases[] = {{"zh_TW:en_US", "zh_TW.UTF-8", "Chinese"},
                        {"zh_CN", "zh_CN.UTF-8", "Chinese"},
                        {"de_AT:fr", "de_AT.UTF-8", "German"}};
  for (const Case& c : cases) {
    const ScopedEnv language("LANGUAGE", c.language);
    const ScopedEnv all("LC_ALL", c.locale);
    const ScopedEnv lang("LANG", c.locale);
    EXPECT_EQ(device.language_name(), c.name) << c.language;
  }
}

TEST(SystemDevice, LocaleVariablesAreTakenInTheCLibrarysOrder) {
  // LC_ALL, then LC_MESSAGES, then LANG; "C" and "POSIX" name no language and
  // pass on, to LANGUAGE's list last.
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* language;
    const char* tag;
  };
  // The tag drops codeset and modifier and takes a hyphen: "pt_BR.UTF-8@euro" becomes "pt-BR".
  // Empty values in that row pass on just as unset ones do. In the fifth row LANG names no
  // language, so LANGUAGE is searched, "POSIX" is skipped and "ko_KR" wins before "en".
  const Case cases[] = {
      {"fr_FR.UTF-8", "de_DE.UTF-8", "it_IT.UTF-8", "es", "fr-FR"},
      {nullptr, "de_DE.UTF-8", "it_IT.UTF-8", nullptr, "de-DE"},
      {"", "", "pt_BR.UTF-8@euro", nullptr, "pt-BR"},
      {"C.UTF-8", nullptr, "ja_JP.UTF-8", nullptr, "ja-JP"},
      {nullptr, nullptr, "C.UTF-8", "POSIX:ko_KR:en", "ko-KR"},
      {nullptr, nullptr, "POSIX", nullptr, ""},
      {nullptr, nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    const ScopedEnv all("LC_ALL", c.all);
    const ScopedEnv messages("LC_MESSAGES", c.messages);
    const ScopedEnv lang("LANG", c.lang);
    const ScopedEnv language("LANGUAGE", c.language);
    EXPECT_EQ(preferred_locale_tag(), c.tag) << (c.lang ? c.lang : "(no LANG)");
  }
  TempFolder folder;
  // These guards last to the end of the test. With LANG at "C" and the rest unset no tag is found,
  // and the device reports Unknown instead of failing.
  const ScopedEnv all("LC_ALL", nullptr);
  const ScopedEnv messages("LC_MESSAGES", nullptr);
  const ScopedEnv lang("LANG", "C");
  const ScopedEnv language("LANGUAGE", nullptr);
  EXPECT_EQ(SystemDevice(folder.path()).language_name(), "Unknown");
}

TEST(SystemDevice, PreferenceFolderIsTheDesktopsDataFolder) {
  TempFolder folder;
  {
    // The path is a temporary, but setenv copies the value before it goes away at the end of this
    // declaration.
    const ScopedEnv data("XDG_DATA_HOME", (folder.path() / "data").c_str());
    const auto made = system_preference_folder();
    // The trailing slash counts, since paths compare element by element and a final slash adds an
    // empty element.
    EXPECT_EQ(made, folder.path() / "data/Brimhold/Brimhold/");
    EXPECT_TRUE(std::filesystem::is_directory(made));
  }
  {
    const ScopedEnv data("XDG_DATA_HOME", nullptr);
    const ScopedEnv home("HOME", (folder.path() / "home/").c_str());
    EXPECT_EQ(system_preference_folder(), folder.path() / "home/.local/share/Brimhold/Brimhold/");
    // A device built without a folder uses this same one.
    EXPECT_EQ(SystemDevice().data_folder(), system_preference_folder());
  }
  {
    // With a regular file as the base, no folder can be made below it.
    std::ofstream(folder.path() / "a file") << "x";
    const ScopedEnv data("XDG_DATA_HOME", (folder.path() / "a file").c_str());
    EXPECT_THROW(system_preference_folder(), DeviceError);
  }
  // Neither variable gives a base now, and that is an error rather than a fallback to some other
  // folder.
  const ScopedEnv data("XDG_DATA_HOME", nullptr);
  const ScopedEnv home("HOME", nullptr);
  EXPECT_THROW(system_preference_folder(), DeviceError);
}
#endif

TEST(FixedDevice, ReturnsWhatTheTestSets) {
  FixedDevice device("Korean", "ffffffffffffffffffffffffffffffff", "/saves");
  EXPECT_EQ(device.language_name(), "Korean");
  EXPECT_EQ(device.device_id(), "ffffffffffffffffffffffffffffffff");
  EXPECT_EQ(device.data_folder(), std::filesystem::path("/saves"));
  // The name comes back as given, with no check against the locale table, which has no such entry.
  device.set_language_name("ChineseTraditional");
  EXPECT_EQ(device.language_name(), "ChineseTraditional");
  EXPECT_TRUE(looks_like_device_id(FixedDevice().device_id()));
}

}  // namespace
}  // namespace engine
