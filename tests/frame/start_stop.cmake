# The start and stop hooks once more, in a program of their own whose hooks
# look for the system-database library at a path no other test uses: the
# program removes and creates that file at will.
set(OCIFMGR_NOSYSDB_LIB ${CMAKE_BINARY_DIR}/stand-in/nosysdb/libsysdb.so)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stand-in/nosysdb)
add_executable(test_start_stop_nosysdb ${CMAKE_CURRENT_LIST_DIR}/start_stop_nosysdb.cpp
                                       ${CMAKE_SOURCE_DIR}/src/frame/start_stop.cpp)
target_include_directories(test_start_stop_nosysdb PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/include)
target_compile_definitions(test_start_stop_nosysdb PRIVATE OCIFMGR_SYSDB_LIB="${OCIFMGR_NOSYSDB_LIB}")
target_link_libraries(test_start_stop_nosysdb PRIVATE yfwhost GTest::gtest_main)
gtest_discover_tests(test_start_stop_nosysdb DISCOVERY_TIMEOUT 60)
