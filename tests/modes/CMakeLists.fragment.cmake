# Tests of the mode battle controller and map (paths relative to tests/).
brimhold_test(modes_tests
  modes/game_script_battle_test.cpp
  modes/mode_battle_test.cpp
  lobby/main_scene_world.cpp
)
target_link_libraries(modes_tests PRIVATE brimhold_shell)
