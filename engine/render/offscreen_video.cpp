#include "engine/render/offscreen_video.hpp"

#include <SDL.h>

#include <cstring>
#include <stdexcept>

#include "engine/render/image_file.hpp"

namespace engine {

struct OffscreenVideo::Handles {
  struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  std::unique_ptr<SDL_Surface, SurfaceFree> surface;
  std::unique_ptr<SDL_Renderer, RendererFree> renderer;
};

OffscreenVideo::OffscreenVideo(int width, int height)
    : m_width(width), m_height(height), m_handles(std::make_unique<Handles>()) {
  m_handles->surface.reset(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!m_handles->surface)
    throw std::runtime_error(std::string("offscreen video: ") + SDL_GetError());
  SDL_FillRect(m_handles->surface.get(), nullptr,
               SDL_MapRGBA(m_handles->surface->format, 0, 0, 0, 255));
  m_handles->renderer.reset(SDL_CreateSoftwareRenderer(m_handles->surface.get()));
  if (!m_handles->renderer)
    throw std::runtime_error(std::string("offscreen video: ") + SDL_GetError());
  m_drawer = std::make_unique<SdlQuadDrawer>(m_handles->renderer.get());
}

OffscreenVideo::~OffscreenVideo() {
  // Textures go before their renderer, the renderer before its surface.
  m_drawer.reset();
  m_handles->renderer.reset();
}

void OffscreenVideo::present(const DrawList& list) {
  m_drawer->draw(list, Letterbox::fit(m_width, m_height));
  // Runs the queued commands into the surface.
  SDL_RenderPresent(m_handles->renderer.get());
}

Image OffscreenVideo::capture() const {
  Image image;
  image.width = m_width;
  image.height = m_height;
  image.rgba.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
  const SDL_Surface* s = m_handles->surface.get();
  SDL_ConvertPixels(m_width, m_height, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch,
                    SDL_PIXELFORMAT_RGBA32, image.rgba.data(), m_width * 4);
  // The frame is shown as it is: opaque.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  image.id = Image::next_id();
  return image;
}

bool OffscreenVideo::save_png(const std::filesystem::path& path, std::string* error) const {
  return engine::save_png(capture(), path, error);
}

}  // namespace engine
