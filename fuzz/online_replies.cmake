tarnwick_add_fuzzer(online_replies_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/online_replies_fuzz.cpp
  LINKS tarnwick::translation_objects nlohmann_json::nlohmann_json
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/online_replies)

# The same replies served from 127.0.0.1, through retries and the fallback service.
tarnwick_add_fuzzer(online_replies_loopback_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/online_replies_loopback_fuzz.cpp
  LINKS tarnwick::translation_objects PkgConfig::HTTPLIB
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/online_replies_loopback)
