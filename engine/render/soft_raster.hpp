#pragma once
// The offscreen backend's rasteriser: draws a sorted DrawList into a framebuffer
// in memory on the CPU, with nothing of SDL, so PNG screenshots need no display.
//
// The framebuffer holds the output's pixels as R, G, B, A bytes (opaque in
// capture(); black where nothing is drawn). Textures are made once per image and
// cached by Image::id (entries not drawn for 300 frames are dropped; an image
// with id 0 is converted for its one draw): an Rgba image becomes premultiplied
// pixels, with the columns of each row that are not transparent; an Alpha image
// (a text) is read as it is, as coverage of the quad's colour.
//
// What a quad shows is what SDL's software renderer showed for it before:
// - a quad whose corners make a rectangle (at any angle, mirrored or not) is set
//   on whole pixels about its rounded centre at its rounded size; a Normal-look
//   image drawn whole at another size is drawn from an area-resampled copy of that
//   size (looks.hpp resized), kept while it is drawn at that size frame after
//   frame;
// - texels are sampled nearest at pixel centres; a pixel is drawn when its centre
//   is inside the quad (left and top edges in, right and bottom edges out);
// - any other quad is the two triangles (0, 1, 2) and (0, 2, 3), each with
//   affine texture coordinates;
// - a solid rectangle that is upright or quarter-turned fills from its bounds'
//   truncated corner, truncated size (at least one pixel), as SDL's fill did;
// - colour: the texel times the quad colour, alpha times its alpha, blended
//   "over" what is behind, or added (saturating) for additive quads;
// - flash: the image's alpha as coverage of the quad colour; dissolve:
//   dissolve_of (looks.hpp), cached per image and dissolve_key;
// - clip rectangles map through the letterbox and round to whole pixels.
//
// How it is fast:
// - the frame is drawn in bands of rows; each band takes the quads that reach
//   into it from the front one back, so a pixel covered whole by the quads in
//   front is never blended again and its texels behind are never read (the
//   result is back-to-front blending's, up to rounding);
// - upright quads (mirrored or not) step through the source in 16.16 fixed
//   point along each row and skip the transparent ends of source rows at 1:1;
//   pixels go four at a time (GCC vector extensions: plain SSE2 on x86-64,
//   NEON on ARM, no -march), sixteen covered ones with one test;
// - a whole Normal-look image at a turn it keeps from one frame to the next is
//   drawn turned once into a copy, kept while it is drawn so, and then copied
//   upright: the same pixels, without sampling across the texture each frame.
//
// Single-threaded like the rest of the engine.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/worker_pool.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/video.hpp"

namespace engine {

class SoftRaster final {
 public:
  // Throws std::invalid_argument unless both sizes are positive.
  SoftRaster(int width, int height);
  ~SoftRaster();
  SoftRaster(const SoftRaster&) = delete;
  SoftRaster& operator=(const SoftRaster&) = delete;

  // Draws the list's quads, in order, on a black frame.
  void draw(const DrawList& list, const Letterbox& box);

  int width() const { return m_width; }
  int height() const { return m_height; }
  // The framebuffer as an opaque Rgba image with a fresh id.
  Image capture() const;

  // Cached textures of every kind.
  std::size_t cached_textures() const {
    return m_plain.size() + m_silhouettes.size() + m_dissolves.size() + m_resized.size() +
           m_turned.size();
  }
  std::uint64_t frames() const { return m_frame; }

 private:
  // One source row's texels that are not transparent: [begin, end).
  struct RowExtent {
    int begin = 0;
    int end = 0;
  };
  // An image in the rasteriser's form: premultiplied pixels, or coverage, and
  // each row's extent.
  struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> coverage;
    std::vector<RowExtent> rows;
    std::uint64_t last_used = 0;
  };
  struct ResizedKey {
    std::uint64_t id;
    int width, height;
    friend bool operator==(const ResizedKey&, const ResizedKey&) = default;
  };
  struct ResizedKeyHash {
    std::size_t operator()(const ResizedKey& key) const;
  };
  // A whole image turned: its size, the direction its x axis takes (as float
  // bits), and whether it is mirrored.
  struct TurnedKey {
    std::uint64_t id;
    int width, height;
    std::uint32_t axis_x, axis_y;
    bool mirrored;
    friend bool operator==(const TurnedKey&, const TurnedKey&) = default;
  };
  struct TurnedKeyHash {
    std::size_t operator()(const TurnedKey& key) const;
  };
  struct Box {
    int x0, y0, x1, y1;
  };
  struct Source;
  struct Job;

  static Texture pixels_of(const Image& image);
  static Texture coverage_of(const Image& image);
  const Texture& cached(std::unordered_map<std::uint64_t, Texture>& cache, std::uint64_t key,
                        const Image& image, Texture (*make)(const Image&));
  const Texture* texture_for(const DrawQuad& quad);
  const Texture& resized_texture(const Image& image, int width, int height);
  Box clip_box(const Rect& clip, const Letterbox& box) const;

  // Turning the list into jobs: what each quad samples, how, and where.
  void add_quad(const DrawQuad& quad, const Letterbox& box);
  void add_polygon(Job job, const Vec2* points, int count);
  static bool turn(Job& job, const Vec2 corners[4]);
  const Texture* turned_texture(const TurnedKey& key, const Job& job, const Vec2 corners[4],
                                Vec2 origin);
  static void set_source(Job& job, const DrawQuad& quad, const Texture* texture);

  // Drawing a job's rows [from, to).
  void draw_fill(const Job& job, int from, int to);
  void draw_upright(const Job& job, int from, int to);
  void draw_polygon(const Job& job, int from, int to);
  void evict();

  int m_width;
  int m_height;
  std::vector<std::uint32_t> m_frame_pixels;
  // Where drawing goes: the frame, or a turned copy being made.
  std::uint32_t* m_target = nullptr;
  int m_target_width = 0;
  std::uint32_t* target_row(int y) {
    return m_target ? m_target + static_cast<std::ptrdiff_t>(y) * m_target_width
                    : m_frame_pixels.data() + static_cast<std::ptrdiff_t>(y) * m_width;
  }
  std::vector<Job> m_jobs;
  std::vector<std::vector<std::uint32_t>> m_band_jobs;
  WorkerPool m_pool{WorkerPool::workers_for_machine(3)};
  std::uint64_t m_frame = 0;
  std::unordered_map<std::uint64_t, Texture> m_plain;
  std::unordered_map<std::uint64_t, Texture> m_silhouettes;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Texture> m_dissolves;
  std::unordered_map<ResizedKey, Texture, ResizedKeyHash> m_resized;
  std::unordered_map<TurnedKey, Texture, TurnedKeyHash> m_turned;
  std::unordered_map<TurnedKey, std::uint64_t, TurnedKeyHash> m_turned_seen;  // frame last drawn
  // Textures of this frame's images without an id.
  std::vector<std::unique_ptr<Texture>> m_this_frame;
};

}  // namespace engine
