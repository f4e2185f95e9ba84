list(APPEND ENGINE_SOURCES
  runtime/game.cpp
  runtime/script.cpp
)
