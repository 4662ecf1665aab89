# Online translation with a warm language list, against an instant server on loopback.
if(TARGET translation_objects)
  tarnwick_add_bench(online_translation_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/online_translation_bench.cpp
    LINKS tarnwick::translation_objects tarnwick::http PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
endif()
