# Start-up to the core's main with every module loaded: the whole program against module
# loading alone and against an empty process, each spawned fresh.
tarnwick_add_bench(startup_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp
  LINKS tarnwick_startup)
add_executable(startup_module_loading ${CMAKE_CURRENT_LIST_DIR}/startup_module_loading.cpp)
target_link_libraries(startup_module_loading PRIVATE tarnwick_startup)
add_dependencies(startup_bench startup_module_loading tarnwick)
