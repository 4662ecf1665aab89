# The Windows side of the platform seams, built with MinGW-w64 and run under Wine as CTest
# tests, so that the code a Windows player runs is exercised here and not only compiled.
#
#   tarnwick_add_wine_test(<name>
#     SOURCES <files>             (test sources and the Windows sources they test; GoogleTest)
#     [INCLUDES <folders>]        (added with -I; each folder's include/ is not implied)
#     [DEFINES <NAME=value>...]
#     [LIBS <mingw libraries>]    (e.g. shlwapi, without -l)
#     [PROGRAMS <exe>=<source>...]  (small helper programs built beside the test, e.g. a child
#                                  process to enumerate and end; the test finds them in its
#                                  working folder))
#
# Each test is one CTest test running <name>.exe under Wine in a prefix private to this build
# folder, made once by the fixture wine_prefix. GoogleTest is compiled from its sources with the
# cross compiler (the Linux libgtest cannot be linked into a Windows program). Everything links
# -static, so the programs need no MinGW DLL beside them.

option(TARNWICK_WINE_TESTS "Build the Windows side with MinGW-w64 and run its tests under Wine" ON)

find_program(TARNWICK_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix)
find_program(TARNWICK_MINGW_AR NAMES x86_64-w64-mingw32-ar)
find_program(TARNWICK_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TARNWICK_WINE NAMES wine64 wine)

set(TARNWICK_WINE_READY OFF)
if(TARNWICK_WINE_TESTS)
  if(NOT TARNWICK_MINGW_CXX OR NOT TARNWICK_MINGW_AR OR NOT TARNWICK_WINE)
    message(FATAL_ERROR "The Windows tests need g++-mingw-w64-x86-64-posix and wine64 "
      "(scripts/packages.txt); configure with -DTARNWICK_WINE_TESTS=OFF to leave them out")
  endif()
  set(TARNWICK_WINE_READY ON)
endif()

set(TARNWICK_MINGW_FLAGS -std=c++20 -O1 -Wall -Wextra -DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0A00)
set(TARNWICK_MINGW_DIR ${CMAKE_BINARY_DIR}/mingw)
set(TARNWICK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

# Compiles one source to an object with the cross compiler; header changes are tracked through
# the compiler's dependency file. Each command makes its output folder first: Ninja makes it on
# its own, Make does not.
function(_tarnwick_mingw_object source object_dir flags out_var)
  get_filename_component(source ${source} ABSOLUTE)
  string(MAKE_C_IDENTIFIER "${source}" stem)
  string(LENGTH "${stem}" length)
  if(length GREATER 80)
    math(EXPR start "${length} - 80")
    string(SUBSTRING "${stem}" ${start} 80 stem)
  endif()
  set(object ${object_dir}/${stem}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
    COMMAND ${TARNWICK_MINGW_CXX} ${flags} -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "MinGW ${source}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  set(${out_var} ${object} PARENT_SCOPE)
endfunction()

if(TARNWICK_WINE_READY AND NOT TARGET tarnwick_mingw_gtest)
  set(gtest_root /usr/src/googletest/googletest)
  set(gtest_flags ${TARNWICK_MINGW_FLAGS} -I${gtest_root}/include -I${gtest_root})
  set(gtest_objects "")
  foreach(source gtest-all.cc gtest_main.cc)
    _tarnwick_mingw_object(${gtest_root}/src/${source} ${TARNWICK_MINGW_DIR}/gtest "${gtest_flags}" object)
    list(APPEND gtest_objects ${object})
  endforeach()
  set(TARNWICK_MINGW_GTEST ${TARNWICK_MINGW_DIR}/gtest/libgtest_main.a CACHE INTERNAL "")
  add_custom_command(OUTPUT ${TARNWICK_MINGW_GTEST}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TARNWICK_MINGW_DIR}/gtest
    COMMAND ${CMAKE_COMMAND} -E rm -f ${TARNWICK_MINGW_GTEST}
    COMMAND ${TARNWICK_MINGW_AR} rcs ${TARNWICK_MINGW_GTEST} ${gtest_objects}
    DEPENDS ${gtest_objects}
    COMMENT "MinGW GoogleTest"
    VERBATIM)
  add_custom_target(tarnwick_mingw_gtest DEPENDS ${TARNWICK_MINGW_GTEST})

  # One prefix for the whole build folder, made before any test uses it: making it takes
  # seconds and cannot be shared by two first runs at once.
  add_test(NAME wine_prefix
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/run_under_wine.sh ${TARNWICK_WINE} ${TARNWICK_WINE_PREFIX} --prepare)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300 LABELS windows)
endif()

function(tarnwick_add_wine_test name)
  if(NOT TARNWICK_WINE_READY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;INCLUDES;DEFINES;LIBS;PROGRAMS" ${ARGN})
  set(flags ${TARNWICK_MINGW_FLAGS} -I/usr/src/googletest/googletest/include)
  foreach(folder ${ARG_INCLUDES})
    get_filename_component(folder ${folder} ABSOLUTE)
    list(APPEND flags -I${folder})
  endforeach()
  foreach(define ${ARG_DEFINES})
    list(APPEND flags -D${define})
  endforeach()
  set(link_libs "")
  foreach(lib ${ARG_LIBS})
    list(APPEND link_libs -l${lib})
  endforeach()

  set(object_dir ${TARNWICK_MINGW_DIR}/${name})
  set(objects "")
  foreach(source ${ARG_SOURCES})
    _tarnwick_mingw_object(${source} ${object_dir} "${flags}" object)
    list(APPEND objects ${object})
  endforeach()

  set(run_dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(exe ${run_dir}/${name}.exe)
  add_custom_command(OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${run_dir}
    COMMAND ${TARNWICK_MINGW_CXX} -static -o ${exe} ${objects} ${TARNWICK_MINGW_GTEST} ${link_libs}
    DEPENDS ${objects} ${TARNWICK_MINGW_GTEST}
    COMMENT "MinGW link ${name}.exe"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  set(outputs ${exe})

  foreach(program ${ARG_PROGRAMS})
    string(REPLACE "=" ";" parts "${program}")
    list(GET parts 0 program_name)
    list(GET parts 1 program_source)
    _tarnwick_mingw_object(${program_source} ${object_dir} "${flags}" program_object)
    set(program_exe ${run_dir}/${program_name}.exe)
    add_custom_command(OUTPUT ${program_exe}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${run_dir}
      COMMAND ${TARNWICK_MINGW_CXX} -static -o ${program_exe} ${program_object} ${link_libs}
      DEPENDS ${program_object}
      COMMENT "MinGW link ${program_name}.exe"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    list(APPEND outputs ${program_exe})
  endforeach()

  add_custom_target(${name} ALL DEPENDS ${outputs})
  add_dependencies(${name} tarnwick_mingw_gtest)
  set_property(GLOBAL APPEND PROPERTY TARNWICK_WINE_TARGETS ${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/run_under_wine.sh ${TARNWICK_WINE} ${TARNWICK_WINE_PREFIX} ${exe}
    WORKING_DIRECTORY ${run_dir})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 300 LABELS windows)
endfunction()
