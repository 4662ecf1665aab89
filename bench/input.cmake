# The prompt's timers against a no-op core: ticks per second of an open prompt, the prompt's own
# cost per tick beside the bare core calls, and the caption thread after back-to-back prompts.
# Needs an X server (xvfb-run -a build-release/bin/input_bench); without one it skips.
if(TARGET input)
  tarnwick_add_bench(input_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_bench.cpp
    LINKS input input_testing tarnwick::core_api)
  add_executable(input_first_prompt ${CMAKE_CURRENT_LIST_DIR}/input_first_prompt.cpp)
  target_link_libraries(input_first_prompt PRIVATE input tarnwick::core_api)
  add_dependencies(input_bench input_first_prompt)
endif()
