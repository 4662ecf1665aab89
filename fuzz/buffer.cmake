# Message buffers: the snapshot reader, and the archive's record lines and index entries.
tarnwick_add_fuzzer(buffer_snapshot_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffer_snapshot_fuzz.cpp
  LINKS tarnwick::buffer_objects ZLIB::ZLIB
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/buffer_snapshot)
tarnwick_add_fuzzer(buffer_archive_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffer_archive_fuzz.cpp
  LINKS tarnwick::buffer_objects
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/buffer_archive)
# A start after the game ended unsaved: the snapshot restored against its archive, then read
# through every page. Its core is the test fakes with the disk file services.
tarnwick_add_fuzzer(buffer_restore_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffer_restore_fuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buffer_restore_scenario.cpp
  LINKS tarnwick::buffer_objects tarnwick::buffer_testing tarnwick::core_fakes
    tarnwick::core_standin_files ZLIB::ZLIB
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/buffer_restore)
# The backward archive reader against a model of what it must give, over logs edited by hand
# and indexes made by hand; it also checks that reading stays linear in the files' bytes.
tarnwick_add_fuzzer(buffer_reader_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffer_reader_fuzz.cpp
  LINKS tarnwick::buffer_objects tarnwick::buffer_testing tarnwick::core_fakes
    tarnwick::core_standin_files
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/buffer_reader)
