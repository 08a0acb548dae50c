# test_failure_subjects runs the fuzz targets' inputs as test_fuzz_regressions
# replays them: it compiles what that program takes from fuzz/ (its sources,
# include directories, libraries, definitions and generated tables, which
# tests/fuzz/fuzz_regressions.cmake, included before this file, gives it).
if(TARGET test_failure_subjects AND TARGET test_fuzz_regressions)
  # The sources of the repository's fuzz/ folder (not the replaying program's own, in tests/fuzz/).
  get_target_property(_all_sources test_fuzz_regressions SOURCES)
  set(_fuzz_sources "")
  foreach(_s ${_all_sources})
    string(FIND "${_s}" "${CMAKE_SOURCE_DIR}/fuzz/" _at)
    if(_at EQUAL 0)
      list(APPEND _fuzz_sources ${_s})
    endif()
  endforeach()
  target_sources(test_failure_subjects PRIVATE ${_fuzz_sources})
  get_target_property(_fuzz_includes test_fuzz_regressions INCLUDE_DIRECTORIES)
  target_include_directories(test_failure_subjects PRIVATE ${_fuzz_includes})
  get_target_property(_fuzz_libraries test_fuzz_regressions LINK_LIBRARIES)
  target_link_libraries(test_failure_subjects PRIVATE ${_fuzz_libraries})
  get_target_property(_fuzz_definitions test_fuzz_regressions COMPILE_DEFINITIONS)
  target_compile_definitions(test_failure_subjects PRIVATE ${_fuzz_definitions})
  get_target_property(_fuzz_dependencies test_fuzz_regressions MANUALLY_ADDED_DEPENDENCIES)
  if(_fuzz_dependencies)
    add_dependencies(test_failure_subjects ${_fuzz_dependencies})
  endif()
endif()
# The examples are run through the ocifmap command.
ocif_test_runs_ocifmap(test_failure_subjects)
