list(APPEND ENGINE_SOURCES
  render/color.cpp
  render/drawable.cpp
  render/draw_list.cpp
)
