# The lookup of the published models (ocifmap/models/models.h) and the script
# that fetches them: their tests, and the models load's, run the ocifmap-models command.
foreach(_t test_models_lookup test_fetch_models test_model_load test_models_place_unreadable
           test_bench_e2e_work)
  if(TARGET ${_t} AND TARGET ocifmap-models)
    target_link_libraries(${_t} PRIVATE ocifmap_models)
    target_compile_definitions(${_t} PRIVATE OCIFMAP_MODELS_BIN="$<TARGET_FILE:ocifmap-models>")
    add_dependencies(${_t} ocifmap-models)
  endif()
endforeach()
# A build tree's place the commands cannot read: copies of both commands in a build tree of the test's own.
ocif_test_runs_ocifmap(test_models_place_unreadable)
