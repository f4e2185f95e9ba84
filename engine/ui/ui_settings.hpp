#pragma once
// Setting helpers shared by the widget components: colours as "rrggbb" text,
// pairs and triples of numbers as lists, and named choices as words.
//
// A Settings visitor reads or writes each field synchronously inside the call, so
// these helpers pass it a local value made from the member and convert back only
// when the visitor changed it: dumping or inspecting never alters a member (a
// colour that is not a whole 8-bit value survives a dump unchanged).

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/settings.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/color.hpp"

namespace engine {

// "rrggbb" of a colour (its alpha is a setting of its own).
std::string hex_rgb(Color color);

// "color": "rrggbb" sets red, green and blue; "rrggbbaa" sets the alpha too.
// Anything else is an error line naming the component, its object and the setting.
void color_field(Settings& s, const Component& owner, std::string_view name, Color& color);
// [x, y]: exactly two numbers.
void vec2_field(Settings& s, const Component& owner, std::string_view name, Vec2& value);
// [x, y] or [x, y, z]; a missing z keeps the member's.
void vec3_field(Settings& s, const Component& owner, std::string_view name, Vec3& value);

// A named choice: the word for each value, in value order.
template <class E>
void choice_field(Settings& s, const Component& owner, std::string_view name, E& value,
                  std::initializer_list<std::string_view> words);

namespace detail {
// The index of `word` in `words`, or -1 after an error line listing the words.
int choice_index(const Component& owner, std::string_view name, std::string_view word,
                 std::initializer_list<std::string_view> words);
}  // namespace detail

template <class E>
void choice_field(Settings& s, const Component& owner, std::string_view name, E& value,
                  std::initializer_list<std::string_view> words) {
  if (!s.may_touch(name)) return;
  const auto index = static_cast<std::size_t>(value);
  std::string word(index < words.size() ? *(words.begin() + index) : std::string_view());
  const std::string before = word;
  s.field(name, word);
  if (word == before) return;
  const int found = detail::choice_index(owner, name, word, words);
  if (found >= 0) value = static_cast<E>(found);
}

}  // namespace engine
