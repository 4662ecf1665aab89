# Archive copy throughput against a plain file copy, opening and lookup at scale, peak memory.
tarnwick_add_bench(bramblet_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bramblet_bench.cpp
  LINKS tarnwick::bramblet_objects)
