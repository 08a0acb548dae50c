# The ocifmap command loads the built library and reports its registration
# records and a start and stop of its hooks.
if(TARGET ocifmap)
  add_test(NAME ocifmap_hooks COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-ocifmap-hooks.sh $<TARGET_FILE:ocifmap>)
endif()
