# The rows' lookup of their children: the generator's plan (tools/) read by the engines' dispatch.
if(TARGET test_walk_lookup)
  target_sources(test_walk_lookup PRIVATE ${OCIFGEN_LIB_SOURCES})
  target_include_directories(test_walk_lookup PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()
