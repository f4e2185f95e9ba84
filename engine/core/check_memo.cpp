/*
 * Stores the result of a data check as tab-separated text and reads it back only when it matches.
 * A caller gets a key from hash_bytes, into which program_identity can be chained, and passes the
 * same key to write_check_memo and later to read_check_memo. The two must agree on the layout: a
 * header line, a key line, one line of nine fields for each use, then "end". The reader refuses
 * the whole memo at the first thing it does not expect, so a caller gets either all the uses or
 * nothing.
 */
#include "engine/core/check_memo.hpp"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

constexpr std::string_view kHeader = "brimhold data check 1";
constexpr char kListSeparator = '\x1f';

// Spreads each input bit over the whole word. Each step can be undone, so two different words
// never give the same result; 0 stays 0.
std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

bool storable(std::string_view text) {
  return text.find_first_of(std::string_view("\t\n\r\x1f", 4)) == std::string_view::npos;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += kListSeparator;
    out += items[i];
  }
  return out;
}

// An empty text gives an empty list, as joined makes from one. Empty items between separators are
// kept: two separators in a row yield an empty item.
std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  for (;;) {
    const std::size_t end = text.find(kListSeparator);
    out.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return out;
    text.remove_prefix(end + 1);
  }
}

std::string hex(std::uint64_t v) {
  // Sixteen digits and the closing null. The fixed width lets the key line be compared as text:
  // 255 becomes 00000000000000ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed) {
  // The length goes in because the tail is padded with zeros: without it, "a" and "a" followed by
  // a zero byte would hash alike. For 20 bytes the loop takes two words and leaves a tail of 4.
  std::uint64_t h = seed ^ (bytes.size() * 0x9e3779b97f4a7c15ULL);
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ mix(w)) * 0x9e3779b97f4a7c15ULL;
  }
  std::uint64_t tail = 0;
  if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  return mix(h ^ mix(tail ^ 0x5851f42d4c957f2dULL));
}

std::optional<std::uint64_t> program_identity() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  struct stat info {};
  // If the program file was replaced while running, Linux marks the link's target as deleted, stat
  // finds no such path and there is no identity.
  if (stat(exe.c_str(), &info) != 0) return std::nullopt;
  const std::string facts = exe.string() + '\n' + std::to_string(info.st_size) + '\n' +
                            std::to_string(info.st_mtim.tv_sec) + '.' +
                            std::to_string(info.st_mtim.tv_nsec) + '\n' +
                            std::to_string(info.st_ino);
  return hash_bytes(facts, 0x6272696d686f6c64ULL);
}

std::optional<std::vector<AssetUse>> read_check_memo(const std::filesystem::path& file,
                                                     std::uint64_t key) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure, so this covers an unreadable size as well as an empty file.
  if (size <= 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(text.data(), size)) return std::nullopt;
  std::string_view rest = text;
  const auto next_line = [&rest](std::string_view& line) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return false;  // every line ends in a line break
    line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return true;
  };
  std::string_view line;
  if (!next_line(line) || line != kHeader) return std::nullopt;
  if (!next_line(line) || line != "key " + hex(key)) return std::nullopt;
  std::vector<AssetUse> uses;
  while (next_line(line)) {
    // A memo cut short (a full disk while it was written) has no end line.
    if (line == "end") return rest.empty() ? std::optional(std::move(uses)) : std::nullopt;
    // kind, component, setting, object, list, names, selected_by, file, line
    std::string_view f[9];
    std::size_t count = 0;
    for (;;) {
      const std::size_t tab = line.find('\t');
      // Tested before the store, so a tenth field rejects the memo and does not write past the
      // array.
      if (count == 9) return std::nullopt;
      f[count++] = line.substr(0, tab);
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    // The writer stores the kind as '0' plus its number. Only 0 to 3 are accepted, so a larger
    // kind needs this bound raised too.
    if (count != 9 || f[0].size() != 1 || f[0][0] < '0' || f[0][0] > '3' ||
        (f[4] != "0" && f[4] != "1")) {
      return std::nullopt;
    }
    AssetUse u;
    u.kind = static_cast<AssetKind>(f[0][0] - '0');
    u.component = f[1];
    u.setting = f[2];
    u.object = f[3];
    u.list = f[4] == "1";
    u.names = split(f[5]);
    u.selected_by = split(f[6]);
    u.file = f[7];
    int n = 0;
    const auto [end, error] = std::from_chars(f[8].data(), f[8].data() + f[8].size(), n);
    // The whole field must be a number that is not negative: "12x" stops early and "-3" parses,
    // but both are refused.
    if (f[8].empty() || error != std::errc() || end != f[8].data() + f[8].size() || n < 0) {
      return std::nullopt;
    }
    u.line = n;
    uses.push_back(std::move(u));
  }
  return std::nullopt;
}

void write_check_memo(const std::filesystem::path& file, std::uint64_t key,
                      const std::vector<AssetUse>& uses) {
  std::string out;
  out += kHeader;
  out += "\nkey " + hex(key) + '\n';
  for (const AssetUse& u : uses) {
    if (u.selected_by.empty()) continue;
    const std::string names = joined(u.names), selectors = joined(u.selected_by);
    for (std::string_view t : {std::string_view(u.component), std::string_view(u.setting),
                               std::string_view(u.object), std::string_view(u.file)}) {
      // Returns before any file is touched, so an older memo stays as it was.
      if (!storable(t)) return;
    }
    for (const auto* list : {&u.names, &u.selected_by}) {
      for (const std::string& t : *list) {
        if (!storable(t)) return;
      }
    }
    out += static_cast<char>('0' + static_cast<int>(u.kind));
    out += '\t' + u.component + '\t' + u.setting + '\t' + u.object + '\t' + (u.list ? "1" : "0") +
           '\t' + names + '\t' + selectors + '\t' + u.file + '\t' + std::to_string(u.line) + '\n';
  }
  out += "end\n";
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temporary = file.string() + ".new";
  {
    // The inner block closes the file before the rename. The flush is checked because a full disk
    // may show only when buffered bytes are written out.
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size())) || !f.flush()) {
      f.close();
      std::filesystem::remove(temporary, ec);
      return;
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) std::filesystem::remove(temporary, ec);
}

std::filesystem::path user_cache_file(std::string_view file) {
  // A variable that is set but empty counts as not set.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "brimhold" / file;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".cache" / "brimhold" / file;
  }
  return {};
}

}  // namespace engine
