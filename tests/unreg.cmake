# The unregistered bundle-manager roots: the exported names checked against
# tests/unreg_names.txt in the built library, and ocifmap's read --root run as
# a command.
if(TARGET test_unreg_symbols)
  add_dependencies(test_unreg_symbols ocifmgr)
  target_compile_definitions(test_unreg_symbols PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>"
                                                        OCIFMGR_UNREG_NAMES="${CMAKE_CURRENT_LIST_DIR}/unreg_names.txt"
                                                        OCIFMGR_GENERATED_HEADER="${OCIFMGR_GEN_DIR}/ocifmgr/generated.h")
endif()
if(TARGET test_unreg_ocifmap AND TARGET ocifmap)
  add_dependencies(test_unreg_ocifmap ocifmap)
  target_compile_definitions(test_unreg_ocifmap PRIVATE OCIFMAP_BIN="$<TARGET_FILE:ocifmap>")
endif()
