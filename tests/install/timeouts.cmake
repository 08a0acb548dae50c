# Every test the build registers carries its time bound in CTest itself (tests/timeouts.txt): the check reads
# ctest's list of them, the test cases gtest_discover_tests found when their programs were built among them,
# and fails naming a test without one (scripts/check-test-timeouts.sh).  The check itself over builds of a few
# tests: test_timeout_check.cpp, beside this file.
add_test(NAME test_timeouts COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-test-timeouts.sh ${CMAKE_BINARY_DIR})
if(TARGET test_timeout_check)
  target_compile_definitions(test_timeout_check PRIVATE OCIFMGR_CMAKE="${CMAKE_COMMAND}"
                                                        OCIFMGR_CMAKE_GENERATOR="${CMAKE_GENERATOR}")
endif()
