tarnwick_add_fuzzer(online_replies_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/online_replies_fuzz.cpp
  LINKS translation nlohmann_json::nlohmann_json
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/online_replies)
