# The library's dynamic symbol table: the listed names are exported with
# their bindings, nothing else is, and the platform's operations stay
# undefined references.
add_test(NAME exported_symbols
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-symbols.sh $<TARGET_FILE:ocifmgr>
                 ${CMAKE_CURRENT_LIST_DIR}/exported_names.txt ${CMAKE_SOURCE_DIR}/include/ocifmgr/yfw_platform.h)
# The generated names of both directions against the symbol table of the built library.
ocif_test_reads_library(test_edit_symbols test_read_engine_symbols)
