#include "engine/render/soft_raster.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "engine/render/looks.hpp"

namespace engine {

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;

// Four pixels, or the same sixteen bytes as eight 16-bit lanes (each lane two
// neighbouring channels) or as bytes.
typedef u32 U32x4 __attribute__((vector_size(16)));
typedef u16 U16x8 __attribute__((vector_size(16)));
typedef u8 U8x16 __attribute__((vector_size(16)));
typedef std::uint64_t U64x2 __attribute__((vector_size(16)));
typedef std::int32_t I32x4 __attribute__((vector_size(16)));

// Frames a texture may go undrawn before it is dropped.
constexpr std::uint64_t kKeepFrames = 300;
// Resized copies are made up to this size; larger draws sample on the fly.
constexpr int kLargestResize = 2048;
// Rows drawn as one band: every quad that reaches into a band is drawn there
// before the next band starts, so the band's pixels stay in the core's cache
// while the quads pile up on them.
constexpr int kBandRows = 64;
constexpr i64 kOne = i64{1} << 16;  // one texel, 16.16

// Pixels are the bytes R, G, B, A in memory order, read as one word.
constexpr int kAlphaShift = std::endian::native == std::endian::little ? 24 : 0;
constexpr u32 kAlphaMask = u32{0xff} << kAlphaShift;

constexpr u32 pack(u32 r, u32 g, u32 b, u32 a) {
  if constexpr (std::endian::native == std::endian::little) {
    return r | (g << 8) | (b << 16) | (a << 24);
  } else {
    return (r << 24) | (g << 16) | (b << 8) | a;
  }
}

constexpr u32 alpha_of(u32 px) {
  return (px >> kAlphaShift) & 255;
}

constexpr u32 kBlack = pack(0, 0, 0, 255);
constexpr u32 kClear = 0;
constexpr u32 kWhite = pack(255, 255, 255, 255);

// x / 255, rounded, for x up to 65535 - 255.
constexpr u32 div255(u32 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

U16x8 div255(U16x8 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

U32x4 load4(const u32* p) {
  U32x4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void store4(u32* p, U32x4 v) {
  std::memcpy(p, &v, sizeof v);
}

U32x4 splat(u32 v) {
  return U32x4{v, v, v, v};
}

// Each channel times its factor / 255; `lo` holds the factors of the bytes at
// even addresses, `hi` of the odd ones, as the 16-bit lanes see them.
U32x4 scale(U32x4 px, U16x8 lo, U16x8 hi) {
  const U16x8 even = div255(reinterpret_cast<U16x8>(px & 0x00ff00ffu) * lo);
  const U16x8 odd = div255((reinterpret_cast<U16x8>(px) >> 8) * hi);
  return reinterpret_cast<U32x4>(even | (odd << 8));
}

// A factor per pixel (0..255 in each 32-bit lane) in both 16-bit lanes of it.
U16x8 per_pixel(U32x4 factor) {
  return reinterpret_cast<U16x8>(factor | (factor << 16));
}

u32 scale1(u32 px, u32 factors) {
  u32 out = 0;
  for (int k = 0; k < 32; k += 8) out |= div255(((px >> k) & 255) * ((factors >> k) & 255)) << k;
  return out;
}

// Byte by byte, saturated.
U32x4 add4(U32x4 d, U32x4 s) {
  const U8x16 a = reinterpret_cast<U8x16>(d);
  const U8x16 sum = a + reinterpret_cast<U8x16>(s);
  return reinterpret_cast<U32x4>(sum | reinterpret_cast<U8x16>(sum < a));
}

// Both tests fold the halves together in a register first: reading the upper
// half directly would go through memory on plain SSE2.
bool all_zero(U32x4 v) {
  const U64x2 w = reinterpret_cast<U64x2>(v);
  return (w | __builtin_shufflevector(w, w, 1, 0))[0] == 0;
}

bool all_ones(U32x4 v) {
  const U64x2 w = reinterpret_cast<U64x2>(v);
  return (w & __builtin_shufflevector(w, w, 1, 0))[0] == ~std::uint64_t{0};
}

// Drawing runs front to back. A band's quads are taken from the last to the
// first, and each pixel holds what lies in front of it so far, premultiplied,
// its alpha the share already covered. A quad adds its colour times the share
// still uncovered, and covers its alpha of that share ("under"); an additive
// quad adds the same and covers nothing. Once a pixel is covered whole, nothing
// behind it is read at all, which is most of a busy frame. Over black, the
// result is what drawing back to front gives, up to rounding.
template <bool kAdd, class Texels>
[[gnu::always_inline]] inline void under4(u32* __restrict acc, int i, const Texels& texels) {
  const U32x4 a = load4(acc + i);
  if (all_ones(a | ~kAlphaMask)) return;  // covered whole
  const U32x4 s = texels.four(i);
  if (!kAdd && all_zero(a)) {
    store4(acc + i, s);
    return;
  }
  const U16x8 open = per_pixel(255 - ((a >> kAlphaShift) & 255));
  U32x4 add = scale(s, open, open);
  if (kAdd) add &= ~kAlphaMask;
  store4(acc + i, add4(a, add));
}

// Puts `n` source pixels under the pixels at `acc`; the source gives four at a
// time (four(i)) or one (one(i)), and is only asked where something shows.
// Sixteen pixels that are all covered are passed over with one test: that is
// what most of a busy frame's pixels are, behind the quads in front.
template <bool kAdd, class Texels>
void under(u32* __restrict acc, int n, const Texels& texels) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const U32x4 covered =
        load4(acc + i) & load4(acc + i + 4) & load4(acc + i + 8) & load4(acc + i + 12);
    if (all_ones(covered | ~kAlphaMask)) continue;
    for (int k = 0; k < 16; k += 4) under4<kAdd>(acc, i + k, texels);
  }
  for (; i + 4 <= n; i += 4) under4<kAdd>(acc, i, texels);
  if (i == n) return;
  // The last one to three pixels as four lanes. Only those pixels are read and
  // written: the ones after them may be another band's, drawn at the same time.
  const int last = n - 1 - i;
  const U32x4 a = {acc[i], last >= 1 ? acc[i + 1] : 0u, last >= 2 ? acc[i + 2] : 0u, 0u};
  const I32x4 lane = {0, 1, 2, 3};
  const U32x4 inside = reinterpret_cast<U32x4>(lane <= last);
  if (all_ones(a | ~kAlphaMask | ~inside)) return;
  const U32x4 s = {texels.one(i), texels.one(i + std::min(1, last)),
                   texels.one(i + std::min(2, last)), texels.one(i + last)};
  const U16x8 open = per_pixel(255 - ((a >> kAlphaShift) & 255));
  U32x4 add = scale(s, open, open) & inside;
  if (kAdd) add &= ~kAlphaMask;
  const U32x4 sum = add4(a, add);
  for (int k = 0; k <= last; ++k) acc[i + k] = sum[k];
}

// Sources of texels along a span. Pixels are premultiplied words; coverage
// fetchers give each pixel's coverage (0..255) in its lane.
struct Solid {
  u32 colour;
  [[gnu::always_inline]] U32x4 four(int) const { return splat(colour); }
  [[gnu::always_inline]] u32 one(int) const { return colour; }
};

template <class T>
struct Run {  // consecutive texels
  const T* texels;
  [[gnu::always_inline]] U32x4 four(int i) const {
    return U32x4{texels[i], texels[i + 1], texels[i + 2], texels[i + 3]};
  }
  [[gnu::always_inline]] u32 one(int i) const { return texels[i]; }
};

template <>
struct Run<u32> {
  const u32* texels;
  [[gnu::always_inline]] U32x4 four(int i) const { return load4(texels + i); }
  [[gnu::always_inline]] u32 one(int i) const { return texels[i]; }
};

struct Mirrored {  // consecutive texels backwards, from `last`
  const u32* last;
  [[gnu::always_inline]] U32x4 four(int i) const {
    const U32x4 v = load4(last - i - 3);
    return __builtin_shufflevector(v, v, 3, 2, 1, 0);
  }
  [[gnu::always_inline]] u32 one(int i) const { return last[-i]; }
};

template <class T>
struct Stepped {  // along a row, 16.16 texels a pixel (negative: mirrored)
  const T* row;
  i64 start, step;
  [[gnu::always_inline]] u32 at(int i) const { return row[(start + i * step) >> 16]; }
  [[gnu::always_inline]] U32x4 four(int i) const {
    return U32x4{at(i), at(i + 1), at(i + 2), at(i + 3)};
  }
  [[gnu::always_inline]] u32 one(int i) const { return at(i); }
};

template <class T, bool kClamp>
struct Turned {  // along any line through the texture
  const T* texels;
  i64 tx, ty, dtx, dty, stride;
  i64 first_column, first_row, last_column, last_row;  // kClamp only
  [[gnu::always_inline]] u32 at(i64 x, i64 y) const {
    i64 u = x >> 16, v = y >> 16;
    if constexpr (kClamp) {
      u = std::clamp(u, first_column, last_column);
      v = std::clamp(v, first_row, last_row);
    }
    return texels[v * stride + u];
  }
  [[gnu::always_inline]] U32x4 four(int i) const {
    const i64 x = tx + i * dtx, y = ty + i * dty;
    return U32x4{at(x, y), at(x + dtx, y + dty), at(x + 2 * dtx, y + 2 * dty),
                 at(x + 3 * dtx, y + 3 * dty)};
  }
  [[gnu::always_inline]] u32 one(int i) const { return at(tx + i * dtx, ty + i * dty); }
};

template <class F>
struct Tinted {  // each channel times its factor
  F texels;
  u32 factors;
  [[gnu::always_inline]] U32x4 four(int i) const {
    const U32x4 f = splat(factors);
    return scale(texels.four(i), reinterpret_cast<U16x8>(f & 0x00ff00ffu),
                 reinterpret_cast<U16x8>(f) >> 8);
  }
  [[gnu::always_inline]] u32 one(int i) const { return scale1(texels.one(i), factors); }
};

template <class F>
struct Coverage {  // the colour (straight) at coverage times its alpha
  F coverage;
  u32 colour;
  [[gnu::always_inline]] U32x4 four(int i) const {
    const U16x8 alpha = div255(per_pixel(coverage.four(i)) * static_cast<u16>(alpha_of(colour)));
    return scale(splat(colour | kAlphaMask), alpha, alpha);
  }
  [[gnu::always_inline]] u32 one(int i) const {
    const u32 alpha = div255(coverage.one(i) * alpha_of(colour));
    return scale1(colour | kAlphaMask, pack(alpha, alpha, alpha, alpha));
  }
};

// Runs `rows` with a row drawer that puts the texels `make(base, t, start)`
// gives under the row's pixels.
template <class Rows, class Make>
void put_rows(bool additive, const Rows& rows, const Make& make) {
  if (additive) {
    rows([&](u32* acc, int n, std::ptrdiff_t base, i64 t, i64 start) {
      under<true>(acc, n, make(base, t, start));
    });
  } else {
    rows([&](u32* acc, int n, std::ptrdiff_t base, i64 t, i64 start) {
      under<false>(acc, n, make(base, t, start));
    });
  }
}

template <class F>
void put(bool additive, u32* acc, int n, const F& texels) {
  if (additive) {
    under<true>(acc, n, texels);
  } else {
    under<false>(acc, n, texels);
  }
}

// Premultiplied pixels, tinted unless the factors are all 255.
template <class F>
void put_pixels(bool additive, u32 factors, u32* acc, int n, const F& texels) {
  if (factors == kWhite) {
    put(additive, acc, n, texels);
  } else {
    put(additive, acc, n, Tinted<F>{texels, factors});
  }
}

template <class F>
void put_coverage(bool additive, u32 colour, u32* acc, int n, const F& coverage) {
  put(additive, acc, n, Coverage<F>{coverage, colour});
}

u32 premultiplied(Color c) {
  const u32 a = c.a8();
  return pack(div255(c.r8() * a), div255(c.g8() * a), div255(c.b8() * a), a);
}

// Fixed 16.16 from a float, rounded, without a library call.
i64 fixed(float v) {
  const double s = static_cast<double>(v) * 65536.0;
  return static_cast<i64>(s < 0 ? s - 0.5 : s + 0.5);
}

int ceil_int(float v) {
  return static_cast<int>(std::ceil(v));
}

// A quad whose corners make a rectangle: its centre, its sides' lengths, and the
// directions the source's x and y axes take on the output, exact when the turn
// is a whole number of quarter turns.
struct Frame {
  Vec2 centre;
  float length_u = 0, length_v = 0;
  Vec2 axis_u, axis_v;
  bool mirrored = false;
  bool upright() const { return axis_u.y == 0 && axis_v.x == 0; }
  bool axis_aligned() const { return upright() || (axis_u.x == 0 && axis_v.y == 0); }
};

bool near(float a, float b) {
  return std::fabs(a - b) < 1e-3f;
}

std::optional<Frame> rectangle(const std::array<Vec2, 4>& c) {
  const Vec2 u{c[1].x - c[0].x, c[1].y - c[0].y};
  const Vec2 v{c[3].x - c[0].x, c[3].y - c[0].y};
  if (!near(c[2].x, c[0].x + u.x + v.x) || !near(c[2].y, c[0].y + u.y + v.y)) return std::nullopt;
  const float lu = std::sqrt(u.x * u.x + u.y * u.y), lv = std::sqrt(v.x * v.x + v.y * v.y);
  if (lu < 1e-4f || lv < 1e-4f || std::fabs(u.x * v.x + u.y * v.y) > 1e-3f * lu * lv)
    return std::nullopt;
  Frame f;
  f.centre = {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  f.length_u = lu;
  f.length_v = lv;
  // Within a thousandth of a degree of a quarter turn counts as that turn.
  constexpr float kSnap = 1.75e-5f;
  f.axis_u = {u.x / lu, u.y / lu};
  if (std::fabs(f.axis_u.y) < kSnap) f.axis_u = {f.axis_u.x < 0 ? -1.0f : 1.0f, 0};
  if (std::fabs(f.axis_u.x) < kSnap) f.axis_u = {0, f.axis_u.y < 0 ? -1.0f : 1.0f};
  // y down: v turns a quarter clockwise from u, unless the quad is mirrored.
  f.mirrored = u.x * v.y - u.y * v.x < 0;
  f.axis_v = f.mirrored ? Vec2{f.axis_u.y, -f.axis_u.x} : Vec2{-f.axis_u.y, f.axis_u.x};
  return f;
}

// The affine map from output positions to texel coordinates through three
// points: {tx at the origin, d tx / dx, d tx / dy, ty ..., ...}.
bool affine_map(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 t0, Vec2 t1, Vec2 t2, float map[6]) {
  const double e1x = p1.x - p0.x, e1y = p1.y - p0.y, e2x = p2.x - p0.x, e2y = p2.y - p0.y;
  const double det = e1x * e2y - e1y * e2x;
  if (std::fabs(det) < 1e-6) return false;
  const double f1x = t1.x - t0.x, f1y = t1.y - t0.y, f2x = t2.x - t0.x, f2y = t2.y - t0.y;
  const double ax = (f1x * e2y - f2x * e1y) / det, bx = (f2x * e1x - f1x * e2x) / det;
  const double ay = (f1y * e2y - f2y * e1y) / det, by = (f2y * e1x - f1y * e2x) / det;
  map[0] = static_cast<float>(t0.x - ax * p0.x - bx * p0.y);
  map[1] = static_cast<float>(ax);
  map[2] = static_cast<float>(bx);
  map[3] = static_cast<float>(t0.y - ay * p0.x - by * p0.y);
  map[4] = static_cast<float>(ay);
  map[5] = static_cast<float>(by);
  return true;
}

// The columns [begin, end) of a row outside which its alpha (every `step`
// bytes) is zero.
template <class Extent>
Extent extent_of(const u8* alpha, int step, int width) {
  int begin = 0, end = width;
  while (begin < end && alpha[begin * step] == 0) ++begin;
  while (end > begin && alpha[(end - 1) * step] == 0) --end;
  return {begin, end};
}

}  // namespace

// What a quad samples: premultiplied pixels or coverage, rows `stride` texels
// apart, with each row's extent when known.
struct SoftRaster::Source {
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  const u32* pixels = nullptr;
  const u8* coverage = nullptr;
  const RowExtent* rows = nullptr;
  bool solid() const { return !pixels && !coverage; }
};

// One quad (or one of its triangles), made ready to draw band by band.
struct SoftRaster::Job {
  enum class Kind : std::uint8_t { Fill, Upright, Polygon };
  Kind kind = Kind::Fill;
  bool additive = false;
  bool flip_x = false, flip_y = false;
  Box clip{};  // where it may draw: its clip rectangle within the frame
  // Solid: premultiplied. Pixels: the factor of each channel. Coverage: the
  // straight colour with its alpha.
  u32 colour = 0;
  Source source;
  int rect[4] = {};  // Fill: x0, y0, x1, y1; Upright: x0, y0, w, h
  int src[4] = {};   // Upright: the source rectangle; Polygon: first, last column and row
  Vec2 points[4];    // Polygon
  int count = 0;
  float map[6] = {};        // Polygon: output position to texel
  int top = 0, bottom = 0;  // rows it may touch, bottom excluded
};

SoftRaster::Texture SoftRaster::pixels_of(const Image& image) {
  if (image.format == PixelFormat::Alpha) return pixels_of(rgba_of(image));
  Texture t;
  t.width = image.width;
  t.height = image.height;
  t.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  t.rows.resize(static_cast<std::size_t>(image.height));
  const u8* p = image.rgba.data();
  for (int y = 0; y < image.height; ++y) {
    t.rows[static_cast<std::size_t>(y)] = extent_of<RowExtent>(p + 3, 4, image.width);
    u32* row =
        t.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    for (int x = 0; x < image.width; ++x, p += 4) {
      const u32 a = p[3];
      row[x] = pack(div255(p[0] * a), div255(p[1] * a), div255(p[2] * a), a);
    }
  }
  return t;
}

SoftRaster::Texture SoftRaster::coverage_of(const Image& image) {
  Texture t;
  t.width = image.width;
  t.height = image.height;
  if (image.format == PixelFormat::Alpha) {
    t.coverage = image.alpha;
  } else {
    t.coverage.resize(image.rgba.size() / 4);
    for (std::size_t i = 0; i < t.coverage.size(); ++i) t.coverage[i] = image.rgba[i * 4 + 3];
  }
  t.rows.resize(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    t.rows[static_cast<std::size_t>(y)] = extent_of<RowExtent>(
        t.coverage.data() + static_cast<std::size_t>(y) * image.width, 1, image.width);
  }
  return t;
}

std::size_t SoftRaster::TurnedKeyHash::operator()(const TurnedKey& k) const {
  std::uint64_t h = k.id * 0x9e3779b97f4a7c15ull;
  const auto mix = [&h](std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix((static_cast<std::uint64_t>(static_cast<u32>(k.width)) << 32) | static_cast<u32>(k.height));
  mix((static_cast<std::uint64_t>(k.axis_x) << 32) | k.axis_y);
  mix(k.mirrored ? 1 : 0);
  return static_cast<std::size_t>(h);
}

std::size_t SoftRaster::ResizedKeyHash::operator()(const ResizedKey& k) const {
  std::uint64_t h = k.id * 0x9e3779b97f4a7c15ull;
  h ^= (static_cast<std::uint64_t>(static_cast<u32>(k.width)) << 32 | static_cast<u32>(k.height)) +
       (h << 6) + (h >> 2);
  return static_cast<std::size_t>(h);
}

SoftRaster::SoftRaster(int width, int height) : m_width(width), m_height(height) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("the software rasteriser needs a positive size");
  // Past the last row, room for the four pixels the last of a span is read as.
  m_frame_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 4,
                        kBlack);
}

SoftRaster::~SoftRaster() = default;

Image SoftRaster::capture() const {
  Image image;
  image.width = m_width;
  image.height = m_height;
  image.rgba.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
  // What is left uncovered shows the black behind everything: the colour as it
  // is, made opaque.
  for (std::size_t i = 0; i < image.rgba.size() / 4; ++i) {
    const u32 px = m_frame_pixels[i] | kAlphaMask;
    std::memcpy(image.rgba.data() + i * 4, &px, 4);
  }
  image.id = Image::next_id();
  return image;
}

const SoftRaster::Texture& SoftRaster::cached(std::unordered_map<std::uint64_t, Texture>& cache,
                                              std::uint64_t key, const Image& image,
                                              Texture (*make)(const Image&)) {
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, make(image)).first;
  it->second.last_used = m_frame;
  return it->second;
}

const SoftRaster::Texture& SoftRaster::resized_texture(const Image& image, int width, int height) {
  const ResizedKey key{image.id, width, height};
  auto it = m_resized.find(key);
  if (it == m_resized.end())
    it = m_resized.emplace(key, pixels_of(resized(image, width, height))).first;
  it->second.last_used = m_frame;
  return it->second;
}

// The texture a textured quad samples, or nullptr when it reads an Alpha image
// as it is. Images without an id are converted for this frame only.
const SoftRaster::Texture* SoftRaster::texture_for(const DrawQuad& q) {
  const Image& image = *q.image;
  if (image.format == PixelFormat::Alpha && q.look != Look::Dissolve) return nullptr;
  if (image.id == 0) {
    Texture& t = *m_this_frame.emplace_back(std::make_unique<Texture>());
    switch (q.look) {
      case Look::Normal:
        t = pixels_of(image);
        break;
      case Look::Flash:
        t = coverage_of(image);
        break;
      case Look::Dissolve:
        t = pixels_of(dissolve_of(image, quantised(q.dissolve)));
        break;
    }
    return &t;
  }
  switch (q.look) {
    case Look::Normal:
      return &cached(m_plain, image.id, image, &pixels_of);
    case Look::Flash:
      return &cached(m_silhouettes, image.id, image, &coverage_of);
    case Look::Dissolve: {
      const auto key = std::make_pair(image.id, dissolve_key(q.dissolve));
      auto it = m_dissolves.find(key);
      if (it == m_dissolves.end())
        it = m_dissolves.emplace(key, pixels_of(dissolve_of(image, quantised(q.dissolve)))).first;
      it->second.last_used = m_frame;
      return &it->second;
    }
  }
  return nullptr;
}

SoftRaster::Box SoftRaster::clip_box(const Rect& clip, const Letterbox& box) const {
  if (clip.empty()) return {0, 0, m_width, m_height};
  const Vec2 a = box.to_output({clip.x, clip.y});
  const Vec2 b = box.to_output({clip.x + clip.w, clip.y + clip.h});
  return {std::max(0, static_cast<int>(std::lround(a.x))),
          std::max(0, static_cast<int>(std::lround(a.y))),
          std::min(m_width, static_cast<int>(std::lround(b.x))),
          std::min(m_height, static_cast<int>(std::lround(b.y)))};
}

// The source and colour of a textured quad: `texture`, or the Alpha image
// itself when there is none.
void SoftRaster::set_source(Job& job, const DrawQuad& q, const Texture* texture) {
  if (texture) {
    job.source = {texture->width,
                  texture->height,
                  texture->width,
                  texture->pixels.empty() ? nullptr : texture->pixels.data(),
                  texture->coverage.empty() ? nullptr : texture->coverage.data(),
                  texture->rows.data()};
  } else {
    job.source = {q.image->width, q.image->height,       q.image->width,
                  nullptr,        q.image->alpha.data(), nullptr};
  }
  const u32 r = q.color.r8(), g = q.color.g8(), b = q.color.b8(), a = q.color.a8();
  job.colour =
      job.source.coverage ? pack(r, g, b, a) : pack(div255(r * a), div255(g * a), div255(b * a), a);
}

void SoftRaster::add_polygon(Job job, const Vec2* points, int count) {
  job.kind = Job::Kind::Polygon;
  job.count = count;
  float top = points[0].y, bottom = points[0].y;
  for (int i = 0; i < count; ++i) {
    job.points[i] = points[i];
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  job.top = std::max(job.clip.y0, ceil_int(top - 0.5f));
  job.bottom = std::min(job.clip.y1, ceil_int(bottom - 0.5f));
  if (job.top < job.bottom) m_jobs.push_back(job);
}

void SoftRaster::add_quad(const DrawQuad& q, const Letterbox& box) {
  if (q.color.a <= 0) return;
  if (q.image && q.image->empty()) return;
  Job job;
  job.additive = q.additive;
  job.clip = clip_box(q.clip, box);
  if (job.clip.x0 >= job.clip.x1 || job.clip.y0 >= job.clip.y1) return;

  std::array<Vec2, 4> out;
  for (std::size_t i = 0; i < 4; ++i) out[i] = box.to_output(q.corners[i]);
  const std::optional<Frame> frame = rectangle(out);

  if (!q.image) {
    job.colour = premultiplied(q.color);
    if (job.colour == 0 && q.additive) return;
    if (frame && frame->axis_aligned()) {
      // As SDL's rectangle fill: the bounds' corner and size, truncated.
      const float x0 = std::min({out[0].x, out[1].x, out[2].x, out[3].x});
      const float y0 = std::min({out[0].y, out[1].y, out[2].y, out[3].y});
      const float x1 = std::max({out[0].x, out[1].x, out[2].x, out[3].x});
      const float y1 = std::max({out[0].y, out[1].y, out[2].y, out[3].y});
      const int x = static_cast<int>(x0), y = static_cast<int>(y0);
      const int w = std::max(static_cast<int>(x1 - x0), 1);
      const int h = std::max(static_cast<int>(y1 - y0), 1);
      job.kind = Job::Kind::Fill;
      job.rect[0] = std::max(x, job.clip.x0);
      job.rect[1] = job.top = std::max(y, job.clip.y0);
      job.rect[2] = std::min(x + w, job.clip.x1);
      job.rect[3] = job.bottom = std::min(y + h, job.clip.y1);
      if (job.rect[0] < job.rect[2] && job.rect[1] < job.rect[3]) m_jobs.push_back(job);
      return;
    }
    const Vec2 first[3] = {out[0], out[1], out[2]}, second[3] = {out[0], out[2], out[3]};
    add_polygon(job, first, 3);
    add_polygon(job, second, 3);
    return;
  }

  const Image& image = *q.image;
  const float iw = static_cast<float>(image.width), ih = static_cast<float>(image.height);
  if (!frame) {
    // Any other quad: two triangles with the source's texture coordinates.
    set_source(job, q, texture_for(q));
    const Rect src = q.source.empty() ? Rect{0, 0, iw, ih} : q.source;
    const Vec2 t0{src.x, src.y}, t1{src.x + src.w, src.y}, t2{src.x + src.w, src.y + src.h},
        t3{src.x, src.y + src.h};
    job.src[0] = job.src[1] = 0;
    job.src[2] = image.width - 1;
    job.src[3] = image.height - 1;
    if (affine_map(out[0], out[1], out[2], t0, t1, t2, job.map)) {
      const Vec2 tri[3] = {out[0], out[1], out[2]};
      add_polygon(job, tri, 3);
    }
    if (affine_map(out[0], out[2], out[3], t0, t2, t3, job.map)) {
      const Vec2 tri[3] = {out[0], out[2], out[3]};
      add_polygon(job, tri, 3);
    }
    return;
  }

  // A rectangle: whole texels of the source, as a copy takes them.
  const Rect src = q.source.empty() ? Rect{0, 0, iw, ih} : q.source;
  int* s = job.src;
  s[0] = std::clamp(static_cast<int>(src.x), 0, image.width);
  s[1] = std::clamp(static_cast<int>(src.y), 0, image.height);
  s[2] = std::min(static_cast<int>(src.w), image.width - s[0]);
  s[3] = std::min(static_cast<int>(src.h), image.height - s[1]);
  if (s[2] <= 0 || s[3] <= 0) return;
  const int w = static_cast<int>(std::lround(frame->length_u));
  const int h = static_cast<int>(std::lround(frame->length_v));
  if (w <= 0 || h <= 0) return;
  if (q.look == Look::Normal && q.source.empty() && image.id != 0 && (w != s[2] || h != s[3]) &&
      w <= kLargestResize && h <= kLargestResize) {
    // Drawn at another size: from a copy resized once, at 1:1.
    set_source(job, q, &resized_texture(image, w, h));
    s[0] = s[1] = 0;
    s[2] = w;
    s[3] = h;
  } else {
    set_source(job, q, texture_for(q));
  }
  // On whole pixels about the rounded centre.
  const float left = std::round(frame->centre.x - static_cast<float>(w) * 0.5f);
  const float top = std::round(frame->centre.y - static_cast<float>(h) * 0.5f);
  if (frame->upright()) {
    job.kind = Job::Kind::Upright;
    job.rect[0] = static_cast<int>(left);
    job.rect[1] = static_cast<int>(top);
    job.rect[2] = w;
    job.rect[3] = h;
    job.flip_x = frame->axis_u.x < 0;
    job.flip_y = frame->axis_v.y < 0;
    job.top = std::max(job.clip.y0, job.rect[1]);
    job.bottom = std::min(job.clip.y1, job.rect[1] + h);
    if (job.top < job.bottom) m_jobs.push_back(job);
    return;
  }
  const Vec2 centre{left + static_cast<float>(w) * 0.5f, top + static_cast<float>(h) * 0.5f};
  const Vec2 hu{frame->axis_u.x * static_cast<float>(w) * 0.5f,
                frame->axis_u.y * static_cast<float>(w) * 0.5f};
  const Vec2 hv{frame->axis_v.x * static_cast<float>(h) * 0.5f,
                frame->axis_v.y * static_cast<float>(h) * 0.5f};
  const Vec2 corners[4] = {{centre.x - hu.x - hv.x, centre.y - hu.y - hv.y},
                           {centre.x + hu.x - hv.x, centre.y + hu.y - hv.y},
                           {centre.x + hu.x + hv.x, centre.y + hu.y + hv.y},
                           {centre.x - hu.x + hv.x, centre.y - hu.y + hv.y}};
  if (q.look == Look::Normal && q.source.empty() && image.id != 0) {
    // A whole image at a turn it keeps from frame to frame: drawn turned once,
    // then copied upright. The copy's corner sits on a whole pixel, and the
    // turned quad's place relative to whole pixels depends only on its size and
    // turn, so the copy holds exactly the pixels the quad would draw.
    const TurnedKey key{image.id,
                        w,
                        h,
                        std::bit_cast<std::uint32_t>(frame->axis_u.x),
                        std::bit_cast<std::uint32_t>(frame->axis_u.y),
                        frame->mirrored};
    const float x0 = std::floor(std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x}));
    const float y0 = std::floor(std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y}));
    if (const Texture* turned = turned_texture(key, job, corners, {x0, y0})) {
      set_source(job, q, turned);
      job.kind = Job::Kind::Upright;
      job.rect[0] = static_cast<int>(x0);
      job.rect[1] = static_cast<int>(y0);
      job.rect[2] = s[2] = turned->width;
      job.rect[3] = s[3] = turned->height;
      s[0] = s[1] = 0;
      job.top = std::max(job.clip.y0, job.rect[1]);
      job.bottom = std::min(job.clip.y1, job.rect[1] + job.rect[3]);
      if (job.top < job.bottom) m_jobs.push_back(job);
      return;
    }
  }
  if (!turn(job, corners)) return;
  add_polygon(job, corners, 4);
}

// Sets up the job to draw `corners` (a parallelogram) showing its source
// rectangle; false when the corners make no area.
bool SoftRaster::turn(Job& job, const Vec2 corners[4]) {
  int* s = job.src;
  const float sx = static_cast<float>(s[0]), sy = static_cast<float>(s[1]);
  const float sx1 = sx + static_cast<float>(s[2]), sy1 = sy + static_cast<float>(s[3]);
  if (!affine_map(corners[0], corners[1], corners[3], {sx, sy}, {sx1, sy}, {sx, sy1}, job.map))
    return false;
  // Rounding at the edges stays inside the source rectangle.
  s[2] = s[0] + s[2] - 1;
  s[3] = s[1] + s[3] - 1;
  return true;
}

// The turned copy for `key`, made when the same turned quad was drawn in the
// frame before (a quad that turns every frame never makes one); nullptr for now
// otherwise. `job` samples the source as the quad would, at `corners`; `origin`
// is the copy's top-left pixel.
const SoftRaster::Texture* SoftRaster::turned_texture(const TurnedKey& key, const Job& job,
                                                      const Vec2 corners[4], Vec2 origin) {
  if (const auto found = m_turned.find(key); found != m_turned.end()) {
    found->second.last_used = m_frame;
    return &found->second;
  }
  const auto [seen, first] = m_turned_seen.try_emplace(key, m_frame);
  const bool again = !first && seen->second + 1 == m_frame;
  seen->second = m_frame;
  if (!again) return nullptr;
  Vec2 local[4];
  float right = 0, bottom = 0;
  for (int i = 0; i < 4; ++i) {
    local[i] = {corners[i].x - origin.x, corners[i].y - origin.y};
    right = std::max(right, local[i].x);
    bottom = std::max(bottom, local[i].y);
  }
  const int w = ceil_int(right), h = ceil_int(bottom);
  if (w <= 0 || h <= 0 || w > kLargestResize * 2 || h > kLargestResize * 2) return nullptr;
  Job copy = job;
  copy.additive = false;
  copy.colour = kWhite;
  copy.clip = {0, 0, w, h};
  if (!turn(copy, local)) return nullptr;
  copy.kind = Job::Kind::Polygon;
  copy.count = 4;
  std::copy(local, local + 4, copy.points);
  copy.top = 0;
  copy.bottom = h;
  // Drawn under nothing, the texels land as they are.
  Texture t;
  t.width = w;
  t.height = h;
  t.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) + 4, kClear);
  m_target = t.pixels.data();
  m_target_width = w;
  draw_polygon(copy, 0, h);
  m_target = nullptr;
  t.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  t.rows.resize(static_cast<std::size_t>(h));
  const u8* alpha = reinterpret_cast<const u8*>(t.pixels.data()) + (kAlphaShift / 8);
  for (int y = 0; y < h; ++y)
    t.rows[static_cast<std::size_t>(y)] = extent_of<RowExtent>(alpha + y * w * 4, 4, w);
  t.last_used = m_frame;
  return &m_turned.emplace(key, std::move(t)).first->second;
}

void SoftRaster::draw_fill(const Job& job, int from, int to) {
  const int x0 = job.rect[0], n = job.rect[2] - job.rect[0];
  for (int y = std::max(from, job.rect[1]); y < std::min(to, job.rect[3]); ++y) {
    put(job.additive, target_row(y) + x0, n, Solid{job.colour});
  }
}

// An upright quad on whole pixels [x0, x0 + w) x [y0, y0 + h) showing the source
// rectangle src = {x, y, w, h} (texels), mirrored as asked; rows [from, to).
void SoftRaster::draw_upright(const Job& job, int from, int to) {
  const Source& s = job.source;
  const int x0 = job.rect[0], y0 = job.rect[1], w = job.rect[2], h = job.rect[3];
  const int sx = job.src[0], sy = job.src[1], sw = job.src[2], sh = job.src[3];
  const int xa = std::max(x0, job.clip.x0), xb = std::min(x0 + w, job.clip.x1);
  const int ya = std::max(from, job.top), yb = std::min(to, job.bottom);
  if (xa >= xb || ya >= yb) return;
  // Texels per pixel, and the source position at the first pixel's centre.
  const i64 dx = (i64{sw} << 16) / w, dy = (i64{sh} << 16) / h;
  const i64 tx0 = ((2 * i64{xa - x0} + 1) * (i64{sw} << 16)) / (2 * i64{w});
  i64 ty = ((2 * i64{ya - y0} + 1) * (i64{sh} << 16)) / (2 * i64{h});
  const bool one_to_one = dx == kOne;
  // Each row's pixels, and where it starts in the source: put_row(acc, n, base,
  // t, start) with the row's first texel at base, and its first pixel's source
  // position t (start when mirrored).
  const auto rows = [&](auto&& put_row) {
    for (int y = ya; y < yb; ++y, ty += dy) {
      const int v = static_cast<int>(ty >> 16);
      const int row = sy + (job.flip_y ? sh - 1 - v : v);
      int a = xa, b = xb;
      if (s.rows) {
        const RowExtent e = s.rows[row];
        if (e.begin >= e.end) continue;
        if (one_to_one) {
          // At 1:1 pixel x shows column sx + (x - x0), or its mirror.
          if (job.flip_x) {
            a = std::max(a, x0 + sx + sw - e.end);
            b = std::min(b, x0 + sx + sw - e.begin);
          } else {
            a = std::max(a, x0 + e.begin - sx);
            b = std::min(b, x0 + e.end - sx);
          }
          if (a >= b) continue;
        }
      }
      const i64 t = tx0 + i64{a - xa} * dx;
      // Mirrored, the texel of source column c is read from column sw - 1 - c.
      const i64 start = job.flip_x ? (i64{sw} << 16) - 1 - t : t;
      put_row(target_row(y) + a, b - a, row * s.stride + sx, t, start);
    }
  };
  // The kind of source and colour is settled once for all the rows.
  const i64 step = job.flip_x ? -dx : dx;
  const bool direct = one_to_one && !job.flip_x;
  const u32 colour = job.colour;
  if (s.coverage) {
    if (direct) {
      put_rows(job.additive, rows, [&](std::ptrdiff_t base, i64 t, i64) {
        return Coverage<Run<u8>>{{s.coverage + base + (t >> 16)}, colour};
      });
    } else {
      put_rows(job.additive, rows, [&](std::ptrdiff_t base, i64, i64 start) {
        return Coverage<Stepped<u8>>{{s.coverage + base, start, step}, colour};
      });
    }
  } else if (colour == kWhite) {
    if (direct) {
      put_rows(job.additive, rows, [&](std::ptrdiff_t base, i64 t, i64) {
        return Run<u32>{s.pixels + base + (t >> 16)};
      });
    } else if (one_to_one) {
      put_rows(job.additive, rows, [&](std::ptrdiff_t base, i64, i64 start) {
        return Mirrored{s.pixels + base + (start >> 16)};
      });
    } else {
      put_rows(job.additive, rows, [&](std::ptrdiff_t base, i64, i64 start) {
        return Stepped<u32>{s.pixels + base, start, step};
      });
    }
  } else if (direct) {
    put_rows(job.additive, rows, [&](std::ptrdiff_t base, i64 t, i64) {
      return Tinted<Run<u32>>{{s.pixels + base + (t >> 16)}, colour};
    });
  } else if (one_to_one) {
    put_rows(job.additive, rows, [&](std::ptrdiff_t base, i64, i64 start) {
      return Tinted<Mirrored>{{s.pixels + base + (start >> 16)}, colour};
    });
  } else {
    put_rows(job.additive, rows, [&](std::ptrdiff_t base, i64, i64 start) {
      return Tinted<Stepped<u32>>{{s.pixels + base, start, step}, colour};
    });
  }
}

// A convex polygon (a triangle or a parallelogram, any winding), rows [from, to):
// the pixels whose centres are inside, each showing the texel the map takes its
// centre to (clamped to the first and last column and row in src), or the solid
// colour when there is no source.
void SoftRaster::draw_polygon(const Job& job, int from, int to) {
  struct Edge {
    float y0, y1, x0, slope;
  };
  Edge edges[4];
  int edge_count = 0;
  for (int i = 0; i < job.count; ++i) {
    Vec2 a = job.points[i], b = job.points[(i + 1) % job.count];
    if (a.y == b.y) continue;
    // Ordered by y, so that an edge two triangles share gives both the same x.
    if (a.y > b.y) std::swap(a, b);
    edges[edge_count++] = {a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)};
  }
  const Source& s = job.source;
  const int ya = std::max(from, job.top), yb = std::min(to, job.bottom);
  const i64 dtx = fixed(job.map[1]), dty = fixed(job.map[4]);
  const i64 u0 = job.src[0], v0 = job.src[1], u1 = job.src[2], v1 = job.src[3];
  for (int y = ya; y < yb; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    float left = 1e30f, right = -1e30f;
    for (int i = 0; i < edge_count; ++i) {
      const Edge& e = edges[i];
      if (yc < e.y0 || yc >= e.y1) continue;
      const float x = e.x0 + (yc - e.y0) * e.slope;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (left >= right) continue;
    const int a = std::max(job.clip.x0, ceil_int(left - 0.5f));
    const int b = std::min(job.clip.x1, ceil_int(right - 0.5f));
    if (a >= b) continue;
    const int n = b - a;
    u32* acc = target_row(y) + a;
    if (s.solid()) {
      put(job.additive, acc, n, Solid{job.colour});
      continue;
    }
    const float xc = static_cast<float>(a) + 0.5f;
    const i64 tx = fixed(job.map[0] + job.map[1] * xc + job.map[2] * yc);
    const i64 ty = fixed(job.map[3] + job.map[4] * xc + job.map[5] * yc);
    // The coordinates step linearly, so when both ends of the span are inside
    // the bounds every texel between is too; only rounding at the quad's edges
    // takes an end outside, and then each texel is clamped.
    const i64 last_x = (tx + (n - 1) * dtx) >> 16, last_y = (ty + (n - 1) * dty) >> 16;
    const bool inside = std::min(tx >> 16, last_x) >= u0 && std::max(tx >> 16, last_x) <= u1 &&
                        std::min(ty >> 16, last_y) >= v0 && std::max(ty >> 16, last_y) <= v1;
    const i64 stride = s.stride;
    if (s.coverage) {
      if (inside) {
        put_coverage(job.additive, job.colour, acc, n,
                     Turned<u8, false>{s.coverage, tx, ty, dtx, dty, stride, u0, v0, u1, v1});
      } else {
        put_coverage(job.additive, job.colour, acc, n,
                     Turned<u8, true>{s.coverage, tx, ty, dtx, dty, stride, u0, v0, u1, v1});
      }
    } else if (inside) {
      put_pixels(job.additive, job.colour, acc, n,
                 Turned<u32, false>{s.pixels, tx, ty, dtx, dty, stride, u0, v0, u1, v1});
    } else {
      put_pixels(job.additive, job.colour, acc, n,
                 Turned<u32, true>{s.pixels, tx, ty, dtx, dty, stride, u0, v0, u1, v1});
    }
  }
}

void SoftRaster::draw(const DrawList& list, const Letterbox& box) {
  ++m_frame;
  m_this_frame.clear();
  m_jobs.clear();
  for (const DrawQuad& q : list.quads()) add_quad(q, box);
  // Each band's jobs, in list order.
  const int bands = (m_height + kBandRows - 1) / kBandRows;
  m_band_jobs.resize(static_cast<std::size_t>(bands));
  for (auto& indices : m_band_jobs) indices.clear();
  for (std::uint32_t i = 0; i < m_jobs.size(); ++i) {
    const Job& job = m_jobs[i];
    for (int b = job.top / kBandRows; b < bands && b * kBandRows < job.bottom; ++b)
      m_band_jobs[static_cast<std::size_t>(b)].push_back(i);
  }
  // Bands share no pixels, so they are drawn side by side on the pool's threads.
  m_pool.run(bands, [this](int band) {
    const int from = band * kBandRows, to = std::min(m_height, from + kBandRows);
    const auto first = m_frame_pixels.begin() + static_cast<std::ptrdiff_t>(from) * m_width;
    const auto last = m_frame_pixels.begin() + static_cast<std::ptrdiff_t>(to) * m_width;
    std::fill(first, last, kClear);
    // Front to back: the last quad first.
    const std::vector<std::uint32_t>& indices = m_band_jobs[static_cast<std::size_t>(band)];
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
      const Job& job = m_jobs[*it];
      switch (job.kind) {
        case Job::Kind::Fill:
          draw_fill(job, from, to);
          break;
        case Job::Kind::Upright:
          draw_upright(job, from, to);
          break;
        case Job::Kind::Polygon:
          draw_polygon(job, from, to);
          break;
      }
    }
  });
  // A sprite whose size changes every frame (a scale tween) leaves a resized
  // copy per frame: those go as soon as a frame passes without them.
  std::erase_if(m_resized, [this](const auto& e) { return e.second.last_used + 1 < m_frame; });
  std::erase_if(m_turned, [this](const auto& e) { return e.second.last_used + 1 < m_frame; });
  std::erase_if(m_turned_seen, [this](const auto& e) { return e.second + 1 < m_frame; });
  if (m_frame % 60 == 0) evict();
}

void SoftRaster::evict() {
  auto stale = [this](const Texture& t) { return t.last_used + kKeepFrames < m_frame; };
  std::erase_if(m_plain, [&](const auto& e) { return stale(e.second); });
  std::erase_if(m_silhouettes, [&](const auto& e) { return stale(e.second); });
  std::erase_if(m_dissolves, [&](const auto& e) { return stale(e.second); });
}

}  // namespace engine
