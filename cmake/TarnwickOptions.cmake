option(TARNWICK_BENCH "Build the benchmarks" OFF)
option(TARNWICK_FUZZ "Build the libFuzzer targets (clang only)" OFF)
set(TARNWICK_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined or thread")
set(TARNWICK_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs as a test")

option(TARNWICK_WERROR "Treat compiler warnings as errors (the test build CI runs)" OFF)

add_compile_options(-Wall -Wextra)
if(TARNWICK_WERROR)
  add_compile_options(-Werror)
endif()

if(TARNWICK_SANITIZE)
  add_compile_options(-fsanitize=${TARNWICK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TARNWICK_SANITIZE})
endif()

if(TARNWICK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARNWICK_FUZZ needs clang")
  endif()
  # Coverage feedback for the fuzzers reaches into every library they call.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
