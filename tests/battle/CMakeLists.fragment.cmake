# Tests of the lobby battle (paths relative to tests/).
brimhold_test(battle_tests
  battle/effect_manager_test.cpp
  battle/effects_test.cpp
  battle/loot_test.cpp
  lobby/main_scene_world.cpp
)
target_link_libraries(battle_tests PRIVATE brimhold_shell)
