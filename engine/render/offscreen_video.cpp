/*
 * Rasterises each draw list on the CPU, letterboxed to the output size, and saves the result as a
 * PNG.
 */
#include "engine/render/offscreen_video.hpp"

#include "engine/render/image_file.hpp"

namespace engine {

OffscreenVideo::OffscreenVideo(int width, int height) : m_raster(width, height) {}

void OffscreenVideo::present(const DrawList& list) {
  m_raster.draw(list, Letterbox::fit(m_raster.width(), m_raster.height()));
}

bool OffscreenVideo::save_png(const std::filesystem::path& path, std::string* error) const {
  // The qualifier is needed: inside the class the member hides the free function of that name.
  return engine::save_png(capture(), path, error);
}

}  // namespace engine
