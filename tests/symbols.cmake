# The library's dynamic symbol table: the listed names are exported with
# their bindings, nothing else is, and the platform's operations stay
# undefined references.
add_test(NAME exported_symbols
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-symbols.sh $<TARGET_FILE:ocifmgr>
                 ${CMAKE_CURRENT_LIST_DIR}/exported_names.txt ${CMAKE_SOURCE_DIR}/include/ocifmgr/yfw_platform.h)
# The symbol tests take their counts from their names files and hold them against the handler table of
# the schema files, read through the generator's parser (tests/support/handler_table.h).
foreach(t test_bdl_names test_evt_symbols test_lacpbdl_symbols test_lacpv_symbols test_mlacp_names test_mlacpc_symbols
          test_typeinfo_names test_unreg_symbols test_unreg2_symbols)
  if(TARGET ${t})
    target_sources(${t} PRIVATE ${OCIFGEN_LIB_SOURCES})
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  endif()
endforeach()
