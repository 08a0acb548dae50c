# The exported-name check of the mlacp-brief, mlacp and mlacp-bundle-counters
# subtrees reads the built library's symbol table.
if(TARGET test_mlacp_names)
  add_dependencies(test_mlacp_names ocifmgr)
  target_compile_definitions(test_mlacp_names PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>")
endif()
