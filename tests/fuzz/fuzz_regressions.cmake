# The fuzz targets' decoder, target table, checks and text targets' runs (the
# library ocif_fuzz_support of fuzz/support.cmake, built once), linked into the
# program that replays their kept inputs (test_fuzz_regressions).
if(TARGET test_fuzz_regressions)
  include(${CMAKE_SOURCE_DIR}/fuzz/support.cmake)
  ocif_fuzz_support(${CMAKE_BINARY_DIR}/gen-fuzz)
  # The generated headers the exports target's table is held against, separated by '|'.
  string(REPLACE ";" "|" _fuzz_headers "${OCIFMGR_GENERATED_HEADERS}")
  target_compile_definitions(test_fuzz_regressions PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>"
                             OCIF_FUZZ_GENERATED_HEADERS="${_fuzz_headers}")
  target_link_libraries(test_fuzz_regressions PRIVATE ocif_fuzz_support)
  add_dependencies(test_fuzz_regressions ocifmgr)
  if(TARGET ocifmap_requests)
    target_compile_definitions(test_fuzz_regressions PRIVATE OCIF_FUZZ_DECODE=1)
  endif()
endif()
