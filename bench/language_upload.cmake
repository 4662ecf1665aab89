# Packing a language text next to zlib alone, and the cost of a whole upload per piece.
tarnwick_add_bench(language_upload_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/language_upload_bench.cpp
  LINKS tarnwick::language_upload ZLIB::ZLIB)
