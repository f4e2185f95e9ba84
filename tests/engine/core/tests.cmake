list(APPEND ENGINE_TESTS
  engine/core/worker_pool_test.cpp
  engine/core/message_test.cpp
  engine/core/routine_test.cpp
  engine/core/world_test.cpp
  engine/core/asset_settings_test.cpp
)
