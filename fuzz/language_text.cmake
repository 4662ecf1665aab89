tarnwick_add_fuzzer(language_text_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/language_text_fuzz.cpp
  LINKS tarnwick::variable_translation
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/language_text)
