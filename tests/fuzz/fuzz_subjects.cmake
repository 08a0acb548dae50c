# test_failure_subjects runs the fuzz targets' inputs as test_fuzz_regressions
# replays them: it links the same library of fuzz/ (ocif_fuzz_support, which
# tests/fuzz/fuzz_regressions.cmake, included before this file, defines).
if(TARGET test_failure_subjects AND TARGET ocif_fuzz_support)
  target_link_libraries(test_failure_subjects PRIVATE ocif_fuzz_support)
endif()
# The examples are run through the ocifmap command.
ocif_test_runs_ocifmap(test_failure_subjects)
