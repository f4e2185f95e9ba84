#pragma once
// A CPU image, rows top to bottom, in one of two formats:
//   Rgba   8 bits a channel, straight alpha, in `rgba` (width * height * 4 bytes);
//   Alpha  coverage only, one byte a pixel, in `alpha` (width * height bytes). It
//          shows as white at that alpha, so a quad's colour tints it: texts are
//          drawn this way, one image per colour.
// The vector of the other format stays empty. Sprites (loaded or drawn as
// placeholders) are Rgba; the video backends turn images into textures, keyed by
// the image's id.

#include <cstdint>
#include <vector>

namespace engine {

enum class PixelFormat : std::uint8_t { Rgba, Alpha };

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  // Unique per distinct content for the life of the process; 0 for an empty image.
  // Backends cache textures by it, so an image whose pixels change gets a new id.
  std::uint64_t id = 0;
  PixelFormat format = PixelFormat::Rgba;
  std::vector<std::uint8_t> alpha;

  bool empty() const { return width == 0 || height == 0; }
  static std::uint64_t next_id();
};

// The image as Rgba: a copy of an Rgba image, white at the coverage of an Alpha
// one. The id is kept (the two show the same).
Image rgba_of(const Image& image);

}  // namespace engine
