# Tests of the main scene's controller (paths relative to tests/).
brimhold_test(lobby_tests
  lobby/game_script_lobby_test.cpp
  lobby/game_script_lobby_battle_test.cpp
  lobby/turret_inventory_test.cpp
  lobby/mode_entry_test.cpp
  lobby/autoplay_spending_test.cpp
  ${PROJECT_SOURCE_DIR}/app/autoplay.cpp
  lobby/turret_page_test.cpp
  lobby/draw_screens_test.cpp
  lobby/lobby_panels_test.cpp
  lobby/main_scene_world.cpp
)
target_link_libraries(lobby_tests PRIVATE brimhold_shell)
