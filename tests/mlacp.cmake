# The exported names of the mLACP data and the mLACP bundle counters are checked against
# tests/mlacp_data_names.txt and tests/mlacp_counters_names.txt in the built library.
if(TARGET test_mlacp_names)
  add_dependencies(test_mlacp_names ocifmgr)
  target_compile_definitions(test_mlacp_names PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>")
endif()
