list(APPEND ENGINE_TESTS
  engine/platform/audio_backend_test.cpp
  engine/platform/crypto_test.cpp
  engine/platform/device_test.cpp
  engine/platform/json_test.cpp
  engine/platform/pref_store_test.cpp
)
