# The exported names of the mLACP member counters and the ICCP group counters are checked against
# tests/mlacpc_member_names.txt and tests/mlacpc_iccp_names.txt in the built library.
if(TARGET test_mlacpc_symbols)
  add_dependencies(test_mlacpc_symbols ocifmgr)
  target_compile_definitions(test_mlacpc_symbols PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>"
                                                         OCIFMGR_MLACPC_NAMES_DIR="${CMAKE_CURRENT_LIST_DIR}")
endif()
