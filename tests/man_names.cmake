# Names bound to hand-written code (handlers bound man, hooks with
# hook-body=man, the functions of "=> call"): the library must hold the strong
# definition of every name of the generator's man-names.txt; a name it holds
# only weak (the generated default still in its place) or not at all fails
# (scripts/check-man-names.sh).
add_test(NAME man_names
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-man-names.sh $<TARGET_FILE:ocifmgr> ${OCIFMGR_GEN_DIR}/man-names.txt)

# test_gen_bindings runs the same check over a library of its own, built from
# the models of tests/man-check/ whose hand-written functions are partly
# missing or misspelt, and expects exactly those refused.
if(COMMAND ocifgen_generate AND TARGET test_gen_bindings)
  file(GLOB _mancheck_schemas CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/man-check/*.schema)
  list(SORT _mancheck_schemas)
  set(_mancheck_gen_dir ${CMAKE_BINARY_DIR}/gen-test-mancheck)
  ocifgen_generate(${_mancheck_gen_dir} ocifgen_mancheck/generated.h _mancheck_sources ${_mancheck_schemas})
  # The engines stay undefined references: the library is only read with nm.
  add_library(ocifmgr_mancheck SHARED ${_mancheck_sources} ${CMAKE_CURRENT_LIST_DIR}/man-check/mancheck_handlers.cpp)
  target_include_directories(ocifmgr_mancheck PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/src
                                                      ${_mancheck_gen_dir})
  target_compile_options(ocifmgr_mancheck PRIVATE -fvisibility=hidden)
  target_link_libraries(ocifmgr_mancheck PRIVATE PkgConfig::SAFEC)

  target_sources(test_gen_bindings PRIVATE ${OCIFGEN_LIB_SOURCES})
  target_include_directories(test_gen_bindings PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  add_dependencies(test_gen_bindings ocifmgr_mancheck)
  target_compile_definitions(test_gen_bindings PRIVATE MANCHECK_LIBRARY="$<TARGET_FILE:ocifmgr_mancheck>"
                                                       MANCHECK_NAMES="${_mancheck_gen_dir}/man-names.txt")
endif()
