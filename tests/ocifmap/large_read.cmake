# The large read and the reads in windows run the built command over the
# benchmark's data (bench/workload.cpp written as JSON by bench/native_json.cpp,
# the library of bench/workload.cmake, built once).
include(${CMAKE_SOURCE_DIR}/bench/workload.cmake)
foreach(_t test_ocifmap_large test_ocifmap_windows)
  if(TARGET ${_t} AND TARGET ocifmap)
    target_link_libraries(${_t} PRIVATE ocifmgr_workload ocifmap_json)
    ocif_test_runs_ocifmap(${_t})
  endif()
endforeach()
# A library the large read loads into the command to make its memory run out while it prints its answer.
ocif_test_loads_shim(ocifmap_new_fails_after_output ${CMAKE_CURRENT_LIST_DIR}/shim/new_fails_after_output.cpp
                     OCIFMAP_NEW_FAILS_AFTER_OUTPUT test_ocifmap_large)
# A library loaded into the command to make a match of a value's pattern run out of memory while the check of
# --validate parses the document.
ocif_test_loads_shim(ocifmap_match_runs_out ${CMAKE_CURRENT_LIST_DIR}/shim/match_runs_out.cpp
                     OCIFMAP_MATCH_RUNS_OUT test_ocifmap_large)
