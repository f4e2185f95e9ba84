list(APPEND ENGINE_TESTS
  engine/render/text_codes_test.cpp
  engine/render/text_font_cache_test.cpp
  engine/render/text_layout_test.cpp
  engine/render/text_fonts_test.cpp
  engine/render/text_ttf_test.cpp
)
