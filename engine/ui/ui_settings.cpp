/*
 * Passes colours, vectors and named choices through a settings visitor as text or lists. Each
 * field helper asks may_touch first, fills a local value from the member, lets the visitor work on
 * it and compares it with a copy taken beforehand. Only a value that differs is checked and
 * stored; a bad one goes to bad_setting, which logs it, and the member keeps what it had.
 */
#include "engine/ui/ui_settings.hpp"

#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace engine {

namespace {

void bad_setting(const Component& owner, std::string_view name, std::string_view what) {
  std::string line = owner.type().name();
  line += " on \"";
  line += owner.object().path();
  line += "\": setting \"";
  line += name;
  line += "\" ";
  line += what;
  log().error(line);
}

bool all_finite(const std::vector<float>& v) {
  for (float f : v) {
    if (!std::isfinite(f)) return false;
  }
  return true;
}

}  // namespace

std::string hex_rgb(Color color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t channel : {color.r8(), color.g8(), color.b8()}) {
    // High four bits first, then the low four: a channel of 200 (0xc8) gives "c" and then "8".
    out += kDigits[channel >> 4];
    out += kDigits[channel & 15];
  }
  return out;
}

void color_field(Settings& s, const Component& owner, std::string_view name, Color& color) {
  if (!s.may_touch(name)) return;
  std::string text = hex_rgb(color);
  const std::string before = text;
  s.field(name, text);
  if (text == before) return;
  const auto parsed = Color::parse_hex(text);
  if (!parsed) {
    bad_setting(owner, name, "must be \"rrggbb\" or \"rrggbbaa\" in hex digits");
    return;
  }
  // Eight digits bring their own alpha; otherwise the member's alpha is put back over the parsed
  // one.
  color = text.size() == 8 ? *parsed : parsed->with_alpha(color.a);
}

void vec2_field(Settings& s, const Component& owner, std::string_view name, Vec2& value) {
  if (!s.may_touch(name)) return;
  std::vector<float> list{value.x, value.y};
  const std::vector<float> before = list;
  s.field(name, list);
  if (list == before) return;
  if (list.size() != 2 || !all_finite(list)) {
    bad_setting(owner, name, "must be a list of two numbers");
    return;
  }
  value = {list[0], list[1]};
}

void vec3_field(Settings& s, const Component& owner, std::string_view name, Vec3& value) {
  if (!s.may_touch(name)) return;
  std::vector<float> list{value.x, value.y, value.z};
  const std::vector<float> before = list;
  s.field(name, list);
  if (list == before) return;
  if ((list.size() != 2 && list.size() != 3) || !all_finite(list)) {
    bad_setting(owner, name, "must be a list of two or three numbers");
    return;
  }
  // A list [4, 5] on a member whose z is 7 gives (4, 5, 7).
  value = {list[0], list[1], list.size() == 3 ? list[2] : value.z};
}

namespace detail {

// The position in words is the result, so their order must match the enum's values: "right" in
// {"left", "right"} returns 1. The quoted list grows during the search and is complete just when
// nothing matched, which is when the error needs it.
int choice_index(const Component& owner, std::string_view name, std::string_view word,
                 std::initializer_list<std::string_view> words) {
  int i = 0;
  std::string known;
  for (std::string_view w : words) {
    if (w == word) return i;
    if (!known.empty()) known += ", ";
    known += '"';
    known += w;
    known += '"';
    ++i;
  }
  std::string what = "must be one of ";
  what += known;
  bad_setting(owner, name, what);
  return -1;
}

}  // namespace detail

}  // namespace engine
