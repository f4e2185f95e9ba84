#pragma once
// The offscreen backend: SDL's software renderer drawing into a memory surface.
// It needs no display, no window and no SDL_Init, so screenshots work in CI and
// in headless runs alike. The output is the canvas size unless told otherwise
// (then letterboxed like a window).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/sdl_quads.hpp"
#include "engine/render/video.hpp"

struct SDL_Surface;

namespace engine {

class OffscreenVideo final : public VideoBackend {
 public:
  // Throws std::runtime_error when SDL cannot make the surface or renderer.
  explicit OffscreenVideo(int width = static_cast<int>(kCanvasWidth),
                          int height = static_cast<int>(kCanvasHeight));
  ~OffscreenVideo() override;

  void present(const DrawList& list) override;

  // The last presented frame (black before the first).
  Image capture() const;
  // Writes the last presented frame; false (the reason in `error`) on failure.
  bool save_png(const std::filesystem::path& path, std::string* error = nullptr) const;

  int width() const { return m_width; }
  int height() const { return m_height; }
  std::uint64_t frames() const { return m_drawer->frames(); }
  std::size_t cached_textures() const { return m_drawer->cached_textures(); }

 private:
  struct Handles;
  int m_width;
  int m_height;
  std::unique_ptr<Handles> m_handles;
  std::unique_ptr<SdlQuadDrawer> m_drawer;
};

}  // namespace engine
