list(APPEND ENGINE_TESTS
  engine/anim/anim_file_test.cpp
  engine/anim/animation_player_test.cpp
  engine/anim/animator_test.cpp
)
