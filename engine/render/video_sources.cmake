list(APPEND ENGINE_SOURCES
  render/camera.cpp
  render/image_file.cpp
  render/looks.cpp
  render/offscreen_video.cpp
  render/painter.cpp
  render/particles.cpp
  render/placeholder_art.cpp
  render/render_services.cpp
  render/render_system.cpp
  render/sdl_quads.cpp
  render/soft_raster.cpp
  render/sprite_library.cpp
  render/sprite_renderer.cpp
  render/text_mesh.cpp
  render/video.cpp
  render/window_video.cpp
)
