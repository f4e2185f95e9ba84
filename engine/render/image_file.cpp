/*
 * Moves pixels between image files and Image through SDL surfaces. Loading converts whatever
 * SDL_image decoded to one fixed RGBA layout and copies it out; saving wraps the image's own
 * pixels in a surface and encodes that. Failures return early with a message, and the surface
 * pointers free themselves on each path.
 */
#include "engine/render/image_file.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

namespace engine {

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Callers may pass null when they do not want the reason.
void set(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::optional<Image> load_image_file(const std::filesystem::path& path, std::string* error) {
  SurfacePtr loaded(IMG_Load(path.string().c_str()));
  if (!loaded) {
    set(error, IMG_GetError());
    return std::nullopt;
  }
  // RGBA32 is R, G, B, A in memory order on every machine: the Image layout.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    set(error, SDL_GetError());
    return std::nullopt;
  }
  Image image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                    4);
  // Surface rows may be padded, so pitch can exceed width * 4 and each row is copied on its own,
  // leaving the image tightly packed.
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * row,
                static_cast<const std::uint8_t*>(rgba->pixels) +
                    static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                row);
  }
  image.id = image.empty() ? 0 : Image::next_id();
  return image;
}

bool save_png(const Image& image, const std::filesystem::path& path, std::string* error) {
  if (image.empty()) {
    set(error, "the image is empty");
    return false;
  }
  // Goes round once more with an Rgba copy, since `rgba` is empty in an Alpha image.
  if (image.format == PixelFormat::Alpha) return save_png(rgba_of(image), path, error);
  // The surface only borrows the pixels; IMG_SavePNG does not write to them.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    set(error, SDL_GetError());
    return false;
  }
  if (IMG_SavePNG(surface.get(), path.string().c_str()) != 0) {
    set(error, IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
