# The exported names of the unregistered roots lacp-bundle-members and bundles-adjacency are checked
# against tests/unreg2_names.txt in the built library; with tests/unreg_names.txt (lacp-data and
# bundles) they make up the whole of the unregistered subtrees.
if(TARGET test_unreg2_symbols)
  add_dependencies(test_unreg2_symbols ocifmgr)
  target_compile_definitions(test_unreg2_symbols PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>"
                                                         OCIFMGR_UNREG2_NAMES="${CMAKE_CURRENT_LIST_DIR}/unreg2_names.txt"
                                                         OCIFMGR_UNREG_NAMES="${CMAKE_CURRENT_LIST_DIR}/unreg_names.txt"
                                                         OCIFMGR_GENERATED_HEADER="${OCIFMGR_GEN_DIR}/ocifmgr/generated.h")
endif()
