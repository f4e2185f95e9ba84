#include "engine/render/ttf_text_engine.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/render/ttf_font.hpp"

namespace engine {

namespace {

// Coverage does not depend on the size, so one small font per face answers it.
constexpr int kProbeSize = 16;
constexpr int kMaxSize = 1024;

int clamp_size(int size) {
  return std::clamp(size, 1, kMaxSize);
}

struct Rgba8 {
  std::uint8_t r, g, b, a;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// A pixel as the four bytes r, g, b, a in memory order, as one word.
constexpr std::uint32_t pack_rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                  std::uint32_t a) {
  if constexpr (std::endian::native == std::endian::little) {
    return r | (g << 8) | (b << 16) | (a << 24);
  } else {
    return (r << 24) | (g << 16) | (b << 8) | a;
  }
}

std::uint32_t scale(std::uint32_t a, std::uint32_t by) {
  const std::uint32_t t = a * by + 128;
  return (t + (t >> 8)) >> 8;  // a * by / 255, rounded
}

// Turns the coverage plane into the image's pixels. Every pixel is written,
// transparent ones included: they take the text's colour too, so that filtering
// at glyph edges blends towards it. The first colour goes everywhere in loops that
// vectorise (whole pixels stored at once); then the pixels that pieces of other
// colours covered are patched, inside the boxes those pieces touched.
void expand(const CoveragePlane& plane, const std::vector<Rgba8>& palette,
            const std::vector<CoveragePlane::Box>& patches, std::uint8_t* __restrict out) {
  const std::size_t pixels = plane.alpha.size();
  const std::uint8_t* __restrict alpha = plane.alpha.data();
  const Rgba8 first = palette.front();
  const std::uint32_t base = pack_rgba(first.r, first.g, first.b, 0);
  if (first.a == 255) {
    for (std::size_t i = 0; i < pixels; ++i) {
      const std::uint32_t px = base | pack_rgba(0, 0, 0, alpha[i]);
      std::memcpy(out + 4 * i, &px, 4);
    }
  } else {
    for (std::size_t i = 0; i < pixels; ++i) {
      const std::uint32_t px = base | pack_rgba(0, 0, 0, scale(alpha[i], first.a));
      std::memcpy(out + 4 * i, &px, 4);
    }
  }
  const std::uint8_t* owner = plane.colour.data();
  for (const CoveragePlane::Box& box : patches) {
    for (int y = box.y0; y < box.y1; ++y) {
      for (int x = box.x0; x < box.x1; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * plane.width + x;
        if (owner[i] == 0) continue;
        const Rgba8 c = palette[owner[i]];
        const std::uint32_t px = pack_rgba(c.r, c.g, c.b, scale(alpha[i], c.a));
        std::memcpy(out + 4 * i, &px, 4);
      }
    }
  }
}

}  // namespace

// The faces, their fonts by size, and each slot's choice of face per character.
// A face is opened when a character first asks for it, not before: the CJK faces
// of one large collection cost milliseconds each to open, and most texts never
// fall back to them. Only the first face that opens is opened at once, so that an
// engine always has something to draw with.
class TtfTextEngine::Fonts final {
 public:
  explicit Fonts(FontSet fonts) {
    for (FontFace& info : fonts.faces) m_faces.push_back(Face{std::move(info), {}, false, {}});
    for (std::size_t i = 0; i < m_faces.size() && m_fallback < 0; ++i) {
      if (probe(static_cast<int>(i))) m_fallback = static_cast<int>(i);
    }
    if (m_fallback < 0) throw TextEngineError("text: none of the fonts found could be opened");

    std::vector<int> every_face(m_faces.size());
    for (std::size_t i = 0; i < every_face.size(); ++i) every_face[i] = static_cast<int>(i);
    for (const auto& chain : fonts.slots) {
      Slot& slot = m_slots.emplace_back();
      for (int face : chain) {
        if (face >= 0 && static_cast<std::size_t>(face) < m_faces.size()) slot.chain.push_back(face);
      }
      if (slot.chain.empty()) slot.chain = every_face;
    }
    if (m_slots.empty()) m_slots.emplace_back().chain = every_face;
    for (Slot& slot : m_slots) slot.ascii.fill(-1);
  }

  TtfFont* font(int face, int size) {
    Face& f = m_faces[static_cast<std::size_t>(face)];
    if (size == kProbeSize) return probe(face);
    auto found = f.sizes.find(size);
    if (found == f.sizes.end()) found = f.sizes.emplace(size, open(f.info, size)).first;
    return found->second.get();
  }

  bool has_glyph(int face, char32_t c) {
    const TtfFont* p = probe(face);
    return p != nullptr && p->has_glyph(c);
  }

  int face_for(int slot_index, char32_t c) {
    Slot& slot = this->slot(slot_index);
    if (c < slot.ascii.size()) {
      int& face = slot.ascii[c];
      if (face < 0) face = pick(slot, c);
      return face;
    }
    const auto found = slot.other.find(c);
    if (found != slot.other.end()) return found->second;
    const int face = pick(slot, c);
    slot.other.emplace(c, face);
    return face;
  }

  int primary(int slot_index) {
    Slot& slot = this->slot(slot_index);
    if (slot.primary < 0) {
      slot.primary = m_fallback;
      for (int face : slot.chain) {
        if (probe(face)) {
          slot.primary = face;
          break;
        }
      }
    }
    return slot.primary;
  }
  const FontFace& info(int face) const { return m_faces[static_cast<std::size_t>(face)].info; }

 private:
  struct Face {
    FontFace info;
    std::unique_ptr<TtfFont> probe;  // opened on first use; null when it failed
    bool tried = false;
    std::unordered_map<int, std::unique_ptr<TtfFont>> sizes;  // a failed open stays null
  };
  struct Slot {
    std::vector<int> chain;
    int primary = -1;            // the first face of the chain that opens; -1: not known yet
    std::array<int, 128> ascii;  // -1: not chosen yet
    std::unordered_map<char32_t, int> other;
  };

  // The face's probe font, opened on first use (a face that fails to open warns
  // once and is passed over from then on).
  TtfFont* probe(int face) {
    Face& f = m_faces[static_cast<std::size_t>(face)];
    if (!f.tried) {
      f.tried = true;
      f.probe = open(f.info, kProbeSize);
    }
    return f.probe.get();
  }

  Slot& slot(int index) {
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < m_slots.size();
    return m_slots[inside ? static_cast<std::size_t>(index) : 0];
  }

  int pick(Slot& slot, char32_t c) {
    for (int face : slot.chain) {
      if (has_glyph(face, c)) return face;
    }
    return primary(static_cast<int>(&slot - m_slots.data()));  // its missing-glyph box
  }

  static std::unique_ptr<TtfFont> open(const FontFace& info, int size) {
    TtfFontPtr font(TTF_OpenFontIndex(info.file.c_str(), size, info.index));
    if (!font) {
      std::string line = "text: cannot open font ";
      line += info.family;
      line += " (";
      line += info.file;
      line += "): ";
      line += TTF_GetError();
      log().warning(line);
      return nullptr;
    }
    if (!info.script.empty()) TTF_SetFontScriptName(font.get(), info.script.c_str());
    return std::make_unique<TtfFont>(std::move(font), !info.script.empty());
  }

  std::vector<Face> m_faces;
  std::vector<Slot> m_slots;
  int m_fallback = -1;  // a face that opened: the last resort of every slot
};

// Scratch kept between renders, so that rendering allocates only the images.
struct TtfTextEngine::Canvas {
  CoveragePlane plane;
  std::vector<Rgba8> palette;
  std::vector<std::uint8_t> piece_colours;
  std::vector<CoveragePlane::Box> patches;  // where pieces not in the first colour drew
};

namespace {

// The colours of a layout's pieces that draw something, in order of first use,
// in 8 bits a channel; `piece_colours` gets each piece's index (blank pieces 0).
void colours_of(const TextLayout& layout, std::vector<Rgba8>& palette,
                std::vector<std::uint8_t>& piece_colours) {
  palette.clear();
  piece_colours.clear();
  for (const TextPiece& piece : layout.pieces) {
    const Rgba8 colour{piece.color.r8(), piece.color.g8(), piece.color.b8(), piece.color.a8()};
    if (piece.blank) {
      piece_colours.push_back(0);
      continue;
    }
    // Past 256 colours (never in practice) the last one stands in for the rest.
    auto found = std::find(palette.begin(), palette.end(), colour);
    if (found == palette.end() && palette.size() < 256) {
      palette.push_back(colour);
      found = palette.end() - 1;
    } else if (found == palette.end()) {
      found = palette.end() - 1;
    }
    piece_colours.push_back(static_cast<std::uint8_t>(found - palette.begin()));
  }
}

}  // namespace

class TtfTextEngine::Measurer final : public TextMeasurer {
 public:
  Measurer(Fonts& fonts, std::string& buffer, int slot, int size)
      : m_fonts(fonts), m_buffer(buffer), m_slot(slot), m_size(size) {}

  int font_for(char32_t c) override { return m_fonts.face_for(m_slot, c); }
  bool has_glyph(int font, char32_t c) override { return m_fonts.has_glyph(font, c); }
  TextExtent extent(int font, std::string_view text) override {
    TtfFont* f = m_fonts.font(font, m_size);
    return f != nullptr ? f->extent(text, m_buffer) : TextExtent{};
  }
  FontMetrics metrics(int font) override {
    const TtfFont* f = m_fonts.font(font, m_size);
    return f != nullptr ? FontMetrics{f->ascent(), f->height()} : FontMetrics{};
  }
  int default_font() override { return m_fonts.primary(m_slot); }

 private:
  Fonts& m_fonts;
  std::string& m_buffer;
  int m_slot;
  int m_size;
};

TtfTextEngine::TtfTextEngine(FontSet fonts) {
  if (TTF_Init() != 0) {
    std::string line = "text: SDL_ttf does not start: ";
    line += TTF_GetError();
    throw TextEngineError(line);
  }
  try {
    m_fonts = std::make_unique<Fonts>(std::move(fonts));
    m_canvas = std::make_unique<Canvas>();
  } catch (...) {
    TTF_Quit();
    throw;
  }
  int major = 0, minor = 0, patch = 0;
  TTF_GetHarfBuzzVersion(&major, &minor, &patch);
  m_shapes = major > 0 || minor > 0;
  if (!m_shapes) log().warning("text: SDL_ttf has no HarfBuzz; Thai marks may be misplaced");
}

TtfTextEngine::~TtfTextEngine() {
  m_fonts.reset();  // fonts close before SDL_ttf goes
  TTF_Quit();
}

TextCache::Entry& TtfTextEngine::entry(std::string_view text, const TextStyle& style) {
  bool fresh = false;
  TextCache::Entry& found = m_cache.find_or_add(text, style, fresh);
  if (fresh) {
    Measurer measurer(*m_fonts, m_buffer, style.font, clamp_size(style.size));
    m_layouter.lay_out(text, style, measurer, found.layout);
  }
  return found;
}

TextMetrics TtfTextEngine::measure(std::string_view text, const TextStyle& style) {
  return entry(text, style).layout.metrics;
}

const Image& TtfTextEngine::render(std::string_view text, const TextStyle& style) {
  TextCache::Entry& found = entry(text, style);
  if (!found.rendered) {
    draw(found, clamp_size(style.size));
    m_cache.mark_rendered(found);
  }
  return found.image;
}

void TtfTextEngine::end_frame() {
  m_cache.end_frame();
}

const TextLayers& TtfTextEngine::render_layers(std::string_view text, const TextStyle& style) {
  TextCache::Entry& found = entry(text, style);
  if (!found.layered) {
    draw_layers(found, clamp_size(style.size));
    m_cache.mark_layered(found);
  }
  return found.layers;
}

const FontFace& TtfTextEngine::face_for(int slot, char32_t c) {
  return m_fonts->info(m_fonts->face_for(slot, c));
}

void TtfTextEngine::draw(TextCache::Entry& entry, int size) {
  const TextLayout& layout = entry.layout;
  Image& image = entry.image;
  image.width = layout.metrics.width;
  image.height = layout.metrics.height;
  image.id = 0;
  if (image.empty()) {
    image.rgba.clear();
    return;
  }

  auto& [plane, palette, piece_colours, patches] = *m_canvas;

  // The palette: spaces take no part, so that a coloured space leaves a one-colour
  // text on the fast path.
  colours_of(layout, palette, piece_colours);
  if (palette.empty()) {  // only spaces: a clear image in the text's colour
    const Color c = layout.pieces.front().color;
    palette.push_back({c.r8(), c.g8(), c.b8(), c.a8()});
  }
  plane.reset(image.width, image.height, palette.size() > 1);
  patches.clear();
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    const TextPiece& piece = layout.pieces[i];
    TtfFont* font = m_fonts->font(piece.font, size);
    if (piece.blank || font == nullptr) continue;
    plane.clear_touched();
    font->draw(layout.text_of(piece), piece.x, piece.y, piece_colours[i], plane, m_buffer);
    if (piece_colours[i] != 0 && !plane.touched.empty()) patches.push_back(plane.touched);
  }
  image.rgba = m_cache.take_pixels(plane.alpha.size() * 4);
  expand(plane, palette, patches, image.rgba.data());
  image.id = Image::next_id();
}

void TtfTextEngine::draw_layers(TextCache::Entry& entry, int size) {
  const TextLayout& layout = entry.layout;
  TextLayers& out = entry.layers;
  out.width = layout.metrics.width;
  out.height = layout.metrics.height;
  out.layers.clear();
  entry.layer_images.clear();
  if (out.empty()) return;

  auto& [plane, palette, piece_colours, patches] = *m_canvas;
  colours_of(layout, palette, piece_colours);
  if (palette.empty()) return;  // only spaces
  plane.reset(out.width, out.height, false);
  // One colour at a time: its pieces' coverage, cut to the box they inked and
  // cleared from the plane again for the next colour.
  for (std::size_t colour = 0; colour < palette.size(); ++colour) {
    plane.clear_touched();
    for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
      const TextPiece& piece = layout.pieces[i];
      if (piece.blank || piece_colours[i] != colour) continue;
      if (TtfFont* font = m_fonts->font(piece.font, size))
        font->draw(layout.text_of(piece), piece.x, piece.y, 0, plane, m_buffer);
    }
    const CoveragePlane::Box box = plane.touched;
    if (box.empty()) continue;
    Image& image = entry.layer_images.emplace_back();
    image.format = PixelFormat::Alpha;
    image.width = box.x1 - box.x0;
    image.height = box.y1 - box.y0;
    image.alpha = m_cache.take_pixels(static_cast<std::size_t>(image.width) *
                                      static_cast<std::size_t>(image.height));
    for (int y = box.y0; y < box.y1; ++y) {
      std::uint8_t* row = plane.alpha.data() + static_cast<std::size_t>(y) * plane.width + box.x0;
      std::memcpy(image.alpha.data() + static_cast<std::size_t>(y - box.y0) * image.width, row,
                  static_cast<std::size_t>(image.width));
      std::memset(row, 0, static_cast<std::size_t>(image.width));
    }
    image.id = Image::next_id();
    const Rgba8 c = palette[colour];
    out.layers.push_back(
        {nullptr, Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}, box.x0, box.y0});
  }
  // The images are all in place now: point the layers at them.
  for (std::size_t i = 0; i < out.layers.size(); ++i) out.layers[i].image = &entry.layer_images[i];
}

}  // namespace engine
