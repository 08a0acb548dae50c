# The hash's test hashes the names the benchmark's colliding-names read takes (bench/colliding_names.cpp, in
# the library of bench/workload.cmake, built once) and runs the built command over them.
include(${CMAKE_SOURCE_DIR}/bench/workload.cmake)
if(TARGET test_host_hash)
  target_link_libraries(test_host_hash PRIVATE ocifmgr_workload)
  if(TARGET ocifmap_json)
    target_link_libraries(test_host_hash PRIVATE ocifmap_json)
    ocif_test_runs_ocifmap(test_host_hash)
  endif()
endif()
