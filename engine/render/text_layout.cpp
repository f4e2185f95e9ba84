/*
 * Turns styled text into pieces placed in an image, and keeps finished results for reuse. Layout
 * first decodes the text into one record per character, then wraps each paragraph into character
 * ranges, then measures those ranges piece by piece and places them. The layouter's vectors are
 * scratch space that these steps share and each call refills, so one layouter can't serve two
 * calls at once. The cache hands out entries for its caller to fill; the caller reports what it
 * made through the mark functions, and the end of a frame recycles the pixels of entries that went
 * unused.
 */
#include "engine/render/text_layout.hpp"

#include <algorithm>
#include <functional>

#include "engine/render/text_codes.hpp"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Tabs need no case here, because decode() has already turned them into plain spaces.
bool is_space(char32_t c) {
  return c == U' ' || c == 0x00A0 || c == 0x3000;
}

}  // namespace

// Never a line start, never a font change of their own when the base's font has
// them.
bool is_combining_mark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
         (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x200B && c <= 0x200D) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

namespace {

// Scripts written without spaces between words: a line may break between any two
// of their characters.
bool breaks_anywhere(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FFF) ||
         (c >= 0x3000 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation and small kana stay on the line of the character before.
bool no_break_before(char32_t c) {
  static constexpr char32_t kList[] = {
      U'!',   U')',   U',',   U'.',   U':',   U';',   U'?',   U']',   U'}',   U'%',   0x2026,
      0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019,
      0x301B, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,
      0x309D, 0x309E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7,
      0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE, 0xFF01, 0xFF05, 0xFF09, 0xFF0C,
      0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D};
  return std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}

// Opening brackets stay on the line of the character after.
bool no_break_after(char32_t c) {
  static constexpr char32_t kList[] = {U'(',   U'[',   U'{',   0x3008, 0x300A,
                                       0x300C, 0x300E, 0x3010, 0x3014, 0x3016,
                                       0x3018, 0x301A, 0xFF08, 0xFF3B, 0xFF5B};
  return std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}

}  // namespace

// Reads the lead byte for the length, then adds six bits per following byte. `at` must be below
// text.size(), since the lead is read unchecked; it moves on by at least one byte, so a loop over
// the text ends.
char32_t decode_utf8(std::string_view text, std::size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // `least` is the smallest code that needs this many bytes. For E2 82 AC the lead gives extra 2
  // and code 0x02, the next bytes make it 0x82 and then 0x20AC, which is above 0x800 and accepted.
  std::size_t extra = 0;
  char32_t code = 0, least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code = lead & 0x07, least = 0x10000;
  } else {
    ++at;
    return kReplacement;
  }
  // The sequence is cut off by the end of the text: with 2 bytes left and extra 2, a third byte
  // would be read past the end.
  if (text.size() - at <= extra) {
    ++at;
    return kReplacement;
  }
  for (std::size_t i = 1; i <= extra; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      // Step over the lead alone, so that the byte that broke the sequence is tried as a lead
      // itself and a valid character there isn't lost.
      ++at;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are malformed too: SDL_ttf would reject them.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += 1 + extra;
  return code;
}

void TextLayouter::lay_out(std::string_view text, const TextStyle& style, TextMeasurer& measurer,
                           TextLayout& out) {
  // The remembered range holds indices into m_chars, which decode() is about to refill; kept, it
  // would give widths of the previous text.
  m_range_valid = false;
  m_lines.clear();
  m_boxes.clear();
  out.pieces.clear();
  out.metrics = {};
  decode(text, style, measurer, out.plain);
  const std::uint32_t count = char_count();
  // Also reached by text of nothing but carriage returns, which decode() drops. The metrics stay
  // zero and there are no lines.
  if (count == 0) return;

  std::uint32_t line_start = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (m_chars[i].code != U'\n') continue;
    wrap(line_start, i, style.max_width, measurer, out.plain);
    line_start = i + 1;
  }
  // The stretch after the last line feed. For "a\n" this is wrap(2, 2), so a trailing line feed
  // adds an empty line.
  wrap(line_start, count, style.max_width, measurer, out.plain);

  // Pieces, with their x relative to the line and their font's ascent in y for now.
  for (const Line& line : m_lines) {
    LineBox box{out.pieces.size(), 0, 0, 0, 0};
    int pen = 0, left = 0, right = 0;
    // An empty line has no piece to take a height from, so it borrows the default font's.
    if (line.first == line.last) {
      const FontMetrics m = measurer.metrics(measurer.default_font());
      box.ascent = m.ascent;
      box.below = m.height - m.ascent;
    }
    for (std::uint32_t p = line.first; p < line.last;) {
      const std::uint32_t q = piece_end(p, line.last);
      TextPiece piece;
      piece.begin = m_chars[p].begin;
      // q may be one past the last character of the text; the sentinel then supplies the end of
      // `plain`.
      piece.end = m_chars[q].begin;
      piece.font = m_chars[p].font;
      piece.color = m_colours[m_chars[p].colour];
      piece.x = pen;
      const TextExtent extent = measurer.extent(piece.font, out.text_of(piece));
      piece.advance = extent.advance;
      left = std::min(left, pen + extent.left);
      right = std::max({right, pen + extent.right, pen + extent.advance});
      pen += extent.advance;
      piece.blank = true;
      for (std::uint32_t i = p; i < q && piece.blank; ++i) piece.blank = is_space(m_chars[i].code);
      const FontMetrics m = measurer.metrics(piece.font);
      piece.y = m.ascent;
      box.ascent = std::max(box.ascent, m.ascent);
      box.below = std::max(box.below, m.height - m.ascent);
      out.pieces.push_back(piece);
      p = q;
    }
    // Ink left of the pen's start would fall outside the image, so the line moves right by that
    // much: left -2 and right 50 give shift 2 and width 52.
    box.shift = -std::min(0, left);
    box.width = right + box.shift;
    m_boxes.push_back(box);
  }

  TextMetrics& metrics = out.metrics;
  metrics.lines = static_cast<int>(m_boxes.size());
  for (const LineBox& box : m_boxes) {
    metrics.width = std::max(metrics.width, box.width);
    metrics.height += box.ascent + box.below;
  }
  // spacing_y may be negative: three lines of 20 with -5 between them make 50, and a large
  // negative value stops at 0.
  metrics.height = std::max(0, metrics.height + style.spacing_y * (metrics.lines - 1));

  int top = 0;
  for (std::size_t b = 0; b < m_boxes.size(); ++b) {
    const LineBox& box = m_boxes[b];
    // An empty line has the same first_piece as the line after it, so its range is empty and the
    // loop below skips it.
    const std::size_t end = b + 1 < m_boxes.size() ? m_boxes[b + 1].first_piece : out.pieces.size();
    int offset = 0;
    if (style.align == TextAlign::Center) offset = (metrics.width - box.width) / 2;
    if (style.align == TextAlign::Right) offset = metrics.width - box.width;
    for (std::size_t i = box.first_piece; i < end; ++i) {
      out.pieces[i].x += offset + box.shift;
      // y still holds the font's ascent here. With ascents 20 and 15 on one line the pieces land
      // at top + 0 and top + 5, which puts both baselines at top + 20.
      out.pieces[i].y = top + box.ascent - out.pieces[i].y;
    }
    top += box.ascent + box.below + style.spacing_y;
  }
}

// Fills `plain` and m_chars together. Offsets count bytes of `plain`, not of the input, because
// codes and carriage returns vanish and a malformed byte grows to three.
void TextLayouter::decode(std::string_view text, const TextStyle& style, TextMeasurer& measurer,
                          std::string& plain) {
  plain.clear();
  m_chars.clear();
  m_colours.clear();
  int previous = -1;
  const auto add = [&](std::string_view piece, Color colour) {
    // Characters store an index instead of a colour, so piece_end() can compare integers.
    // Neighbouring stretches of equal colour share an index and so don't split a piece.
    if (m_colours.empty() || !(m_colours.back() == colour)) m_colours.push_back(colour);
    const auto colour_index = static_cast<std::uint32_t>(m_colours.size() - 1);
    for (std::size_t at = 0; at < piece.size();) {
      const std::size_t start = at;
      char32_t code = decode_utf8(piece, at);
      if (code == U'\r') continue;  // "\r\n" from tables breaks once, like "\n"
      Char ch{static_cast<std::uint32_t>(plain.size()), code, -1, colour_index};
      if (code == U'\t') {
        ch.code = U' ';
        plain += ' ';
      } else if (code == kReplacement && piece.substr(start, at - start) != "\xEF\xBF\xBD") {
        plain += "\xEF\xBF\xBD";  // malformed input: SDL_ttf gets valid UTF-8 only
      } else {
        plain += piece.substr(start, at - start);
      }
      if (ch.code == U'\n') {
        // A space or mark that opens the next line has no character before it to follow, so it
        // gets its font from font_for().
        previous = -1;
      } else {
        const bool sticks = is_space(ch.code) || is_combining_mark(ch.code);
        ch.font = sticks && previous >= 0 && measurer.has_glyph(previous, ch.code)
                      ? previous
                      : measurer.font_for(ch.code);
        previous = ch.font;
      }
      m_chars.push_back(ch);
    }
  };
  if (style.colour_codes) {
    text_codes::scan(text, style.color, m_stack, add);
  } else {
    add(text, style.color);
  }
  // A sentinel, so that m_chars[i].begin is also the end of character i - 1.
  m_chars.push_back(Char{static_cast<std::uint32_t>(plain.size()), 0, -1, 0});
}

// Splits one paragraph, a range without line feeds, into m_lines. Without a width limit, or when
// the range is empty, it becomes exactly one line, spaces at its end included.
void TextLayouter::wrap(std::uint32_t first, std::uint32_t last, int max_width,
                        TextMeasurer& measurer, const std::string& plain) {
  if (max_width <= 0 || first == last) {
    m_lines.push_back({first, last});
    return;
  }
  const auto can_break_before = [&](std::uint32_t p) {
    const char32_t before = m_chars[p - 1].code, here = m_chars[p].code;
    // With two spaces between words the break comes before the second word, so both spaces belong
    // to the earlier line, where trim() takes them off its end.
    if (is_space(here) || is_combining_mark(here)) return false;
    if (is_space(before)) return true;
    return (breaks_anywhere(before) || breaks_anywhere(here)) && !no_break_before(here) &&
           !no_break_after(before);
  };
  const auto trim = [&](std::uint32_t from, std::uint32_t to) {
    while (to > from && is_space(m_chars[to - 1].code)) --to;
    return to;
  };
  const auto next_cluster = [&](std::uint32_t p) {
    for (++p; p < last && is_combining_mark(m_chars[p].code);) ++p;
    return p;
  };

  std::uint32_t start = first;
  // Each round moves `start` on by at least one character, even when nothing fits, so the loop
  // ends for any width.
  while (start < last) {
    // Greedy: the last break whose line still fits.
    bool fits = false;
    std::uint32_t fit_break = 0, fit_end = 0, overflow = last;
    for (std::uint32_t p = start + 1; p <= last; ++p) {
      if (p < last && !can_break_before(p)) continue;
      const std::uint32_t end = trim(start, p);
      // Nothing but spaces so far, as with an indented first word. Counting this as a fit would
      // put an empty line before that word.
      if (end == start) continue;
      if (range_width(start, end, measurer, plain) > max_width) {
        overflow = p;
        break;
      }
      fits = true;
      fit_break = p;
      fit_end = end;
    }
    if (fits) {
      m_lines.push_back({start, fit_end});
      start = fit_break;
    } else if (trim(start, last) == start) {
      m_lines.push_back({start, start});  // a line of spaces only
      return;
    } else {
      // The first word alone is too wide: break it between characters, keeping at
      // least one on the line.
      const std::uint32_t word_end = trim(start, overflow);
      // The first cluster is taken without measuring it, which is what keeps the loop going when
      // one character is wider than the limit. With a limit of 10 and characters 4 wide, "abcdef"
      // becomes "ab", "cd", "ef".
      std::uint32_t end = next_cluster(start);
      while (end < word_end) {
        const std::uint32_t next = next_cluster(end);
        if (range_width(start, next, measurer, plain) > max_width) break;
        end = next;
      }
      m_lines.push_back({start, end});
      // A single character that was too wide may be followed by spaces; they are skipped next, so
      // they don't start a line.
      start = end;
    }
    while (start < last && is_space(m_chars[start].code)) ++start;
  }
}

// Measures piece by piece as lay_out() does, and must keep the same arithmetic: wrapping decides
// by this width and the line box is built from the other.
int TextLayouter::range_width(std::uint32_t first, std::uint32_t last, TextMeasurer& measurer,
                              const std::string& plain) {
  // What is remembered helps only a range with the same start that reaches at least as far as the
  // pieces already counted.
  if (!m_range_valid || first != m_range_first || last < m_range_done) {
    m_range_valid = true;
    m_range_first = m_range_done = first;
    m_range_pen = m_range_left = m_range_right = 0;
  }
  int pen = m_range_pen, left = m_range_left, right = m_range_right;
  for (std::uint32_t p = m_range_done; p < last;) {
    const std::uint32_t q = piece_end(p, last);
    const std::string_view piece =
        std::string_view(plain).substr(m_chars[p].begin, m_chars[q].begin - m_chars[p].begin);
    const TextExtent extent = measurer.extent(m_chars[p].font, piece);
    left = std::min(left, pen + extent.left);
    right = std::max({right, pen + extent.right, pen + extent.advance});
    pen += extent.advance;
    // The last piece is left out because it may still grow, and text is measured as a whole
    // stretch. If the font changes at 5, a call for [0, 9) stores up to 5 and a later one for [0,
    // 12) measures just [5, 12).
    if (q < last) {  // ended by a change of font or colour: it is whole
      m_range_done = q;
      m_range_pen = pen;
      m_range_left = left;
      m_range_right = right;
    }
    p = q;
  }
  return right - std::min(0, left);
}

// Needs first < last and returns at least first + 1, so loops that step by pieces always advance.
std::uint32_t TextLayouter::piece_end(std::uint32_t first, std::uint32_t last) const {
  std::uint32_t q = first + 1;
  while (q < last && m_chars[q].font == m_chars[first].font &&
         m_chars[q].colour == m_chars[first].colour)
    ++q;
  return q;
}

std::size_t TextCache::Hash::hash(std::string_view text, const TextStyle& style) {
  std::size_t h = std::hash<std::string_view>{}(text);
  // Each step mixes in the hash so far, so the order of fields counts: font 1 with size 2 and font
  // 2 with size 1 go different ways.
  const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(static_cast<std::size_t>(style.font));
  mix(static_cast<std::size_t>(style.size));
  // Quantised channels: equal colours always hash alike (0.0 and -0.0 included).
  mix((std::size_t{style.color.r8()} << 24) | (std::size_t{style.color.g8()} << 16) |
      (std::size_t{style.color.b8()} << 8) | style.color.a8());
  mix(static_cast<std::size_t>(style.align));
  mix(static_cast<std::size_t>(style.max_width));
  mix(static_cast<std::size_t>(style.spacing_y));
  mix(style.colour_codes ? 1 : 0);
  return h;
}

TextCache::Entry& TextCache::find_or_add(std::string_view text, const TextStyle& style,
                                         bool& fresh) {
  // The lookup uses a view of the key, so a hit copies neither text nor style.
  const auto found = m_entries.find(KeyView{text, &style});
  if (found != m_entries.end()) {
    fresh = false;
    found->second.used = true;
    return found->second;
  }
  // Done before the new entry goes in, or that entry would be dropped too. References to entries
  // that were only measured end here, even ones used this frame.
  if (m_measured_only >= kMaxMeasuredOnly) drop_measured_only();
  fresh = true;
  ++m_measured_only;
  Entry& entry = m_entries.emplace(Key{std::string(text), style}, Entry{}).first->second;
  entry.used = true;
  return entry;
}

void TextCache::mark_rendered(Entry& entry) {
  if (entry.rendered) return;
  // m_measured_only counts entries with neither flag, so whichever flag is set first takes the
  // entry off the count and the second leaves it alone.
  if (!entry.layered) --m_measured_only;
  entry.rendered = true;
}

void TextCache::mark_layered(Entry& entry) {
  if (entry.layered) return;
  if (!entry.rendered) --m_measured_only;
  entry.layered = true;
}

void TextCache::end_frame() {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
      continue;
    }
    Entry& entry = it->second;
    if (!entry.rendered && !entry.layered) --m_measured_only;
    // The pixels must be moved out before the erase below destroys the entry.
    keep_spare(std::move(entry.image.rgba));
    for (Image& layer : entry.layer_images) keep_spare(std::move(layer.alpha));
    it = m_entries.erase(it);
  }
}

std::vector<std::uint8_t> TextCache::take_pixels(std::size_t bytes) {
  // The most recently dropped spare that is large enough: labels that change
  // every frame find one of their own size near the end.
  std::vector<std::uint8_t> pixels;
  for (std::size_t i = m_spare.size(); i-- > 0;) {
    if (m_spare[i].size() < bytes) continue;
    pixels = std::move(m_spare[i]);
    // The last spare fills the gap, so the rest of the pool needn't move.
    m_spare[i] = std::move(m_spare.back());
    m_spare.pop_back();
    break;
  }
  // A reused spare is only shortened, which writes no pixels; without one this allocates.
  pixels.resize(bytes);
  return pixels;
}

void TextCache::keep_spare(std::vector<std::uint8_t>&& pixels) {
  // Spares keep their full capacity as their size, so that shrinking one for a
  // smaller image and growing it back later never clears memory again.
  pixels.resize(pixels.capacity());
  // The limit is 32 MiB / 256 = 131072 bytes, which a 256 by 128 RGBA image just meets. Larger
  // buffers stay with the caller and are freed with its entry.
  if (pixels.empty() || pixels.size() > kMaxSpareBytes / kMaxSpares) return;
  if (m_spare.size() < kMaxSpares) {
    m_spare.push_back(std::move(pixels));
    return;
  }
  // Full: replace the spares in turn, so that the pool follows the sizes in use.
  std::swap(m_spare[m_next_replaced], pixels);
  m_next_replaced = (m_next_replaced + 1) % kMaxSpares;
}

void TextCache::drop_measured_only() {
  std::erase_if(m_entries,
                [](const auto& item) { return !item.second.rendered && !item.second.layered; });
  // The entries erased are exactly the ones the count stood for.
  m_measured_only = 0;
}

}  // namespace engine
