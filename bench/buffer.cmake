# Message buffers: archive pages and index rebuilds at scale, adding messages against the raw
# file appends, and the snapshot's copy, encoding and write.
tarnwick_add_bench(buffer_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffer_bench.cpp
  LINKS tarnwick::buffer_objects tarnwick::buffer_testing tarnwick::core_standin_files)
