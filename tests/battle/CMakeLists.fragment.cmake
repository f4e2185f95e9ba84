# Tests of the lobby battle (paths relative to tests/).
brimhold_test(battle_tests
  battle/effect_manager_test.cpp
  battle/fight_world.cpp
  battle/turret_test.cpp
  battle/projectile_test.cpp
  battle/enemy_normal_test.cpp
  battle/wave_manager_lobby_test.cpp
  battle/wave_test_world.cpp
  lobby/main_scene_world.cpp
)
target_link_libraries(battle_tests PRIVATE brimhold_shell)
