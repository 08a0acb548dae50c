# The LACP views' exported names are checked against tests/lacpv_names.txt in the built library.
if(TARGET test_lacpv_symbols)
  add_dependencies(test_lacpv_symbols ocifmgr)
  target_compile_definitions(test_lacpv_symbols PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>"
                                                        OCIFMGR_LACPV_NAMES="${CMAKE_CURRENT_LIST_DIR}/lacpv_names.txt")
endif()
