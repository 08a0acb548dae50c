# The fuzz targets' decoder and target table, compiled into the program that
# replays their kept inputs (test_fuzz_regressions).
if(TARGET test_fuzz_regressions)
  include(${CMAKE_SOURCE_DIR}/fuzz/tags.cmake)
  ocif_fuzz_tags(${CMAKE_BINARY_DIR}/gen-fuzz)
  target_sources(test_fuzz_regressions PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/tree_decoder.cpp
                                               ${CMAKE_SOURCE_DIR}/fuzz/targets.cpp)
  target_include_directories(test_fuzz_regressions PRIVATE ${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_BINARY_DIR}/gen-fuzz)
  add_dependencies(test_fuzz_regressions ocif_fuzz_tags)
endif()
