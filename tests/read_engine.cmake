# The read engine's test model (tests/schema/*.read.schema) is generated into
# test-only sources and linked into the read-engine test programs.
file(GLOB OCIFMGR_READ_TEST_SCHEMAS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/schema/*.read.schema)
list(SORT OCIFMGR_READ_TEST_SCHEMAS)
set(OCIFMGR_READ_TEST_GEN_DIR ${CMAKE_BINARY_DIR}/gen-test-read)
ocifgen_generate(${OCIFMGR_READ_TEST_GEN_DIR} ocifgen_test/read_generated.h OCIFMGR_READ_TEST_SOURCES
                 ${OCIFMGR_READ_TEST_SCHEMAS})
add_custom_target(ocifmgr_generate_read_tests DEPENDS ${OCIFMGR_READ_TEST_SOURCES})
foreach(t test_read_engine)
  if(TARGET ${t})
    target_sources(${t} PRIVATE ${OCIFMGR_READ_TEST_SOURCES})
    target_include_directories(${t} PRIVATE ${OCIFMGR_READ_TEST_GEN_DIR})
    add_dependencies(${t} ocifmgr_generate_read_tests)
  endif()
endforeach()
if(TARGET test_read_engine_symbols)
  add_dependencies(test_read_engine_symbols ocifmgr)
  target_compile_definitions(test_read_engine_symbols PRIVATE OCIFMGR_LIBRARY="$<TARGET_FILE:ocifmgr>")
endif()
# The parser and the backends of the generator, tested in their own programs.
foreach(t test_read_engine_schema test_schema_parser test_bdlinfo_schema)
  if(TARGET ${t})
    target_sources(${t} PRIVATE ${OCIFGEN_LIB_SOURCES})
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  endif()
endforeach()
# ocifgen stops the build at a word no backend reads: exit status 1, the file, line and word named.
set(OCIFMGR_REFUSED_SCHEMA ${CMAKE_CURRENT_LIST_DIR}/schema-refused/misspelt-flag.edit.schema)
add_test(NAME ocifgen_refuses_exit COMMAND ocifgen --out ${CMAKE_BINARY_DIR} --header refused.h ${OCIFMGR_REFUSED_SCHEMA})
set_tests_properties(ocifgen_refuses_exit PROPERTIES WILL_FAIL TRUE)
add_test(NAME ocifgen_refuses_message COMMAND ocifgen --out ${CMAKE_BINARY_DIR} --header refused.h ${OCIFMGR_REFUSED_SCHEMA})
set_tests_properties(ocifgen_refuses_message PROPERTIES PASS_REGULAR_EXPRESSION
                     "misspelt-flag\\.edit\\.schema:8: unknown flag 'keys-requried'")
# ocifgen refuses a made-up occurrence letter with the file, the row's line and the letter of the rule, and names
# each name that the rule leaves out.
set(OCIFMGR_LETTER_SCHEMA ${CMAKE_CURRENT_LIST_DIR}/schema-refused/made-up-letter.read.schema)
add_test(NAME ocifgen_refuses_letter_exit COMMAND ocifgen --out ${CMAKE_BINARY_DIR} --header refused.h ${OCIFMGR_LETTER_SCHEMA})
set_tests_properties(ocifgen_refuses_letter_exit PROPERTIES WILL_FAIL TRUE)
add_test(NAME ocifgen_refuses_letter_message COMMAND ocifgen --out ${CMAKE_BINARY_DIR} --header refused.h ${OCIFMGR_LETTER_SCHEMA})
set_tests_properties(ocifgen_refuses_letter_message PROPERTIES PASS_REGULAR_EXPRESSION
                     "made-up-letter\\.read\\.schema:12: handler t_leaf_lvlx_counters_dropped: the occurrence letter is 'x', the rule gives 'a'")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/letters-left-out)
add_test(NAME ocifgen_names_letters_left_out COMMAND ocifgen --out ${CMAKE_BINARY_DIR}/letters-left-out --header x.h
                                                    ${CMAKE_SOURCE_DIR}/schema/zarvo-kel-qv-ifmgr-cfg.oclacp.read.schema)
set_tests_properties(ocifgen_names_letters_left_out PROPERTIES PASS_REGULAR_EXPRESSION
                     "oclacp\\.read\\.schema:17: hook ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlc_interface_configuration left out of the occurrence letters: bound extern with another model's prefix")
