# The benchmarks build the menus' code in (corvane_objects), since the module exports only its
# entry; the stand-in core they run on loads no module (only its game does), so each process holds
# one copy of the menus' state.
# Menu speed: an idle pass of the run loop (with its heap allocations), warm and cold redraws, a first-letter key press,
# the memory the render cache holds, and the processor share of an idle menu on the stand-in core.
tarnwick_add_bench(corvane_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/corvane_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/corvane_bench_allocations.cpp
  LINKS tarnwick::corvane_objects tarnwick::core_standin tarnwick::core_api tarnwick::core_fakes SDL2::SDL2)
# A warm redraw beside the same redraw from plain (not run-length encoded) cached lines.
tarnwick_add_bench(corvane_redraw_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/corvane_redraw_bench.cpp
  LINKS tarnwick::corvane_objects tarnwick::core_standin tarnwick::core_api SDL2::SDL2)
