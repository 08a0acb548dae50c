# The fuzz targets' decoder and target table, compiled into the program that
# checks every failure of the kept and made inputs for its subject
# (test_failure_subjects).
if(TARGET test_failure_subjects)
  include(${CMAKE_SOURCE_DIR}/fuzz/tags.cmake)
  ocif_fuzz_tags(${CMAKE_BINARY_DIR}/gen-fuzz)
  target_sources(test_failure_subjects PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/tree_decoder.cpp
                                               ${CMAKE_SOURCE_DIR}/fuzz/targets.cpp)
  target_include_directories(test_failure_subjects PRIVATE ${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_BINARY_DIR}/gen-fuzz)
  add_dependencies(test_failure_subjects ocif_fuzz_tags)
endif()
# The examples are run through the ocifmap command.
if(TARGET test_failure_subjects AND TARGET ocifmap)
  add_dependencies(test_failure_subjects ocifmap)
  target_compile_definitions(test_failure_subjects PRIVATE OCIFMAP_BIN="$<TARGET_FILE:ocifmap>")
endif()
