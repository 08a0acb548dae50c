# CTest labels by the rules of tests/labels.txt ("LABEL REGEX" lines: every
# test whose name matches REGEX carries LABEL).  Included at the end of
# tests/CMakeLists.txt: the tests added there get their labels at once; the
# test cases gtest_discover_tests finds when a test program is built get
# theirs when ctest reads them, from labels-ctest.cmake in the build's
# tests/ directory, which ctest includes after the discovered tests (it walks
# the lists of names gtest_discover_tests leaves, <program>_TESTS).
set(_labels_file ${CMAKE_CURRENT_SOURCE_DIR}/labels.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_labels_file})
file(STRINGS ${_labels_file} _label_lines REGEX "^[a-z]")
set(_label_rules "")
foreach(_line IN LISTS _label_lines)
  if(NOT _line MATCHES "^([a-z]+) +([^ ].*)$")
    message(FATAL_ERROR "${_labels_file}: not a rule \"LABEL REGEX\": ${_line}")
  endif()
  list(APPEND _label_rules "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
endforeach()

# The code that labels the tests of a list of names, for both uses; the
# rules come as a list of LABEL, REGEX pairs in _ocifmgr_label_rules.
set(_label_code [==[
function(_ocifmgr_label_tests)
  foreach(_t IN LISTS ARGN)
    set(_labels "")
    set(_rules ${_ocifmgr_label_rules})
    while(_rules)
      list(POP_FRONT _rules _label _regex)
      list(FIND _labels "${_label}" _known)
      if(_known EQUAL -1 AND _t MATCHES "${_regex}")
        list(APPEND _labels ${_label})
      endif()
    endwhile()
    if(_labels)
      set_tests_properties("${_t}" PROPERTIES LABELS "${_labels}")
    endif()
  endforeach()
endfunction()
]==])

set(_ocifmgr_label_rules ${_label_rules})
cmake_language(EVAL CODE "${_label_code}")
get_property(_added_tests DIRECTORY PROPERTY TESTS)
_ocifmgr_label_tests(${_added_tests})

set(_ctest_labels ${CMAKE_CURRENT_BINARY_DIR}/labels-ctest.cmake)
set(_rules_text "")
foreach(_r IN LISTS _label_rules)
  string(APPEND _rules_text " [==[${_r}]==]")
endforeach()
file(CONFIGURE OUTPUT ${_ctest_labels} CONTENT
"# Generated from ${_labels_file} by cmake/TestLabels.cmake: labels of the discovered test cases.
set(_ocifmgr_label_rules${_rules_text})
${_label_code}
get_cmake_property(_ocifmgr_vars VARIABLES)
foreach(_v IN LISTS _ocifmgr_vars)
  if(_v MATCHES \"_TESTS$\")
    _ocifmgr_label_tests(\${\${_v}})
  endif()
endforeach()
" @ONLY)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_ctest_labels})
