list(APPEND ENGINE_SOURCES
  platform/audio_backend.cpp
  platform/crypto.cpp
  platform/device.cpp
  platform/json.cpp
  platform/memory_pref_store.cpp
  platform/pref_store.cpp
  platform/sqlite_pref_store.cpp
)
