# test_gen_bindings runs the check of the man_names test (tests/library/man_names.cmake) over a
# library of its own, built from the models of tests/gen/man-check/ whose hand-written functions
# are partly missing or misspelt, and expects exactly those refused.
if(COMMAND ocifgen_generate AND TARGET test_gen_bindings)
  file(GLOB _mancheck_schemas CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/man-check/*.schema)
  list(SORT _mancheck_schemas)
  set(_mancheck_gen_dir ${CMAKE_BINARY_DIR}/gen-test-mancheck)
  ocifgen_generate(${_mancheck_gen_dir} ocifgen_mancheck _mancheck_sources ${_mancheck_schemas})
  # The engines stay undefined references: the library is only read with nm.
  add_library(ocifmgr_mancheck SHARED ${_mancheck_sources} ${CMAKE_CURRENT_LIST_DIR}/man-check/mancheck_handlers.cpp)
  target_include_directories(ocifmgr_mancheck PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/src
                                                      ${_mancheck_gen_dir})
  # Its hand-written functions stand for a library whose misspelt names only the check finds: the compiler's
  # word on a definition without declaration (on everywhere else) is off here.
  target_compile_options(ocifmgr_mancheck PRIVATE -fvisibility=hidden
                         $<IF:$<CXX_COMPILER_ID:Clang>,-Wno-missing-prototypes,-Wno-missing-declarations>)
  target_link_libraries(ocifmgr_mancheck PRIVATE PkgConfig::SAFEC)

  ocif_test_uses_generator(test_gen_bindings)
  add_custom_target(ocifmgr_mancheck_names DEPENDS ${_mancheck_gen_dir}/man-names.txt)
  add_dependencies(test_gen_bindings ocifmgr_mancheck ocifmgr_mancheck_names)
  target_compile_definitions(test_gen_bindings PRIVATE MANCHECK_LIBRARY="$<TARGET_FILE:ocifmgr_mancheck>"
                                                       MANCHECK_NAMES="${_mancheck_gen_dir}/man-names.txt")
endif()
