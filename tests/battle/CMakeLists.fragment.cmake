# Tests of the lobby battle (paths relative to tests/).
brimhold_test(battle_tests
  battle/effect_manager_test.cpp
  battle/fight_world.cpp
  battle/turret_test.cpp
  battle/projectile_test.cpp
  battle/fight_stage_test.cpp
  battle/enemy_normal_test.cpp
  battle/wave_manager_lobby_test.cpp
  battle/wave_test_world.cpp
  battle/effects_test.cpp
  battle/loot_test.cpp
  lobby/main_scene_world.cpp
)
target_link_libraries(battle_tests PRIVATE brimhold_shell)

# The turret and projectile templates are the generator's output for the shipped turret table.
add_test(NAME turret_templates_current
         COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/tables/make_turret_templates.py --check)

# The enemy, boss and effect templates are the generator's output for the shipped zombie tables.
add_test(NAME enemy_templates_current
         COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/tables/make_enemy_templates.py --check)
