# The event history's exported names are checked against tests/evt_names.txt in the built library; its
# occurrence letters against the rule of the instance tables in the schema file, through the parser.
if(TARGET test_evt_symbols)
  add_dependencies(test_evt_symbols ocifmgr)
  target_compile_definitions(test_evt_symbols PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>"
                                                      OCIFMGR_EVT_NAMES="${CMAKE_CURRENT_LIST_DIR}/evt_names.txt")
endif()
if(TARGET test_evt_letters)
  target_sources(test_evt_letters PRIVATE ${OCIFGEN_LIB_SOURCES})
  target_include_directories(test_evt_letters PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()
