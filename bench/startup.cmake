# Start-up to the core's main with every module loaded: the whole program against module
# loading alone, a minimal SDL2 program with a window (the reference), a program that only
# loads the prompt's toolkit libraries, and an empty process, each spawned fresh; and starts
# that restore the message buffers from full or edited archives against an empty data folder.
tarnwick_add_bench(startup_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_restore_bench.cpp
  LINKS tarnwick::startup)
add_executable(startup_module_loading ${CMAKE_CURRENT_LIST_DIR}/startup_module_loading.cpp)
target_link_libraries(startup_module_loading PRIVATE tarnwick::startup)
add_executable(startup_minimal_sdl ${CMAKE_CURRENT_LIST_DIR}/startup_minimal_sdl.cpp)
target_link_libraries(startup_minimal_sdl PRIVATE SDL2::SDL2)
set(startup_bench_programs startup_module_loading startup_minimal_sdl tarnwick)
add_executable(startup_toolkit_libraries ${CMAKE_CURRENT_LIST_DIR}/startup_toolkit_libraries.cpp)
target_link_libraries(startup_toolkit_libraries PRIVATE tarnwick::wx)
list(APPEND startup_bench_programs startup_toolkit_libraries)
add_dependencies(startup_bench ${startup_bench_programs})
