# The ocifmap command loads the built library and reports its registration
# records and a start and stop of its hooks; --version prints the project's version.
if(TARGET ocifmap)
  add_test(NAME ocifmap_hooks COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-ocifmap-hooks.sh $<TARGET_FILE:ocifmap>)
  add_test(NAME ocifmap_version COMMAND ocifmap --version)
  string(REPLACE "." "\\." _version_pattern "${PROJECT_VERSION}")
  set_tests_properties(ocifmap_version PROPERTIES PASS_REGULAR_EXPRESSION "^ocifmap ${_version_pattern}\n$")
endif()
# An ocifmap installed below the build directory loads its own library, whatever build-tree files lie above it.
if(TARGET ocifmap)
  add_test(NAME ocifmap_installed_places COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-installed-places.sh ${CMAKE_BINARY_DIR})
endif()
