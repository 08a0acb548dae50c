# The stand-in's JSON reader is held against the JSON library of ocifmap's printers, which the
# ocifmap JSON library brings.
if(TARGET test_json_reader AND TARGET ocifmap_json)
  target_link_libraries(test_json_reader PRIVATE ocifmap_json)
  target_include_directories(test_json_reader PRIVATE ${CMAKE_SOURCE_DIR}/ocifmap)
endif()
