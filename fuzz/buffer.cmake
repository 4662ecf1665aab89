# Message buffers: the snapshot reader, and the archive's record lines and index entries.
tarnwick_add_fuzzer(buffer_snapshot_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffer_snapshot_fuzz.cpp
  LINKS tarnwick::buffer_objects ZLIB::ZLIB
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/buffer_snapshot)
tarnwick_add_fuzzer(buffer_archive_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffer_archive_fuzz.cpp
  LINKS tarnwick::buffer_objects
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/buffer_archive)
