list(APPEND ENGINE_SOURCES
  core/component.cpp
  core/input.cpp
  core/log.cpp
  core/message.cpp
  core/name.cpp
  core/object.cpp
  core/random.cpp
  core/ref.cpp
  core/routine.cpp
  core/time.cpp
  core/world.cpp
  core/worker_pool.cpp
)
list(APPEND ENGINE_SOURCES
  core/factory.cpp
  core/check_memo.cpp
  core/scene_files.cpp
  core/settings_io.cpp
)
