# translate() loading a language file of arbitrary bytes through the fake file store and cipher.
tarnwick_add_fuzzer(translation_load_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/translation_load_fuzz.cpp
  LINKS tarnwick::translation_objects tarnwick::core_fakes
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/translation_load)
