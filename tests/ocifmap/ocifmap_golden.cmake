# Golden tests of the ocifmap command over the examples: one CTest case per
# line of tests/golden/cases.txt (scripts/ocifmap-golden.sh compares stdout,
# stderr and the journal; --update refreshes the expected files), each read
# case again in windows (--window=0, 1, 2 and 7).  The command-
# level tests (exit codes, messages) and the libyang check of the examples are
# the GoogleTest programs test_ocifmap_*.cpp, which run the built command.
# Without the published models every case skips (the script's exit status 77).
if(TARGET ocifmap)
  set(_golden_cases ${CMAKE_SOURCE_DIR}/tests/golden/cases.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_golden_cases})
  file(STRINGS ${_golden_cases} _golden_lines)
  foreach(_line ${_golden_lines})
    if(_line MATCHES "^[ \t]*([A-Za-z0-9_.-]+)[ \t]*\\|")
      set(_case ${CMAKE_MATCH_1})
      if(TEST ocifmap_golden.${_case})
        message(WARNING "tests/golden/cases.txt names the case ${_case} twice; the second is ignored")
        continue()
      endif()
      add_test(NAME ocifmap_golden.${_case}
               COMMAND ${CMAKE_SOURCE_DIR}/scripts/ocifmap-golden.sh $<TARGET_FILE:ocifmap> ${_case})
      set_tests_properties(ocifmap_golden.${_case} PROPERTIES SKIP_RETURN_CODE 77)
      # A read case again with every entry at once and in windows of one, two and seven native list entries:
      # the same answer and messages (notes included).
      if(_line MATCHES "\\|[ \t]*read[ \t]")
        foreach(_w 0 1 2 7)
          add_test(NAME ocifmap_golden_window${_w}.${_case}
                   COMMAND ${CMAKE_SOURCE_DIR}/scripts/ocifmap-golden.sh --window=${_w} $<TARGET_FILE:ocifmap> ${_case})
          set_tests_properties(ocifmap_golden_window${_w}.${_case} PROPERTIES SKIP_RETURN_CODE 77)
        endforeach()
      endif()
    endif()
  endforeach()
  ocif_test_runs_ocifmap(test_ocifmap_cli test_ocifmap_validate test_ocifmap_yanglint test_ocifmap_read_root)
  foreach(_t test_ocifmap_cli test_ocifmap_validate test_ocifmap_yanglint)
    if(TARGET ${_t})
      target_link_libraries(${_t} PRIVATE ocifmap_models)
    endif()
  endforeach()
endif()
