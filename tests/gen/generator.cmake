# Golden test of the generator: what it generates from the test schemas
# (tests/walk/schema/) against the copies in tests/golden/gen/, so that a change of
# the generator shows as a diff in review.  After a deliberate change:
#   scripts/gen-golden.sh --update build
add_test(NAME generator_golden COMMAND ${CMAKE_SOURCE_DIR}/scripts/gen-golden.sh ${CMAKE_BINARY_DIR})
# The generator's text templates, tested in their own program.
if(TARGET test_gen_emit)
  target_include_directories(test_gen_emit PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()
# The occurrence letters (tools/letters.h): the rule and the placeholders; the parser (templates, strictness)
# and the read-direction backend: each tested in its own program.
ocif_test_uses_generator(test_gen_letters test_schema_parser test_read_engine_schema)
# ocifgen stops the build at a word no backend reads: exit status 1, the file, line and word named.
set(OCIFMGR_REFUSED_SCHEMA ${CMAKE_CURRENT_LIST_DIR}/schema-refused/misspelt-flag.edit.schema)
add_test(NAME ocifgen_refuses_exit COMMAND ocifgen --out ${CMAKE_BINARY_DIR} --header refused.h ${OCIFMGR_REFUSED_SCHEMA})
set_tests_properties(ocifgen_refuses_exit PROPERTIES WILL_FAIL TRUE)
add_test(NAME ocifgen_refuses_message COMMAND ocifgen --out ${CMAKE_BINARY_DIR} --header refused.h ${OCIFMGR_REFUSED_SCHEMA})
set_tests_properties(ocifgen_refuses_message PROPERTIES PASS_REGULAR_EXPRESSION
                     "misspelt-flag\\.edit\\.schema:8: unknown flag 'keys-requried'")
# ocifgen refuses a made-up occurrence letter with the file, the line the name is written on (a `|` line of its
# row) and the letter of the rule, and names each name that the rule leaves out, at the line it is written on.
set(OCIFMGR_LETTER_SCHEMA ${CMAKE_CURRENT_LIST_DIR}/schema-refused/made-up-letter.read.schema)
add_test(NAME ocifgen_refuses_letter_exit COMMAND ocifgen --out ${CMAKE_BINARY_DIR} --header refused.h ${OCIFMGR_LETTER_SCHEMA})
set_tests_properties(ocifgen_refuses_letter_exit PROPERTIES WILL_FAIL TRUE)
add_test(NAME ocifgen_refuses_letter_message COMMAND ocifgen --out ${CMAKE_BINARY_DIR} --header refused.h ${OCIFMGR_LETTER_SCHEMA})
set_tests_properties(ocifgen_refuses_letter_message PROPERTIES PASS_REGULAR_EXPRESSION
                     "made-up-letter\\.read\\.schema:13: handler t_leaf_lvlx_counters_dropped: the occurrence letter is 'x', the rule gives 'a'")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/letters-left-out)
add_test(NAME ocifgen_names_letters_left_out COMMAND ocifgen --out ${CMAKE_BINARY_DIR}/letters-left-out --header x.h
                                                    ${CMAKE_SOURCE_DIR}/schema/zarvo-kel-qv-ifmgr-cfg.oclacp.read.schema)
set_tests_properties(ocifgen_names_letters_left_out PROPERTIES PASS_REGULAR_EXPRESSION
                     "oclacp\\.read\\.schema:20: hook ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlc_interface_configuration left out of the occurrence letters: bound extern with another model's prefix")
