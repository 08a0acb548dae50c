# Golden test of the generator: what it generates from the test schemas
# (tests/schema/) against the copies in tests/golden/gen/, so that a change of
# the generator shows as a diff in review.  After a deliberate change:
#   scripts/gen-golden.sh --update build
add_test(NAME generator_golden COMMAND ${CMAKE_SOURCE_DIR}/scripts/gen-golden.sh ${CMAKE_BINARY_DIR})
# The generator's text templates, tested in their own program.
if(TARGET test_gen_emit)
  target_include_directories(test_gen_emit PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()
# The occurrence letters (tools/letters.h): the rule and the placeholders, tested in their own program.
if(TARGET test_gen_letters)
  target_sources(test_gen_letters PRIVATE ${OCIFGEN_LIB_SOURCES})
  target_include_directories(test_gen_letters PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()
