list(APPEND ENGINE_TESTS engine/core/triggers_test.cpp engine/core/object_pose_test.cpp)
