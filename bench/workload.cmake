# The benchmark's workloads (workload.cpp), their JSON form (native_json.cpp) and the names chosen to collide
# under the earlier hash (colliding_names.cpp), built once for every program that uses them: the benchmarks
# (bench/CMakeLists.txt) and the tests that run ocifmap over the same data or hash the same names
# (tests/ocifmap/large_read.cmake, tests/host/hash.cmake).  Included by all; the first defines the library.
if(NOT TARGET ocifmgr_workload)
  add_library(ocifmgr_workload STATIC ${CMAKE_CURRENT_LIST_DIR}/workload.cpp ${CMAKE_CURRENT_LIST_DIR}/native_json.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/colliding_names.cpp)
  target_include_directories(ocifmgr_workload PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/src
                                                     ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(ocifmgr_workload PUBLIC yfwhost PkgConfig::SAFEC)
endif()
