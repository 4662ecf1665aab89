# Compiles every Windows implementation of a platform seam (src/*_windows.cpp anywhere in the
# tree) and the version resource with the MinGW-w64 cross compiler, so the Windows side cannot
# rot although it never runs here. Run as a test: cmake -DSOURCE_DIR=... -P windows_check.cmake
find_program(MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(MINGW_RC NAMES x86_64-w64-mingw32-windres)
if(NOT MINGW_CXX OR NOT MINGW_RC)
  message(FATAL_ERROR "the MinGW-w64 cross compiler is not installed (g++-mingw-w64-x86-64-posix)")
endif()

file(GLOB_RECURSE windows_sources LIST_DIRECTORIES false
  ${SOURCE_DIR}/*/src/*_windows.cpp ${SOURCE_DIR}/*/*/src/*_windows.cpp)
list(FILTER windows_sources EXCLUDE REGEX "/build[^/]*/")
file(GLOB include_dirs LIST_DIRECTORIES true ${SOURCE_DIR}/*/include ${SOURCE_DIR}/*/*/include)
set(include_flags "")
foreach(dir ${include_dirs})
  list(APPEND include_flags "-I${dir}")
endforeach()

set(failed "")
foreach(source ${windows_sources})
  get_filename_component(source_dir ${source} DIRECTORY)
  execute_process(
    COMMAND ${MINGW_CXX} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -DUNICODE -D_UNICODE
            -D_WIN32_WINNT=0x0A00 ${include_flags} -I${source_dir} ${source}
    RESULT_VARIABLE result)
  message(STATUS "${source}: ${result}")
  if(NOT result EQUAL 0)
    list(APPEND failed ${source})
  endif()
endforeach()

execute_process(
  COMMAND ${MINGW_RC} ${SOURCE_DIR}/launcher/startup/tarnwick.rc -O coff -o ${CMAKE_CURRENT_BINARY_DIR}/tarnwick_rc.o
  RESULT_VARIABLE rc_result)
if(NOT rc_result EQUAL 0)
  list(APPEND failed tarnwick.rc)
endif()

list(LENGTH windows_sources count)
if(failed)
  message(FATAL_ERROR "Windows sources that do not compile: ${failed}")
endif()
message(STATUS "${count} Windows sources and the version resource compile")
