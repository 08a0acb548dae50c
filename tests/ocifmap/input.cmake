# The input and device files as ocifmap reads them: the decoder's InputFile in
# process, and the built command over files that change while it reads them.
if(TARGET test_ocifmap_input AND TARGET ocifmap_json)
  target_link_libraries(test_ocifmap_input PRIVATE ocifmap_json)
  target_include_directories(test_ocifmap_input PRIVATE ${CMAKE_SOURCE_DIR}/ocifmap)
  ocif_test_runs_ocifmap(test_ocifmap_input)
endif()
