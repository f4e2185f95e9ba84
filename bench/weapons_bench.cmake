# The fight at full load: a frame, its trigger sub-step, and its hit detection beside
# Box2D's sensor contacts. Box2D is found here for this benchmark only; the game never
# links it.
find_path(BOX2D_INCLUDE_DIR box2d/box2d.h)
find_library(BOX2D_LIBRARY box2d)
if(BOX2D_INCLUDE_DIR AND BOX2D_LIBRARY)
  add_executable(weapons_bench weapons_bench.cpp ${PROJECT_SOURCE_DIR}/tests/lobby/main_scene_world.cpp)
  brimhold_defaults(weapons_bench)
  target_include_directories(weapons_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_include_directories(weapons_bench SYSTEM PRIVATE ${BOX2D_INCLUDE_DIR})
  target_link_libraries(weapons_bench PRIVATE brimhold_shell ${BOX2D_LIBRARY} benchmark::benchmark_main)
  target_compile_definitions(weapons_bench PRIVATE BRIMHOLD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
else()
  message(STATUS "weapons_bench: Box2D (libbox2d-dev) not found, benchmark left out")
endif()
