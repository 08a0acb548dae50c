# The read engine's test model (tests/walk/schema/*.read.schema) is generated into
# test-only sources and linked into the read-engine test programs.
file(GLOB OCIFMGR_READ_TEST_SCHEMAS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/schema/*.read.schema)
list(SORT OCIFMGR_READ_TEST_SCHEMAS)
set(OCIFMGR_READ_TEST_GEN_DIR ${CMAKE_BINARY_DIR}/gen-test-read)
ocifgen_generate(${OCIFMGR_READ_TEST_GEN_DIR} ocifgen_test OCIFMGR_READ_TEST_SOURCES
                 ${OCIFMGR_READ_TEST_SCHEMAS})
add_custom_target(ocifmgr_generate_read_tests DEPENDS ${OCIFMGR_READ_TEST_SOURCES} ${OCIFMGR_READ_TEST_SOURCES_HEADERS})
foreach(t test_read_engine)
  if(TARGET ${t})
    target_sources(${t} PRIVATE ${OCIFMGR_READ_TEST_SOURCES})
    target_include_directories(${t} PRIVATE ${OCIFMGR_READ_TEST_GEN_DIR})
    add_dependencies(${t} ocifmgr_generate_read_tests)
  endif()
endforeach()
