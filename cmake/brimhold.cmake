# Shared settings for every target of our own code.

option(BRIMHOLD_FUZZ "Build the libFuzzer targets of tests/fuzz (Clang; implies the sanitizers)" OFF)

if(BRIMHOLD_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "BRIMHOLD_FUZZ needs Clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

if(BRIMHOLD_SANITIZE OR BRIMHOLD_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BRIMHOLD_FUZZ)
  # Every library gets libFuzzer's coverage; only the fuzz targets link its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Warnings as errors on our code only; third-party headers come in as system includes.
function(brimhold_defaults target)
  # -Wrestrict is off: GCC 12 at -O3 reports overlaps that cannot happen in
  # std::string concatenation (GCC bug 105329).
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

