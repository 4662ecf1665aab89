# The ambience pass over sources and regions against a core that costs nothing.
tarnwick_add_bench(source_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/source_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/source_bench_allocations.cpp
  LINKS tarnwick::source_objects tarnwick::core_api tarnwick::core_fakes)
