# Moving sounds against a core that costs nothing: per-call cost and throttled traffic.
tarnwick_add_bench(drifton_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/drifton_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/source_bench_allocations.cpp
  LINKS tarnwick::drifton_objects tarnwick::core_api tarnwick::core_fakes)
