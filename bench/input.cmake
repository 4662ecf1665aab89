# The prompt's timers against a no-op core: ticks per second of an open prompt, the prompt's own
# cost per tick beside the bare core calls, and the caption thread after back-to-back prompts.
# Needs an X server (xvfb-run -a build-release/bin/input_bench); without one it skips. It builds
# the prompt's code in (input_toolkit_objects), since the prompt's library exports only its entry;
# it loads no module itself (the first prompt runs in input_first_prompt), so the process holds
# one copy of the prompt.
if(TARGET input)
  tarnwick_add_bench(input_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_bench.cpp
    LINKS tarnwick::input_toolkit_objects tarnwick::input_testing tarnwick::core_api)
  # The first prompt loads the input module as the game does, and the module its toolkit library.
  add_executable(input_first_prompt ${CMAKE_CURRENT_LIST_DIR}/input_first_prompt.cpp)
  target_link_libraries(input_first_prompt PRIVATE tarnwick::module_loader tarnwick::core_api
    tarnwick::input_operations)
  add_dependencies(input_first_prompt input input_toolkit)
  add_dependencies(input_bench input_first_prompt)
endif()
