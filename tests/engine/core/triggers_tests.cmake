list(APPEND ENGINE_TESTS engine/core/triggers_test.cpp)
