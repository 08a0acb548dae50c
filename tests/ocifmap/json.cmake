# The JSON decoder and printer tests and the models load's link the ocifmap JSON library; the load's runs
# the command too.
foreach(t test_json_decode test_json_print test_published_print test_decoder_schema test_ocifmap_yanglint
        test_model_load)
  if(TARGET ${t} AND TARGET ocifmap_json)
    target_link_libraries(${t} PRIVATE ocifmap_json)
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/ocifmap)
  endif()
endforeach()
ocif_test_runs_ocifmap(test_model_load)
