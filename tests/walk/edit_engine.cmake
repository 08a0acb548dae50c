# The edit engine's test programs walk test schemas (tests/walk/schema/*.edit.schema),
# generated into test-only sources that only these programs link.
if(COMMAND ocifgen_generate)
  file(GLOB OCIFMGR_TEST_EDIT_SCHEMAS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/schema/*.edit.schema)
  list(SORT OCIFMGR_TEST_EDIT_SCHEMAS)
  set(OCIFMGR_TEST_EDIT_GEN_DIR ${CMAKE_BINARY_DIR}/gen-test-edit)
  ocifgen_generate(${OCIFMGR_TEST_EDIT_GEN_DIR} ocifmgr OCIFMGR_TEST_EDIT_SOURCES
                   ${OCIFMGR_TEST_EDIT_SCHEMAS})
  add_custom_target(ocifmgr_generate_test_edit DEPENDS ${OCIFMGR_TEST_EDIT_SOURCES}
                                                       ${OCIFMGR_TEST_EDIT_SOURCES_HEADERS})
  file(GLOB OCIFMGR_TEST_EDIT_PROGRAMS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_edit_engine*.cpp)
  foreach(src ${OCIFMGR_TEST_EDIT_PROGRAMS})
    get_filename_component(name ${src} NAME_WE)
    target_sources(${name} PRIVATE ${OCIFMGR_TEST_EDIT_SOURCES})
    target_include_directories(${name} PRIVATE ${OCIFMGR_TEST_EDIT_GEN_DIR})
    add_dependencies(${name} ocifmgr_generate_test_edit)
  endforeach()
endif()
