list(APPEND ENGINE_SOURCES core/triggers.cpp core/trigger_shapes.cpp core/trigger_world.cpp)
