# The saved item order as the settings store hands it back: any text through the quick reader,
# checked against a JSON parser, and the written form of what was read read back unchanged.
tarnwick_add_fuzzer(inventory_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/inventory_fuzz.cpp
  LINKS tarnwick::inventory_objects nlohmann_json::nlohmann_json tarnwick::common
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/inventory)
