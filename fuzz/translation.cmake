# Language text from disk: the repair of mis-encoded text and the exact/substring rule reader.
tarnwick_add_fuzzer(translation_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/translation_fuzz.cpp
  LINKS tarnwick::translation_objects tarnwick::common
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/translation)
