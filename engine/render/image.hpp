#pragma once
// A CPU image: RGBA, 8 bits a channel, rows top to bottom, straight alpha.
// Sprites (loaded or drawn as placeholders) and rendered texts are Images; the
// video backends turn them into textures, keyed by the image's id.

#include <cstdint>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  // Unique per distinct content for the life of the process; 0 for an empty image.
  // Backends cache textures by it, so an image whose pixels change gets a new id.
  std::uint64_t id = 0;

  bool empty() const { return width == 0 || height == 0; }
  static std::uint64_t next_id();
};

}  // namespace engine
