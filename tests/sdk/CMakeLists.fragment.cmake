# Tests of the SDK layer (paths relative to tests/).
brimhold_test(sdk_tests
  sdk/sdk_world.cpp
  sdk/base_sdk_test.cpp
  sdk/tavix_sdk_test.cpp
  sdk/tavix_manager_test.cpp
)
target_link_libraries(sdk_tests PRIVATE brimhold_sdk)
