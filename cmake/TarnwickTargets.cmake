# Helpers that keep every library, module, test, benchmark and fuzz target built the same way.

# Platform seams, one naming scheme: *_windows.cpp on Windows, *_posix.cpp elsewhere; the other
# platform's files leave the list.
macro(_tarnwick_platform_files list_var)
  if(WIN32)
    list(FILTER ${list_var} EXCLUDE REGEX "_posix(_test)?\\.cpp$")
  else()
    list(FILTER ${list_var} EXCLUDE REGEX "_windows(_test)?\\.cpp$")
  endif()
endmacro()

# One library of this project, with its tests:
#   tarnwick_add_library(<name> [MODULE | STATIC | OBJECT]
#     [SOURCES <files>]                  (default: every src/*.cpp of the folder)
#     [PUBLIC <libs>] [PRIVATE <libs>]
#     [TESTS <files>]                    (a GoogleTest executable <name>_tests)
#     [TEST_LINKS <libs>] [TEST_ENVIRONMENT <VAR=value>...])
# Public headers sit in include/ (public), private ones in src/. A shared library exports only
# what its public headers wrap in TARNWICK_EXPORT_BEGIN/END (common/export.h); the rest stays
# hidden. MODULE marks a loadable module (a shared library with an entry point, found by the
# launcher as lib<name>.so); any other shared library's file is libtarnwick_<name>.so. A
# module's sources build once, as the object library <name>_objects, which both the module and
# its tests link: the tests reach what the module keeps hidden, so the module exports only its
# entry and what other folders call. A module also gets <name>_operations, its include path
# alone, for callers that bind it at run time by its declared operations. Other libraries' tests
# link the library itself. Tests have their own folder's src/ on their include path, no other
# folder's. The alias tarnwick::<name> names each target everywhere else.
function(tarnwick_add_library name)
  cmake_parse_arguments(ARG "MODULE;STATIC;OBJECT" ""
    "SOURCES;PUBLIC;PRIVATE;TESTS;TEST_LINKS;TEST_ENVIRONMENT" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
    _tarnwick_platform_files(ARG_SOURCES)
  endif()
  _tarnwick_platform_files(ARG_TESTS)
  if(ARG_MODULE)
    set(code ${name}_objects)
    add_library(${code} OBJECT ${ARG_SOURCES})
    add_library(tarnwick::${code} ALIAS ${code})
    add_library(${name} SHARED)
    target_link_libraries(${name} PUBLIC ${code})
    add_library(${name}_operations INTERFACE)
    add_library(tarnwick::${name}_operations ALIAS ${name}_operations)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
      target_include_directories(${name}_operations INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    endif()
  else()
    set(code ${name})
    if(ARG_STATIC)
      add_library(${name} STATIC ${ARG_SOURCES})
    elseif(ARG_OBJECT)
      add_library(${name} OBJECT ${ARG_SOURCES})
    else()
      add_library(${name} SHARED ${ARG_SOURCES})
    endif()
  endif()
  add_library(tarnwick::${name} ALIAS ${name})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${code} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${code} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${code} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  set_target_properties(${name} ${code} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(NOT ARG_MODULE AND NOT name MATCHES "^tarnwick_")
    set_target_properties(${name} PROPERTIES OUTPUT_NAME tarnwick_${name})
  endif()
  if(ARG_TESTS)
    tarnwick_add_test(${name}_tests
      SOURCES ${ARG_TESTS}
      LINKS ${code} ${ARG_TEST_LINKS}
      ENVIRONMENT ${ARG_TEST_ENVIRONMENT})
    target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    if(ARG_MODULE)
      # A module's tests also load it by file name.
      add_dependencies(${name}_tests ${name})
    endif()
  endif()
endfunction()

# A GoogleTest executable, registered test by test with CTest.
#   tarnwick_add_test(<name> SOURCES ... [LINKS ...] [ENVIRONMENT ...] [PROPERTIES <name value>...])
# PROPERTIES are given to every test the executable holds (e.g. RUN_SERIAL TRUE).
function(tarnwick_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;ENVIRONMENT;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Test discovery cannot hand CTest a property that holds a list (only the first VAR=value
  # would arrive), so further variables reach the tests through `cmake -E env`, which runs both
  # the discovery and every test.
  if(ARG_ENVIRONMENT)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "TARNWICK_LIB_DIR=${CMAKE_LIBRARY_OUTPUT_DIRECTORY}" ${ARG_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()

# A libFuzzer target; also registered as a short bounded CTest run over its seed folder.
#   tarnwick_add_fuzzer(<name> SOURCES ... [LINKS ...] [SEEDS dir])
function(tarnwick_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(seed_args "")
  if(ARG_SEEDS)
    set(seed_args ${ARG_SEEDS})
  endif()
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${TARNWICK_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 ${corpus} ${seed_args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# A Google Benchmark executable.
function(tarnwick_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark)
endfunction()

# Benchmarks and fuzz targets use libraries through their public headers only: this warns about
# every target of the calling folder whose include path reaches into a folder's src/.
function(tarnwick_check_public_includes)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(folders ${target} INCLUDE_DIRECTORIES)
    foreach(folder ${folders})
      if(folder MATCHES "/src/?$")
        message(AUTHOR_WARNING "${target} reaches into ${folder}; use the library's public headers")
      endif()
    endforeach()
  endforeach()
endfunction()
