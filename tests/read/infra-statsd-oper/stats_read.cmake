# The statistics read example test decodes the example document with the
# ocifmap JSON library, as the read verb does.
if(TARGET test_stats_read_example AND TARGET ocifmap_json)
  target_link_libraries(test_stats_read_example PRIVATE ocifmap_json)
  target_include_directories(test_stats_read_example PRIVATE ${CMAKE_SOURCE_DIR}/ocifmap)
endif()
# The statistics schema's shape, and the counter sets the walk test walks, read through the generator's parser.
ocif_test_uses_generator(test_stats_read_schema test_stats_read_walk)
