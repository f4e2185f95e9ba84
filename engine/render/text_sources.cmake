list(APPEND ENGINE_SOURCES
  render/text_engine.cpp
  render/text_layout.cpp
  render/font_finder.cpp
  render/ttf_font.cpp
  render/ttf_text_engine.cpp
  render/fixed_text_engine.cpp
  render/text_service.cpp
  render/late_libraries.cpp
)
