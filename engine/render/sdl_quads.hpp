#pragma once
// The window backend's quad drawer: draws a sorted DrawList with an
// SDL_Renderer, placed on the output by a Letterbox. (The offscreen backend has
// a rasteriser of its own, soft_raster.hpp, that shows the same.)
//
// - Textures are made from Images on first use and cached by Image::id (Alpha
//   images become white at their coverage, so the quad colour tints them); entries
//   not drawn for a few seconds' worth of frames are dropped, so changing texts
//   (new images, new ids) do not pile up. An image with id 0 gets a texture for
//   the one draw.
// - Flash draws the image's silhouette (white, cached by image id) modulated by
//   the quad colour: the shape in exactly that colour.
// - Dissolve draws a CPU alpha-masked copy, cached by image id and the rounded
//   dissolve (looks.hpp).
// - Quads that are rectangles go through SDL_RenderCopyF (a plain blit on the
//   software renderer), or SDL_RenderCopyExF when turned or flipped; only
//   sheared ones through SDL_RenderGeometry with texture coordinates.
// - On a software renderer, plain sprites drawn at another size than their
//   image's are drawn from a resized copy (looks.hpp), cached by image id and
//   size for as long as it is drawn frame after frame, since scaling while
//   blending is what costs most there; quads are placed on whole pixels.
// - Clip rectangles map through the letterbox to SDL_RenderSetClipRect.
//
// The renderer must outlive the drawer. Drawing does not present.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/video.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlQuadDrawer final {
 public:
  explicit SdlQuadDrawer(SDL_Renderer* renderer);
  ~SdlQuadDrawer();
  SdlQuadDrawer(const SdlQuadDrawer&) = delete;
  SdlQuadDrawer& operator=(const SdlQuadDrawer&) = delete;

  // Clears the whole output to black and draws the list's quads in order.
  void draw(const DrawList& list, const Letterbox& box);

  // Cached textures of every kind.
  std::size_t cached_textures() const {
    return m_plain.size() + m_silhouettes.size() + m_dissolves.size() + m_resized.size();
  }
  std::uint64_t frames() const { return m_frame; }

 private:
  struct TextureFree {
    void operator()(SDL_Texture* t) const;
  };
  using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;
  struct Cached {
    TexturePtr texture;
    std::uint64_t last_used = 0;
  };

  SDL_Texture* upload(const Image& image);
  SDL_Texture* cached(std::unordered_map<std::uint64_t, Cached>& cache, std::uint64_t key,
                      const Image& source, Image (*derive)(const Image&));
  SDL_Texture* texture_for(const DrawQuad& quad);
  SDL_Texture* resized_texture(const Image& image, int width, int height);
  void draw_quad(const DrawQuad& quad, const Letterbox& box);
  void set_clip(const Rect& clip, const Letterbox& box);
  void evict();

  SDL_Renderer* m_renderer;
  std::uint64_t m_frame = 0;
  std::unordered_map<std::uint64_t, Cached> m_plain;
  std::unordered_map<std::uint64_t, Cached> m_silhouettes;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Cached> m_dissolves;
  std::map<std::tuple<std::uint64_t, int, int>, Cached> m_resized;
  bool m_prescale = false;
  // Textures of this frame's images without an id; they must live until the
  // owner has presented, so the next draw drops them.
  std::vector<TexturePtr> m_this_frame;
  Rect m_clip;
  bool m_clip_set = false;
};

}  // namespace engine
