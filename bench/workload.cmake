# The benchmark's workloads (workload.cpp) and their JSON form (native_json.cpp), built once for every
# program that uses them: the benchmarks (bench/CMakeLists.txt) and the tests that run ocifmap over the same
# data (tests/ocifmap/large_read.cmake).  Included by both; the first defines the library.
if(NOT TARGET ocifmgr_workload)
  add_library(ocifmgr_workload STATIC ${CMAKE_CURRENT_LIST_DIR}/workload.cpp ${CMAKE_CURRENT_LIST_DIR}/native_json.cpp)
  target_include_directories(ocifmgr_workload PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/src
                                                     ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(ocifmgr_workload PUBLIC yfwhost PkgConfig::SAFEC)
endif()
