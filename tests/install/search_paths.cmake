# Every ELF file of the build tree (the programs, the plug-in, the stand-in's libraries, the test programs and
# their shims, the benchmarks, the fuzz targets) searches for libraries only in absolute or $ORIGIN-relative
# directories, none empty (scripts/check-search-paths.sh): an empty or relative entry is taken below the working
# directory.  It runs alone, so that a file a test is writing beside it is none of the build's.  The check
# itself over programs linked with each kind of entry: test_search_paths.cpp.
add_test(NAME search_paths COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-search-paths.sh ${CMAKE_BINARY_DIR})
set_tests_properties(search_paths PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
if(TARGET test_search_paths)
  target_compile_definitions(test_search_paths PRIVATE OCIFMGR_C_COMPILER="${CMAKE_C_COMPILER}")
endif()
