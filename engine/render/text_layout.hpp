#pragma once
// Line layout and the rendered-text cache shared by the text engines.
//
// The layout strips colour codes, picks a font for every character (through the
// engine's TextMeasurer), breaks lines at "\n" and, when the style has a
// max_width, at spaces and between CJK characters (which have no spaces), aligns
// each line and puts the fonts of a line on one baseline. It comes back as pieces:
// maximal stretches of one line in one font and one colour, placed in the image.
//
// Invariants: pieces are non-empty, lie on one line and come in text order; with
// max_width > 0 no line is wider than max_width unless a single character is;
// a line's width covers its glyphs' ink as well as their advances, so nothing
// drawn is cut off; metrics.width is the widest line, metrics.height covers every
// line plus spacing_y between lines; empty text has no lines and a zero size.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/color.hpp"
#include "engine/render/image.hpp"
#include "engine/render/text_engine.hpp"

namespace engine {

struct FontMetrics {
  int ascent = 0;  // baseline below the top of a line of this font
  int height = 0;  // the whole line
};

// How far a text moves the pen, and where its ink reaches, relative to the pen's
// start: left <= 0 when the first glyph hangs out to the left, right >= advance
// when the last one hangs out to the right.
struct TextExtent {
  int advance = 0;
  int left = 0;
  int right = 0;
};

// Characters drawn on the one before them.
bool is_combining_mark(char32_t c);

// What the layout needs from a text engine, for one font slot and size. Fonts are
// the engine's own small integers.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The font that draws `c`: the first of the slot's fonts that has its glyph.
  virtual int font_for(char32_t c) = 0;
  // Whether `font` has a glyph for `c`. The layout keeps spaces and combining
  // marks in the font of the character before them when it has them, so a run is
  // not split for them and marks stay with their base.
  virtual bool has_glyph(int font, char32_t c) = 0;
  // UTF-8 text drawn in one font.
  virtual TextExtent extent(int font, std::string_view text) = 0;
  virtual FontMetrics metrics(int font) = 0;
  // The font whose metrics an empty line takes.
  virtual int default_font() = 0;
};

struct TextPiece {
  std::uint32_t begin = 0;  // bytes of TextLayout::plain
  std::uint32_t end = 0;
  int font = 0;
  Color color;
  int x = 0;  // the pen's start, at the top of the piece's line box in its font
  int y = 0;
  int advance = 0;
  bool blank = false;  // only spaces: nothing to draw
};

struct TextLayout {
  std::string plain;  // the text without colour codes and carriage returns
  std::vector<TextPiece> pieces;
  TextMetrics metrics;

  std::string_view text_of(const TextPiece& piece) const {
    return std::string_view(plain).substr(piece.begin, piece.end - piece.begin);
  }
};

// Decodes one UTF-8 character at text[at]; malformed bytes read as U+FFFD, one byte
// each, so any byte string lays out.
char32_t decode_utf8(std::string_view text, std::size_t& at);

class TextLayouter final {
 public:
  void lay_out(std::string_view text, const TextStyle& style, TextMeasurer& measurer,
               TextLayout& out);

 private:
  struct Char {
    std::uint32_t begin;
    char32_t code;
    int font;              // -1 for a line feed
    std::uint32_t colour;  // into m_colours
  };
  struct Line {
    std::uint32_t first, last;  // chars
  };
  struct LineBox {
    std::size_t first_piece;
    int width, shift, ascent, below;
  };

  // Characters of the text, without the sentinel that decode() appends.
  std::uint32_t char_count() const {
    return m_chars.empty() ? 0 : static_cast<std::uint32_t>(m_chars.size() - 1);
  }
  void decode(std::string_view text, const TextStyle& style, TextMeasurer& measurer,
              std::string& plain);
  void wrap(std::uint32_t first, std::uint32_t last, int max_width, TextMeasurer& measurer,
            const std::string& plain);
  // The width of chars [first, last) as one line.
  int range_width(std::uint32_t first, std::uint32_t last, TextMeasurer& measurer,
                  const std::string& plain);
  std::uint32_t piece_end(std::uint32_t first, std::uint32_t last) const;

  std::vector<Char> m_chars;
  std::vector<Color> m_colours;
  std::vector<Color> m_stack;
  std::vector<Line> m_lines;
  std::vector<LineBox> m_boxes;
  // range_width remembers the measured whole pieces of the range it saw last, so
  // growing a line word by word measures each piece once.
  std::uint32_t m_range_first = 0, m_range_done = 0;
  int m_range_pen = 0, m_range_left = 0, m_range_right = 0;
  bool m_range_valid = false;
};

// Laid-out and rendered texts keyed by (text, style). An entry counts as used in a
// frame when it is measured or rendered; end_frame drops the entries unused since
// the previous end_frame, so a rendered image (or layer) stays valid through the
// end of the first frame in which it is not used. Entries that were only measured
// hold no image; past a cap they are dropped at once, which keeps runs that never
// end a frame (headless loops that measure but never draw) bounded.
class TextCache final {
 public:
  struct Entry {
    TextLayout layout;
    Image image;  // render()'s
    bool rendered = false;
    // render_layers()'s; `layers` points into `layer_images`.
    TextLayers layers;
    std::vector<Image> layer_images;
    bool layered = false;
    bool used = false;
  };

  // The entry for (text, style); `fresh` is set when it was just added (and its
  // layout is still to be made).
  Entry& find_or_add(std::string_view text, const TextStyle& style, bool& fresh);
  // The entry's image, or its layers, have been made.
  void mark_rendered(Entry& entry);
  void mark_layered(Entry& entry);
  void end_frame();
  std::size_t size() const { return m_entries.size(); }

  // Memory for the pixels of a new image of `bytes` bytes, taken from images the
  // cache dropped when one is large enough; its contents are unspecified.
  std::vector<std::uint8_t> take_pixels(std::size_t bytes);

  static constexpr std::size_t kMaxMeasuredOnly = 4096;
  // At most kMaxSpares spares of at most kMaxSpareBytes / kMaxSpares each.
  static constexpr std::size_t kMaxSpares = 256;
  static constexpr std::size_t kMaxSpareBytes = 32u << 20;

 private:
  struct Key {
    std::string text;
    TextStyle style;
  };
  struct KeyView {
    std::string_view text;
    const TextStyle* style;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const Key& k) const { return hash(k.text, k.style); }
    std::size_t operator()(const KeyView& k) const { return hash(k.text, *k.style); }
    static std::size_t hash(std::string_view text, const TextStyle& style);
  };
  struct Equal {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return text(a) == text(b) && style(a) == style(b);
    }
    static std::string_view text(const Key& k) { return k.text; }
    static std::string_view text(const KeyView& k) { return k.text; }
    static const TextStyle& style(const Key& k) { return k.style; }
    static const TextStyle& style(const KeyView& k) { return *k.style; }
  };

  void drop_measured_only();
  void keep_spare(std::vector<std::uint8_t>&& pixels);

  std::unordered_map<Key, Entry, Hash, Equal> m_entries;
  std::size_t m_measured_only = 0;
  // Pixel memory of dropped images: a text that changes every frame reuses it
  // instead of allocating and clearing a new image each time.
  std::vector<std::vector<std::uint8_t>> m_spare;
  std::size_t m_next_replaced = 0;
};

}  // namespace engine
