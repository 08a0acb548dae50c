# CTest labels by the rules of tests/labels.txt ("LABEL REGEX" lines: every
# test whose name matches REGEX carries LABEL), and time bounds by those of
# tests/timeouts.txt ("SECONDS REGEX" lines: a test whose name matches REGEX
# has the TIMEOUT SECONDS of the first line it matches, and the last line
# matches every name).  Included at the end of tests/CMakeLists.txt: the tests added
# there get their labels and bounds at once; the test cases
# gtest_discover_tests finds when a test program is built get theirs when
# ctest reads them, from labels-ctest.cmake in the build's tests/ directory,
# which ctest includes after the discovered tests (it walks the lists of
# names gtest_discover_tests leaves, <program>_TESTS).

# The "WORD REGEX" rules of FILE (its lines but comments), WORD matching WORD_REGEX, as a list of WORD, REGEX
# pairs in OUT; a line of another FORM is an error.
function(_ocifmgr_test_rules out file word_regex form)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} _lines REGEX "^[^# ]")
  set(_rules "")
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "^(${word_regex}) +([^ ].*)$")
      message(FATAL_ERROR "${file}: not a rule \"${form}\": ${_line}")
    endif()
    list(APPEND _rules "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  endforeach()
  set(${out} "${_rules}" PARENT_SCOPE)
endfunction()
set(_labels_file ${CMAKE_CURRENT_SOURCE_DIR}/labels.txt)
set(_timeouts_file ${CMAKE_CURRENT_SOURCE_DIR}/timeouts.txt)
_ocifmgr_test_rules(_label_rules ${_labels_file} "[a-z]+" "LABEL REGEX")
_ocifmgr_test_rules(_timeout_rules ${_timeouts_file} "[1-9][0-9]*" "SECONDS REGEX")

# The code that labels and bounds the tests of a list of names, for both
# uses; the rules come as lists of LABEL, REGEX pairs in
# _ocifmgr_label_rules and of SECONDS, REGEX pairs in _ocifmgr_timeout_rules.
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
    set(_rules ${_ocifmgr_timeout_rules})
    while(_rules)
      list(POP_FRONT _rules _seconds _regex)
      if(_t MATCHES "${_regex}")
        set_tests_properties("${_t}" PROPERTIES TIMEOUT ${_seconds})
        break()
      endif()
    endwhile()
  endforeach()
endfunction()
]==])

set(_ocifmgr_label_rules ${_label_rules})
set(_ocifmgr_timeout_rules ${_timeout_rules})
cmake_language(EVAL CODE "${_label_code}")
get_property(_added_tests DIRECTORY PROPERTY TESTS)
_ocifmgr_label_tests(${_added_tests})

set(_ctest_labels ${CMAKE_CURRENT_BINARY_DIR}/labels-ctest.cmake)
foreach(_kind label timeout)
  set(_${_kind}_text "")
  foreach(_r IN LISTS _${_kind}_rules)
    string(APPEND _${_kind}_text " [==[${_r}]==]")
  endforeach()
endforeach()
file(CONFIGURE OUTPUT ${_ctest_labels} CONTENT
"# Generated from ${_labels_file} and ${_timeouts_file} by cmake/TestLabels.cmake: labels and time bounds of
# the discovered test cases.
set(_ocifmgr_label_rules${_label_text})
set(_ocifmgr_timeout_rules${_timeout_text})
${_label_code}
get_cmake_property(_ocifmgr_vars VARIABLES)
foreach(_v IN LISTS _ocifmgr_vars)
  if(_v MATCHES \"_TESTS$\")
    _ocifmgr_label_tests(\${\${_v}})
  endif()
endforeach()
" @ONLY)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_ctest_labels})
