# Requests side by side (concurrent_requests.cpp): the examples decoded as
# ocifmap decodes them and mapped by the built library, linked as the
# framework's host loads it (not its objects), from 8 threads at once.  The
# ThreadSanitizer build (make tsan, build-tsan/) runs it too.
if(TARGET ocifmap_requests)
  find_package(Threads REQUIRED)
  add_executable(test_concurrent_requests ${CMAKE_CURRENT_LIST_DIR}/concurrent_requests.cpp)
  target_compile_definitions(test_concurrent_requests PRIVATE OCIFMGR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(test_concurrent_requests PRIVATE ocifmgr ocifmap_requests yfwhost yfweth yfwvlan
                                                         GTest::gtest_main Threads::Threads ${CMAKE_DL_LIBS})
  gtest_discover_tests(test_concurrent_requests DISCOVERY_TIMEOUT 60)
endif()
