/*
 * Draws a placeholder sprite from nothing but its name. parse_placeholder_name matches the prefix
 * and reads the number, then draw_placeholder picks the drawing function for that kind, which
 * makes an image, paints it back to front and returns it. golden turns the number, or name_hash of
 * the name, into a hue. There is no stored state and no true randomness, so a name gives the same
 * picture on each call. Names that match no pattern end in box. Numbers reach the drawing
 * functions as zero or more, except for stars, where -1 means no number.
 */
#include "engine/render/placeholder_art.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/painter.hpp"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
const Color kInk = Color::rgb(0x101216);
const Color kWhite = Color::white();

// substr cuts the length to what is there, so a name shorter than the prefix compares unequal and
// nothing is read past its end.
bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The whole number at the start of `rest`, or -1.
int leading_number(std::string_view rest) {
  // The cast matters: isdigit is undefined for the negative values a signed char can hold.
  if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0]))) return -1;
  long long n = 0;
  for (char ch : rest) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) break;
    n = n * 10 + (ch - '0');
    // Stops after nine significant digits. The largest n that gets another digit is 99999999,
    // which gives at most 999999999 and still fits an int. Anything after the digits is ignored
    // and leading zeros vanish, so "t_4", "t_04" and "t_4_big" all read as 4.
    if (n > 99999999) break;
  }
  return static_cast<int>(n);
}

// The number anywhere after the prefix ("star_full_2" gives 2), or -1.
int trailing_number(std::string_view rest) {
  // Finds the first run of digits only; later ones are not looked at.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(rest[i]))) return leading_number(rest.substr(i));
  }
  return -1;
}

// Splits at underscores and lower-cases: "Btn_Play_On" gives "btn", "play", "on". There is at
// least one token, and doubled or trailing underscores give empty ones. A capital letter does not
// start a new token.
std::vector<std::string> lower_tokens(std::string_view name) {
  std::vector<std::string> out(1);
  for (char ch : name) {
    if (ch == '_') {
      out.emplace_back();
    } else {
      out.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
  }
  return out;
}

// Well spread hues for consecutive numbers.
float golden(std::uint64_t n) {
  // Steps by the golden ratio's fraction and keeps the part after the point, so neighbours land
  // far apart: 0 gives 0.13, 1 gives about 0.75, 2 about 0.37. The remainder keeps a 64-bit hash
  // small enough for the fraction to stay precise.
  const double v = static_cast<double>(n % 100000) * 0.6180339887498949 + 0.13;
  return static_cast<float>(v - std::floor(v));
}

std::string digits_of(int n) {
  return std::to_string(n);
}

// Corners of a regular polygon. Since y grows downward, a start of -90 degrees puts the first
// corner at the top.
std::vector<Vec2> regular(Vec2 c, float radius, int sides, float start_deg) {
  std::vector<Vec2> v;
  for (int i = 0; i < sides; ++i) {
    const float a =
        (start_deg + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) * kPi / 180.0f;
    v.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
  }
  return v;
}

// Corners alternate between the outer and inner radius, starting with a tip at the top. Five
// points make ten corners, 36 degrees apart.
std::vector<Vec2> star(Vec2 c, float outer, float inner, int points) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a =
        (-90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kPi / 180.0f;
    const float r = i % 2 == 0 ? outer : inner;
    v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return v;
}

// A number on a dark round badge, for shapes too busy to carry it directly.
void badge(Painter& p, Vec2 c, float radius, int n) {
  p.fill_circle(c, radius, kInk.with_alpha(0.85f));
  p.stroke_circle(c, radius, 3, kWhite);
  p.number(digits_of(n), c, radius * 0.9f, kWhite, 0, kInk);
}

// Draws a cut stone centred in the box, sized by its shorter side. The cuts are a kite, a hexagon,
// an octagon and a triangle.
void gem(Painter& p, const Rect& b, int cut, Color c) {
  const Vec2 o{b.x + b.w * 0.5f, b.y + b.h * 0.5f};
  const float r = std::min(b.w, b.h) * 0.46f;
  std::vector<Vec2> outline;
  switch (cut % 4) {
    case 0:
      outline = {{o.x, o.y - r},
                 {o.x + r * 0.85f, o.y - r * 0.2f},
                 {o.x, o.y + r},
                 {o.x - r * 0.85f, o.y - r * 0.2f}};
      break;
    case 1:
      outline = regular(o, r, 6, -90);
      break;
    case 2:
      // Starting at -67.5 degrees, half a step off the vertical, gives the octagon a flat top
      // edge.
      outline = regular(o, r, 8, -67.5f);
      break;
    default:
      outline = {{o.x, o.y - r}, {o.x + r, o.y + r * 0.8f}, {o.x - r, o.y + r * 0.8f}};
      break;
  }
  p.fill_polygon(outline, c);
  // The table facet: the outline shrunk toward the upper part, lighter.
  std::vector<Vec2> facet;
  // Each corner is pulled to half its distance from the centre in x and 45% in y, then lifted by
  // 0.18 r. For a 60 pixel box at (2, 2), r is 27.6 and the top corner moves from y 4.4 to about
  // 14.6.
  for (const Vec2& v : outline)
    facet.push_back({o.x + (v.x - o.x) * 0.5f, o.y - r * 0.18f + (v.y - o.y) * 0.45f});
  p.fill_polygon(facet, mix(c, kWhite, 0.35f));
  // The outline goes on after the facet, with a floor of 2 pixels so that it still shows on small
  // gems.
  p.stroke_polygon(outline, std::max(2.0f, r * 0.08f), shade(c, 0.45f));
  p.fill_circle({o.x - r * 0.35f, o.y - r * 0.45f}, std::max(1.5f, r * 0.1f),
                kWhite.with_alpha(0.8f));
}

Image turret(int n) {
  Image img = make_image(128, 128);
  Painter p(img);
  const Color body = hsv(golden(static_cast<std::uint64_t>(n)), 0.75f, 0.95f);
  p.fill_round_rect({10, 18, 108, 104}, 18, Color::rgb(0x3a4150));
  p.stroke_round_rect({10, 18, 108, 104}, 18, 4, Color::rgb(0x1c2028));
  for (Vec2 bolt : {Vec2{24, 32}, Vec2{104, 32}, Vec2{24, 108}, Vec2{104, 108}}) {
    p.fill_circle(bolt, 4, Color::rgb(0x8a93a6));
  }
  // Numbers 1, 2, 3 give one, two, three barrels and 4 starts again at one. Zero is handled apart
  // because (0 - 1) % 3 is -1 and would leave no barrel.
  const int barrels = 1 + (n > 0 ? (n - 1) % 3 : 0);
  for (int i = 0; i < barrels; ++i) {
    // Spaces the barrels 18 pixels apart around the middle: two sit at x 55 and 73, three at 46,
    // 64 and 82.
    const float x =
        64.0f + (static_cast<float>(i) - static_cast<float>(barrels - 1) * 0.5f) * 18.0f;
    p.fill_round_rect({x - 6, 6, 12, 60}, 3, Color::rgb(0x2b2f38));
    p.stroke_round_rect({x - 6, 6, 12, 60}, 3, 2, shade(body, 0.6f));
    p.fill_rect({x - 8, 2, 16, 9}, Color::rgb(0x15171c));
  }
  // The head is painted after the barrels, so it hides their lower ends, which reach down to y 66
  // while the head starts at y 40.
  p.fill_circle({64, 76}, 36, body);
  p.stroke_circle({64, 76}, 36, 4, shade(body, 0.45f));
  p.fill_circle({50, 62}, 9, kWhite.with_alpha(0.3f));
  p.number(digits_of(n), {64, 78}, 30, kWhite, 3, kInk);
  return img;
}

Image material(int n) {
  Image img = make_image(64, 64);
  Painter p(img);
  // The offset of 7 keeps a material from taking the hue of the turret with the same number. Other
  // kinds add offsets of their own. The number also picks the cut, so m_4 is a kite again.
  gem(p, {2, 2, 60, 60}, n, hsv(golden(static_cast<std::uint64_t>(n) + 7), 0.7f, 0.95f));
  p.number(digits_of(n), {32, 40}, 15, kWhite, 2, kInk);
  return img;
}

Image battle_car(int n) {
  Image img = make_image(160, 240);
  Painter p(img);
  const Color paint = hsv(golden(static_cast<std::uint64_t>(n) + 3), 0.6f, 0.85f);
  const Color tyre = Color::rgb(0x1a1a1c);
  // The wheels come first and the body covers their inner part: the left pair spans x 12 to 40 but
  // the body begins at 28, so 16 pixels stick out on each side.
  for (Rect w : {Rect{12, 36, 28, 54}, Rect{120, 36, 28, 54}, Rect{12, 158, 28, 54},
                 Rect{120, 158, 28, 54}}) {
    p.fill_round_rect(w, 7, tyre);
  }
  p.fill_rect({36, 6, 88, 12}, Color::rgb(0x4a4e56));
  p.fill_round_rect({28, 14, 104, 212}, 26, paint);
  p.stroke_round_rect({28, 14, 104, 212}, 26, 5, shade(paint, 0.4f));
  for (int i = 0; i < 3; ++i) {
    p.fill_rect({40, 186 + static_cast<float>(i) * 10, 80, 5}, shade(paint, 0.7f));
  }
  const std::array<Vec2, 4> glass{{{46, 42}, {114, 42}, {106, 80}, {54, 80}}};
  p.fill_polygon(glass, Color::rgb(0x9fd8ff));
  p.stroke_polygon(glass, 3, shade(paint, 0.4f));
  p.fill_circle({80, 138}, 30, shade(paint, 0.75f));
  p.stroke_circle({80, 138}, 30, 4, shade(paint, 0.4f));
  p.number(digits_of(n), {80, 139}, 30, kWhite, 3, kInk);
  return img;
}

Image zombie_boss(int n) {
  Image img = make_image(192, 192);
  Painter p(img);
  // Squeezes the hue into 0.2 to 0.75, which keeps the skin out of the reds and oranges.
  const Color skin = hsv(0.2f + 0.55f * golden(static_cast<std::uint64_t>(n) + 11), 0.55f, 0.72f);
  // Two to four horns. The minimum of two also keeps the division by horns - 1 below from dividing
  // by zero.
  const int horns = 2 + n % 3;
  for (int i = 0; i < horns; ++i) {
    // Spreads the horns evenly from x 40 to x 152; three of them stand at 40, 96 and 152.
    const float x = 40.0f + 112.0f * static_cast<float>(i) / static_cast<float>(horns - 1);
    const std::array<Vec2, 3> horn{{{x - 14, 48}, {x, 6}, {x + 14, 48}}};
    p.fill_polygon(horn, Color::rgb(0xe8dcc0));
    p.stroke_polygon(horn, 3, kInk);
  }
  p.fill_circle({96, 104}, 74, skin);
  p.stroke_circle({96, 104}, 74, 6, shade(skin, 0.4f));
  // Even numbers look left and odd ones right, so that neighbouring bosses differ in more than
  // colour.
  const float look = n % 2 == 0 ? -5.0f : 5.0f;
  for (float x : {66.0f, 126.0f}) {
    p.fill_circle({x, 88}, 18, kWhite);
    p.fill_circle({x + look, 90}, 8, Color::rgb(0xd01818));
    p.line({x - 20, 62}, {x + 16, 70 - (x > 96 ? 8.0f : 0.0f)}, 6, kInk);
  }
  p.fill_round_rect({52, 124, 88, 30}, 8, Color::rgb(0x2a0e10));
  for (int i = 0; i < 5; ++i) {
    // Five teeth, 12 wide with gaps of 4, hang from the mouth's upper edge and run from x 58 to
    // 134, inside the mouth's 52 to 140.
    const float x = 58.0f + static_cast<float>(i) * 16.0f;
    const std::array<Vec2, 3> tooth{{{x, 124}, {x + 12, 124}, {x + 6, 138}}};
    p.fill_polygon(tooth, kWhite);
  }
  badge(p, {160, 162}, 26, n);
  return img;
}

Image spike_boss(int n) {
  Image img = make_image(192, 192);
  Painter p(img);
  const float h = golden(static_cast<std::uint64_t>(n) + 5);
  const Color hide = hsv(h, 0.8f, 0.85f);
  // Nine to fifteen spikes, by the number. The inner radius of 62 equals that of the body circle
  // painted next, so the spikes grow straight out of its edge.
  const auto spikes = star({96, 96}, 90, 62, 9 + n % 7);
  p.fill_polygon(spikes, shade(hide, 0.7f));
  p.stroke_polygon(spikes, 3, kInk);
  p.fill_circle({96, 96}, 62, hide);
  p.fill_circle({96, 86}, 30, kWhite);
  // Half a turn of hue away from the hide, for contrast. The sum can pass 1, so this relies on hsv
  // taking hues beyond one turn.
  p.fill_circle({96, 88}, 16, hsv(h + 0.5f, 0.7f, 0.6f));
  p.fill_circle({96, 88}, 8, kInk);
  p.fill_circle({88, 80}, 4, kWhite);
  p.line({70, 132}, {122, 132}, 6, kInk);
  badge(p, {160, 162}, 26, n);
  return img;
}

// Picks the colour a name spells out. Tokens are tried in name order, so the first colour word
// wins, and only a whole token counts: "btn_red_2" is red, "btn_reddish" is not. Without a match
// the hue comes from the hash. `named` is set on both paths, so callers may read it either way.
Color colour_word(const std::vector<std::string>& tokens, std::uint64_t hash, bool* named) {
  static constexpr std::pair<std::string_view, std::uint32_t> kWords[] = {
      {"black", 0x1e1f24},  {"white", 0xececec},  {"red", 0xe04040},  {"green", 0x40c060},
      {"blue", 0x4070e0},   {"yellow", 0xf0c830}, {"gray", 0x8a8a8a}, {"grey", 0x8a8a8a},
      {"orange", 0xf08a30}, {"purple", 0x9050d0}, {"pink", 0xf070b0},
  };
  for (const auto& t : tokens) {
    for (const auto& [word, rgb] : kWords) {
      if (t == word) {
        *named = true;
        return Color::rgb(rgb);
      }
    }
  }
  *named = false;
  return hsv(golden(hash), 0.65f, 0.9f);
}

Image button(std::string_view name, std::string_view prefix, bool lit) {
  // The prefix is compared with its case intact: "Btn_" makes the small 160 x 64 button and "btn_"
  // the 200 x 80 one.
  const int w = prefix == "list_" ? 320 : (prefix == "Btn_" ? 160 : 200);
  const int h = prefix == "Btn_" ? 64 : 80;
  Image img = make_image(w, h);
  Painter p(img);
  // The colour comes from the name less its on/off word, so a pair shares it.
  auto tokens = lower_tokens(name);
  std::string base;
  for (const auto& t : tokens) {
    // "btn_play", "btn_play_on" and "btn_play_off" all become "btn_play_". The tokens must be the
    // lower-cased ones, or "On" and "Off" would stay in and split the pair.
    if (t != "on" && t != "off") base += t + "_";
  }
  bool named = false;
  const Color c = colour_word(tokens, name_hash(base), &named);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const Rect r{3, 3, fw - 6, fh - 6};
  const float radius = fh * 0.35f;
  const Vec2 lamp{fh * 0.5f, fh * 0.5f};
  if (lit) {
    p.fill_round_rect(r, radius, c);
    p.fill_round_rect({8, 7, fw - 16, fh * 0.38f}, radius * 0.7f, kWhite.with_alpha(0.28f));
    // A darker shade of a near-black button would not show as an edge, so a dark named colour gets
    // a white outline instead.
    p.stroke_round_rect(r, radius, 4, named && c.r + c.g + c.b < 0.5f ? kWhite : shade(c, 0.45f));
    p.fill_circle(lamp, fh * 0.2f, Color::rgb(0xb6ff3a));
    p.stroke_circle(lamp, fh * 0.2f, 3, kWhite);
  } else {
    // Darkens the button's own colour and mixes it toward grey, so the unlit button keeps only a
    // hint of its lit partner's colour.
    const Color dull = mix(shade(c, 0.35f), Color::rgb(0x2a2a2e), 0.6f);
    p.fill_round_rect(r, radius, dull);
    p.stroke_round_rect(r, radius, 4, Color::rgb(0x5a5a60));
    p.stroke_circle(lamp, fh * 0.17f, 4, Color::rgb(0x6a6a70));
    // Slanted strokes mark the unlit face. They start one button height in, clear of the lamp, and
    // stop so that the 10 pixel slant stays within the image: a 200 x 80 button gets six, from x
    // 80 to 170.
    for (float x = fh; x < fw - 12; x += 18)
      p.line({x, fh - 14}, {x + 10, 14}, 3, Color::rgb(0x45454b));
  }
  return img;
}

Image icon(std::string_view name) {
  Image img = make_image(64, 64);
  Painter p(img);
  // substr throws if the name has fewer than five characters, so this may only be called for names
  // that begin with "icon_", as draw_placeholder does.
  const std::string_view what = name.substr(5);
  if (what == "gold") {
    p.fill_circle({32, 32}, 28, Color::rgb(0xf5c518));
    p.stroke_circle({32, 32}, 28, 4, Color::rgb(0xa87a00));
    p.stroke_circle({32, 32}, 18, 3, Color::rgb(0xd9a300));
    p.fill_circle({24, 22}, 6, kWhite.with_alpha(0.55f));
  } else if (what == "gem") {
    gem(p, {2, 2, 60, 60}, 0, Color::rgb(0x35a8ff));
  } else if (what == "redgem") {
    gem(p, {2, 2, 60, 60}, 0, Color::rgb(0xff3a4a));
  } else if (what == "pupple" || what == "purple") {
    gem(p, {2, 2, 60, 60}, 1, Color::rgb(0xb04cff));
  } else {
    // The whole name is hashed here, so unlisted icons share one shape and differ by colour.
    const Color c = hsv(golden(name_hash(name)), 0.6f, 0.85f);
    p.fill_circle({32, 32}, 28, c);
    p.stroke_circle({32, 32}, 28, 4, shade(c, 0.45f));
    const std::array<Vec2, 4> mark{{{32, 16}, {46, 32}, {32, 48}, {18, 32}}};
    p.fill_polygon(mark, kWhite.with_alpha(0.85f));
  }
  return img;
}

Image map_tile(int n) {
  Image img = make_image(720, 476);
  Painter p(img);
  // Six terrains in turn, each shifted in hue on later rounds.
  static constexpr float kTerrain[6][3] = {
      {0.30f, 0.55f, 0.55f},  // grass
      {0.11f, 0.45f, 0.80f},  // sand
      {0.58f, 0.12f, 0.90f},  // snow
      {0.07f, 0.20f, 0.42f},  // rock
      {0.02f, 0.70f, 0.48f},  // lava field
      {0.22f, 0.50f, 0.34f},  // swamp
  };
  // The cast needs n to be zero or more. Tile 8 takes row 2, and its round, 8 / 6 = 1, moves the
  // hue by about +0.015; the shift stays within 0.03 either way.
  const auto& t = kTerrain[static_cast<std::size_t>(n) % 6];
  const Color ground =
      hsv(t[0] + 0.06f * (golden(static_cast<std::uint64_t>(n / 6)) - 0.5f), t[1], t[2]);
  p.clear(ground);
  // The generator's state is local and seeded from the number, so a tile has the same blots each
  // time and drawing one tile never disturbs another.
  std::uint64_t seed = name_hash(digits_of(n)) ^ 0x6d61702074696c65ULL;
  auto next = [&seed]() {
    // A linear congruential step; the unsigned multiply is meant to wrap at 64 bits. The value is
    // taken from bits 40 to 55 because the low bits of such a generator repeat quickly. Dividing
    // by 65536 gives 0 up to but not including 1.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>((seed >> 40) & 0xffff) / 65536.0f;
  };
  for (int i = 0; i < 22; ++i) {
    // Each blot uses four draws in a fixed order: x, y, radius, then light or dark. Separate
    // declarators are evaluated left to right; function arguments would not be, and the picture
    // could then differ between compilers.
    const float x = next() * 720.0f, y = next() * 476.0f, r = 14.0f + next() * 40.0f;
    p.fill_circle({x, y}, r, shade(ground, next() < 0.5f ? 0.6f : 1.45f));
  }
  // The middle strip and its edges are painted over the blots, so those show only beside it.
  p.fill_rect({220, 0, 280, 476}, shade(ground, 0.7f));
  p.fill_rect({216, 0, 6, 476}, shade(ground, 1.3f));
  p.fill_rect({498, 0, 6, 476}, shade(ground, 1.3f));
  // The tile height of 476 is 7 x 68 here and 14 x 34 for the side marks below, so both patterns
  // run on evenly when tiles are stacked.
  for (float y = 10; y < 476; y += 68) p.fill_rect({354, y, 12, 36}, Color::rgb(0xe8e0b0));
  for (float x : {0.0f, 692.0f}) {
    p.fill_rect({x, 0, 28, 476}, Color::rgb(0x55524e));
    for (float y = 0; y < 476; y += 34) p.fill_rect({x, y, 28, 3}, Color::rgb(0x33312e));
  }
  p.number(digits_of(n), {120, 80}, 100, kWhite, 6, kInk);
  return img;
}

Image rune(int n, bool round) {
  Image img = make_image(96, 96);
  Painter p(img);
  const Color stone = round ? Color::rgb(0x6b7688) : Color::rgb(0x5a4a78);
  // The two shapes use different offsets, so a round and a hexagonal rune with the same number
  // differ in hue as well as in outline.
  const Color glow = hsv(golden(static_cast<std::uint64_t>(n) + (round ? 17 : 29)), 0.7f, 1.0f);
  if (round) {
    p.fill_circle({48, 48}, 42, stone);
    p.stroke_circle({48, 48}, 42, 4, shade(stone, 0.5f));
  } else {
    const auto hex = regular({48, 48}, 44, 6, -90);
    p.fill_polygon(hex, stone);
    p.stroke_polygon(hex, 4, shade(stone, 0.5f));
  }
  // The glyph: strokes between five points, chosen by the number's bits.
  const auto points = regular({48, 44}, 24, 5, -90);
  // Setting the lowest bit makes the first stroke a diagonal, so the glyph is never a bare
  // pentagon. Four free bits leave 16 glyphs, so runes can share one and the written number tells
  // them apart.
  const std::uint64_t bits = name_hash(digits_of(n)) | 1;
  for (int i = 0; i < 5; ++i) {
    // Point i uses bit 2i: 0 joins it to the next point, 1 skips one. No two of these five lines
    // can coincide.
    const int step = 1 + static_cast<int>((bits >> (i * 2)) & 1);
    const Vec2 a = points[static_cast<std::size_t>(i)];
    const Vec2 b = points[static_cast<std::size_t>((i + step) % 5)];
    // A wide faint line under a thin bright one makes the stroke glow.
    p.line(a, b, 7, glow.with_alpha(0.35f));
    p.line(a, b, 3, glow);
  }
  p.number(digits_of(n), {48, 80}, 15, kWhite, 2, kInk);
  return img;
}

Image star_image(bool full, int n) {
  Image img = make_image(64, 64);
  Painter p(img);
  const auto shape = star({32, 34}, 30, 12.5f, 5);
  if (full) {
    // Without a number the star is plain gold. Otherwise each step adds 0.17 to the hue, so
    // star_full_2 has 0.47.
    const Color gold =
        n < 0 ? Color::rgb(0xffd23a) : hsv(0.13f + 0.17f * static_cast<float>(n), 0.8f, 1.0f);
    p.fill_polygon(shape, gold);
    p.stroke_polygon(shape, 3, shade(gold, 0.55f));
    p.fill_circle({26, 26}, 4, kWhite.with_alpha(0.6f));
  } else {
    p.fill_polygon(shape, Color::rgb(0x3a3a3a).with_alpha(0.6f));
    p.stroke_polygon(shape, 3, Color::rgb(0x9a9a9a));
  }
  return img;
}

Image chest(bool open) {
  Image img = make_image(96, 96);
  Painter p(img);
  const Color wood = Color::rgb(0x8a5a2b), dark = Color::rgb(0x4a2c12), band = Color::rgb(0xd9a300);
  p.fill_round_rect({10, 44, 76, 44}, 6, wood);
  p.stroke_round_rect({10, 44, 76, 44}, 6, 4, dark);
  p.fill_rect({10, 60, 76, 6}, band);
  if (open) {
    // The lid stands up behind the box and coins show over its rim.
    p.fill_round_rect({14, 6, 68, 30}, 6, shade(wood, 0.8f));
    p.stroke_round_rect({14, 6, 68, 30}, 6, 4, dark);
    for (int i = 0; i < 4; ++i) {
      const Vec2 c{26.0f + 15.0f * static_cast<float>(i), 42.0f - 4.0f * static_cast<float>(i % 2)};
      p.fill_circle(c, 8, Color::rgb(0xf5c518));
      p.stroke_circle(c, 8, 2, Color::rgb(0xa87a00));
    }
  } else {
    // The closed lid reaches down to y 50, over the top of the box at 44, and the lock plate is
    // painted last across the seam.
    p.fill_round_rect({10, 24, 76, 26}, 8, wood);
    p.stroke_round_rect({10, 24, 76, 26}, 8, 4, dark);
    p.fill_rect({10, 40, 76, 6}, band);
    p.fill_round_rect({40, 36, 16, 20}, 3, band);
    p.fill_circle({48, 46}, 3, dark);
  }
  return img;
}

Image digit(int n) {
  Image img = make_image(48, 64);
  Painter p(img);
  // Only the last digit is drawn: a name such as "digit_12" shows 2.
  p.number(digits_of(n % 10), {24, 32}, 52, kWhite, 4, kInk);
  return img;
}

Image box(std::string_view name) {
  Image img = make_image(96, 96);
  Painter p(img);
  const std::uint64_t hash = name_hash(name);
  const Color c = hsv(golden(hash), 0.5f, 0.8f);
  p.fill_rect({0, 0, 96, 96}, c);
  p.line({8, 8}, {88, 88}, 3, shade(c, 0.7f));
  p.line({88, 8}, {8, 88}, 3, shade(c, 0.7f));
  p.stroke_round_rect({3, 3, 90, 90}, 4, 6, shade(c, 0.45f));
  // The last three decimal digits of the hash serve as a label, to help tell boxes of similar
  // colour apart. They are not a number from the name.
  p.number(digits_of(static_cast<int>(hash % 1000)), {48, 48}, 20, kWhite, 2, kInk);
  return img;
}

// Types 1 to 4 have their own barrel; 0 and anything from 5 up share the rocket box.
Image gun(int type) {
  Image img = make_image(64, 96);
  Painter p(img);
  const Color steel = Color::rgb(0x59606e), dark = Color::rgb(0x1f232b);
  switch (type) {
    case 1:
      for (float x : {22.0f, 42.0f}) {
        p.fill_round_rect({x - 4, 4, 8, 56}, 3, steel);
        p.stroke_round_rect({x - 4, 4, 8, 56}, 3, 2, dark);
      }
      break;
    case 2:
      p.fill_round_rect({20, 14, 24, 46}, 6, steel);
      p.stroke_round_rect({20, 14, 24, 46}, 6, 3, dark);
      p.fill_rect({17, 10, 30, 10}, dark);
      break;
    case 3:
      p.fill_rect({28, 0, 8, 64}, steel);
      p.fill_rect({25, 8, 14, 6}, Color::rgb(0x7fe3ff));
      p.fill_rect({25, 30, 14, 6}, Color::rgb(0x7fe3ff));
      break;
    case 4:
      p.fill_rect({29, 14, 6, 44}, steel);
      for (int i = 0; i < 4; ++i) {
        p.stroke_circle({32, 20 + static_cast<float>(i) * 10}, 9, 3, Color::rgb(0xc58cff));
      }
      p.fill_circle({32, 12}, 9, Color::rgb(0xd8f0ff));
      break;
    default:
      p.fill_round_rect({12, 10, 40, 50}, 6, steel);
      for (float x : {22.0f, 42.0f}) {
        for (float y : {20.0f, 40.0f}) p.fill_circle({x, y}, 7, dark);
      }
      break;
  }
  // The round base is painted after the switch for each type, so it covers the rear ends of
  // whichever barrel was drawn.
  p.fill_circle({32, 66}, 22, Color::rgb(0x6c7382));
  p.stroke_circle({32, 66}, 22, 4, dark);
  return img;
}

Image ring() {
  Image img = make_image(128, 128);
  Painter p(img);
  p.stroke_circle({64, 64}, 58, 9, kWhite);
  return img;
}

Image shot(int n) {
  Image img = make_image(32, 32);
  Painter p(img);
  // The number changes only the hue; no digits are written on a sprite this small.
  const Color glow = hsv(golden(static_cast<std::uint64_t>(n) + 11), 0.55f, 1.0f);
  p.fill_circle({16, 16}, 15, glow.with_alpha(0.35f));
  p.fill_circle({16, 16}, 10, glow);
  p.fill_circle({16, 16}, 5, kWhite);
  return img;
}

}  // namespace

std::uint64_t name_hash(std::string_view name) {
  std::uint64_t h = 1469598103934665603ULL;
  for (char ch : name) {
    // The cast makes bytes above 127 hash alike whether char is signed or not, and the multiply
    // wraps at 64 bits. Changing either constant or the order of the two steps would recolour each
    // sprite whose look comes from a hash.
    h ^= static_cast<unsigned char>(ch);
    h *= 1099511628211ULL;
  }
  return h;
}

// Tests the patterns from top to bottom and returns at the first match; case counts. A known
// prefix with no digits after it keeps its kind with number -1, while an unmatched name keeps the
// defaults and is a Box.
PlaceholderName parse_placeholder_name(std::string_view name) {
  using K = PlaceholderKind;
  PlaceholderName out;
  auto numbered = [&](K kind, std::size_t prefix) {
    out.kind = kind;
    out.number = leading_number(name.substr(prefix));
    return out;
  };
  if (starts_with(name, "t_")) return numbered(K::Turret, 2);
  if (starts_with(name, "gun_")) return numbered(K::Gun, 4);
  if (starts_with(name, "bim_")) return numbered(K::Shot, 4);
  if (name == "turret_ring") {
    out.kind = K::Ring;
    return out;
  }
  if (starts_with(name, "m_")) return numbered(K::Material, 2);
  if (starts_with(name, "bc_")) return numbered(K::BattleCar, 3);
  if (starts_with(name, "MAP_")) return numbered(K::MapTile, 4);
  if (starts_with(name, "Rune_1_")) return numbered(K::RoundRune, 7);
  if (starts_with(name, "Rune_2_")) return numbered(K::HexRune, 7);
  // "ss", "z" and "digit_" must be followed by a digit. Otherwise any word beginning with z would
  // become a boss.
  if (starts_with(name, "ss") && leading_number(name.substr(2)) >= 0)
    return numbered(K::SpikeBoss, 2);
  if (starts_with(name, "z") && leading_number(name.substr(1)) >= 0)
    return numbered(K::ZombieBoss, 1);
  if (starts_with(name, "btn_") || starts_with(name, "list_") || starts_with(name, "Btn_")) {
    out.kind = K::Button;
    // The tokens are lower-cased, so "_Off" and "_off" both count. If both words occur the last
    // one decides, and with neither the button stays lit.
    for (const auto& t : lower_tokens(name)) {
      if (t == "off") out.lit = false;
      if (t == "on") out.lit = true;
    }
    return out;
  }
  if (starts_with(name, "icon_")) {
    out.kind = K::Icon;
    return out;
  }
  if (starts_with(name, "star_full")) {
    out.kind = K::StarFull;
    // 9 is the length of "star_full"; the separator is still in front of the digits, hence the
    // search for the first digit.
    out.number = trailing_number(name.substr(9));
    return out;
  }
  if (starts_with(name, "star_empty")) {
    out.kind = K::StarEmpty;
    return out;
  }
  if (name == "chest_close" || name == "chest_open") {
    out.kind = K::Chest;
    out.lit = name == "chest_open";
    return out;
  }
  if (starts_with(name, "digit_") && leading_number(name.substr(6)) >= 0) return numbered(K::Digit, 6);
  return out;
}

Image draw_placeholder(std::string_view name) {
  using K = PlaceholderKind;
  const PlaceholderName what = parse_placeholder_name(name);
  // A known prefix without a number takes one from the name's hash, so it stays
  // distinct from its siblings.
  const int n = what.number >= 0 ? what.number : static_cast<int>(name_hash(name) % 100);
  // There is no default case, so a compiler that checks enum switches can point out a kind added
  // without a drawing.
  switch (what.kind) {
    case K::Turret:
      return turret(n);
    case K::Material:
      return material(n);
    case K::BattleCar:
      return battle_car(n);
    case K::ZombieBoss:
      return zombie_boss(n);
    case K::SpikeBoss:
      return spike_boss(n);
    case K::Button: {
      const std::string_view prefix =
          starts_with(name, "list_") ? "list_" : (starts_with(name, "Btn_") ? "Btn_" : "btn_");
      return button(name, prefix, what.lit);
    }
    case K::Icon:
      return icon(name);
    case K::MapTile:
      return map_tile(n);
    case K::RoundRune:
      return rune(n, true);
    case K::HexRune:
      return rune(n, false);
    case K::StarFull:
      // Passes the parsed number and not n: a plain "star_full" must arrive as -1 to be gold
      // instead of taking a hue from its hash.
      return star_image(true, what.number);
    case K::StarEmpty:
      return star_image(false, -1);
    case K::Gun:
      return gun(n);
    case K::Ring:
      return ring();
    case K::Shot:
      return shot(n);
    case K::Chest:
      return chest(what.lit);
    case K::Digit:
      return digit(n);
    case K::Box:
      break;
  }
  return box(name);
}

}  // namespace engine
