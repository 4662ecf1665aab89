tarnwick_add_bench(translation_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/translation_bench.cpp
  LINKS tarnwick::translation_objects)
