# The large read and the reads in windows run the built command over the
# benchmark's data (bench/workload.cpp written as JSON by bench/native_json.cpp).
foreach(_t test_ocifmap_large test_ocifmap_windows)
  if(TARGET ${_t} AND TARGET ocifmap)
    target_sources(${_t} PRIVATE ${CMAKE_SOURCE_DIR}/bench/workload.cpp ${CMAKE_SOURCE_DIR}/bench/native_json.cpp)
    target_include_directories(${_t} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    target_link_libraries(${_t} PRIVATE ocifmap_json)
    ocif_test_runs_ocifmap(${_t})
  endif()
endforeach()
