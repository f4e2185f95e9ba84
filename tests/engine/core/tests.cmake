list(APPEND ENGINE_TESTS
  engine/core/message_test.cpp
  engine/core/routine_test.cpp
  engine/core/world_test.cpp
)
