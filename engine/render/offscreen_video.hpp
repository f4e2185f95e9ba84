#pragma once
// The offscreen backend: our own CPU rasteriser (soft_raster.hpp) drawing into
// memory. It needs no display, no window and no SDL_Init, so screenshots work in
// CI and in headless runs alike. The output is the canvas size unless told
// otherwise (then letterboxed like a window).

#include <filesystem>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/soft_raster.hpp"
#include "engine/render/video.hpp"

namespace engine {

class OffscreenVideo final : public VideoBackend {
 public:
  // Throws std::invalid_argument unless both sizes are positive.
  explicit OffscreenVideo(int width = static_cast<int>(kCanvasWidth),
                          int height = static_cast<int>(kCanvasHeight));

  void present(const DrawList& list) override;

  // The last presented frame (black before the first).
  Image capture() const { return m_raster.capture(); }
  // Writes the last presented frame; false (the reason in `error`) on failure.
  bool save_png(const std::filesystem::path& path, std::string* error = nullptr) const;

  int width() const { return m_raster.width(); }
  int height() const { return m_raster.height(); }
  std::uint64_t frames() const { return m_raster.frames(); }
  std::size_t cached_textures() const { return m_raster.cached_textures(); }

 private:
  SoftRaster m_raster;
};

}  // namespace engine
