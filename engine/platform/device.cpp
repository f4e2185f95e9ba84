#include "engine/platform/device.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/crypto.hpp"

namespace engine {

namespace {

struct LanguageEntry {
  std::string_view code;  // ISO 639-1, plus the retired codes systems still send.
  std::string_view name;
};

// Sorted by code for binary search.
constexpr std::array<LanguageEntry, 50> languages{{
    {"af", "Afrikaans"},      {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"bs", "SerboCroatian"},  {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
    {"de", "German"},         {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},
    {"et", "Estonian"},       {"eu", "Basque"},     {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},         {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "SerboCroatian"},
    {"hu", "Hungarian"},      {"id", "Indonesian"}, {"in", "Indonesian"}, {"is", "Icelandic"},
    {"it", "Italian"},        {"iw", "Hebrew"},     {"ja", "Japanese"},   {"ko", "Korean"},
    {"lb", "Letzebuergesch"}, {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"ms", "Malay"},
    {"nb", "Norwegian"},      {"nl", "Dutch"},      {"nn", "Norwegian"},  {"no", "Norwegian"},
    {"pl", "Polish"},         {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
    {"sh", "SerboCroatian"},  {"sk", "Slovak"},     {"sl", "Slovenian"},  {"sr", "SerboCroatian"},
    {"sv", "Swedish"},        {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},     {"zh", "Chinese"},
}};

static_assert(std::is_sorted(languages.begin(), languages.end(),
                             [](const LanguageEntry& a, const LanguageEntry& b) {
                               return a.code < b.code;
                             }));

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::vector<std::string> subtags(std::string_view tag) {
  // POSIX locales carry a codeset and modifier after the region.
  tag = tag.substr(0, tag.find_first_of(".@"));
  std::vector<std::string> out;
  while (!tag.empty()) {
    const std::size_t end = tag.find_first_of("-_");
    out.push_back(lower_ascii(tag.substr(0, end)));
    if (end == std::string_view::npos) break;
    tag.remove_prefix(end + 1);
  }
  return out;
}

bool is_device_id(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string path_text(const std::filesystem::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

std::string load_or_create_device_id(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "device_id";
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DeviceError("cannot read " + path_text(file));
    std::string text(64, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() &&
           std::string_view(" \t\r\n").find(text.back()) != std::string_view::npos) {
      text.pop_back();
    }
    if (is_device_id(text)) return text;
    log().warning("device: " + path_text(file) + " does not hold a device id; making a new one");
  } else if (ec) {
    throw DeviceError("cannot check " + path_text(file) + ": " + ec.message());
  }

  const std::string id = to_hex(random_bytes(16));
  // Write beside and rename over, so a crash never leaves a half-written id.
  const std::filesystem::path temp = folder / "device_id.tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << id;
    out.flush();
    if (!out) throw DeviceError("cannot write " + path_text(temp));
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) throw DeviceError("cannot replace " + path_text(file) + ": " + ec.message());
  log().info("device: created a new device id in " + path_text(folder));
  return id;
}

// One entry of a POSIX locale variable without its codeset and modifier ("de_AT"
// of "de_AT.UTF-8@euro"); empty for "C" and "POSIX", which name no language.
std::string_view locale_language_part(std::string_view entry) {
  entry = entry.substr(0, entry.find_first_of(".@"));
  if (entry == "C" || entry == "POSIX") return {};
  return entry;
}

// "de_AT" as the tag "de-AT".
std::string tag_form(std::string_view entry) {
  std::string tag(entry);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

}  // namespace

std::filesystem::path system_preference_folder() {
  // The per-user data folder of the desktop: $XDG_DATA_HOME, else ~/.local/share.
  std::string path;
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && *data_home) {
    path = data_home;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    path = std::string(home) + (std::string_view(home).ends_with('/') ? "" : "/") + ".local/share";
  } else {
    throw DeviceError("no preference folder: neither XDG_DATA_HOME nor HOME is set");
  }
  if (!path.ends_with('/')) path += '/';
  path += "Brimhold/Brimhold/";
  // Made one level at a time, private to the user, as the desktop's own folders are.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
      throw DeviceError("no preference folder: cannot create " + level + ": " +
                        std::strerror(errno));
    }
  }
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string preferred_locale_tag() {
  // The locale that names the language of messages, in the order the C library
  // itself takes them, then GNU's LANGUAGE list of further preferences. "C" and
  // "POSIX" name no language and pass the question on.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view entry = locale_language_part(value);
    if (!entry.empty()) return tag_form(entry);
  }
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = locale_language_part(rest.substr(0, colon));
      if (!entry.empty()) return tag_form(entry);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return {};
}

std::string language_name_for_locale(std::string_view tag) {
  const std::vector<std::string> parts = subtags(tag);
  if (parts.empty()) return "Unknown";
  const std::string& language = parts.front();
  const auto it = std::lower_bound(
      languages.begin(), languages.end(), language,
      [](const LanguageEntry& entry, std::string_view code) { return entry.code < code; });
  if (it == languages.end() || it->code != language) return "Unknown";
  return std::string(it->name);
}

SystemDevice::SystemDevice(std::filesystem::path data_folder)
    : m_data_folder(data_folder.empty() ? system_preference_folder() : std::move(data_folder)) {
  // The game's first use of the system is its record, read with MD5 and Triple DES
  // soon after: OpenSSL's set-up goes on beside the rest of the start.
  prepare_crypto();
  std::error_code ec;
  std::filesystem::create_directories(m_data_folder, ec);
  if (ec) throw DeviceError("cannot create " + path_text(m_data_folder) + ": " + ec.message());
  m_device_id = load_or_create_device_id(m_data_folder);
}

std::string SystemDevice::language_name() const {
  const std::string tag = preferred_locale_tag();
  return tag.empty() ? "Unknown" : language_name_for_locale(tag);
}

FixedDevice::FixedDevice(std::string language_name, std::string device_id,
                         std::filesystem::path data_folder)
    : m_language_name(std::move(language_name)),
      m_device_id(std::move(device_id)),
      m_data_folder(std::move(data_folder)) {}

}  // namespace engine
