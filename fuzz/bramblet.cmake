# Archive reader and writer: any bytes as an archive file, then every read operation; the same
# bytes as a script of creates and adds, some of them failing partway and cut back.
tarnwick_add_fuzzer(bramblet_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bramblet_fuzz.cpp
  LINKS tarnwick::bramblet_objects
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/bramblet)
