# The JSON decoder and printer tests link the ocifmap JSON library.
foreach(t test_json_decode test_json_print test_published_print test_decoder_schema test_ocifmap_yanglint)
  if(TARGET ${t} AND TARGET ocifmap_json)
    target_link_libraries(${t} PRIVATE ocifmap_json)
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/ocifmap)
  endif()
endforeach()
