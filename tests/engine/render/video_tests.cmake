list(APPEND ENGINE_TESTS
  engine/render/camera_test.cpp
  engine/render/field_effects_test.cpp
  engine/render/looks_test.cpp
  engine/render/placeholder_art_test.cpp
  engine/render/render_game_test.cpp
  engine/render/settings_text.cpp
  engine/render/soft_raster_test.cpp
  engine/render/sprite_renderer_test.cpp
  engine/render/sprite_row_test.cpp
  engine/render/video_test.cpp
)
