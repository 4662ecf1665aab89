tarnwick_add_bench(translation_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/translation_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/translation_bench_memory.cpp
  LINKS tarnwick::translation_objects)
