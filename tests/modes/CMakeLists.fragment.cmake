# Tests of the mode battle controller and map (paths relative to tests/).
brimhold_test(modes_tests
  modes/game_script_battle_test.cpp
  modes/mode_battle_test.cpp
  modes/mode_enemies_test.cpp
  lobby/main_scene_world.cpp
)
target_link_libraries(modes_tests PRIVATE brimhold_shell)

# The mode enemies' templates are the generator's output for the shipped stage and zombie tables.
add_test(NAME mode_enemy_templates_current
         COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/tables/make_mode_enemy_templates.py --check)
