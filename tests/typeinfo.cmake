# The exported-name check of the interface type-information subtree reads the
# built library's symbol table.
if(TARGET test_typeinfo_names)
  add_dependencies(test_typeinfo_names ocifmgr)
  target_compile_definitions(test_typeinfo_names PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>")
endif()
