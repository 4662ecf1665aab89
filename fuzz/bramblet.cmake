# Archive reader: any bytes as an archive file, then every read operation.
tarnwick_add_fuzzer(bramblet_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bramblet_fuzz.cpp
  LINKS bramblet
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/bramblet)
