# The large read runs the built command over the benchmark's data
# (bench/workload.cpp written as JSON by bench/native_json.cpp).
if(TARGET test_ocifmap_large AND TARGET ocifmap)
  target_sources(test_ocifmap_large PRIVATE ${CMAKE_SOURCE_DIR}/bench/workload.cpp ${CMAKE_SOURCE_DIR}/bench/native_json.cpp)
  target_include_directories(test_ocifmap_large PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(test_ocifmap_large PRIVATE ocifmap_json)
  ocif_test_runs_ocifmap(test_ocifmap_large)
endif()
