# The update from the server and the saving of the item order at the sizes of a long-lived
# player, and at four times those sizes to show that both grow linearly.
tarnwick_add_bench(inventory_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/inventory_bench.cpp
  LINKS tarnwick::inventory_objects tarnwick::core_api)
