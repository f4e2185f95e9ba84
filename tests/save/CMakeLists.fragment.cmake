# Tests of the player record, its encrypted store and its clock (paths relative to
# tests/); the fixture game lives in save/fixtures/.
brimhold_test(save_tests
  save/data_manager_test.cpp
  save/data_stream_manager_test.cpp
  save/game_data_test.cpp
  save/prefs_pro2_test.cpp
  save/record_json_test.cpp
  save/save_test_support.cpp
)
target_link_libraries(save_tests PRIVATE brimhold_save)

# The whole game on damaged stores (the shipped data, the shell's first screen).
brimhold_test(save_boot_tests save/damaged_store_test.cpp)
target_link_libraries(save_boot_tests PRIVATE brimhold_shell)
