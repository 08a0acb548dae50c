# A library loaded into the commands to make opening one directory of the
# models run out of memory (shim/opendir_runs_out.cpp): the lookup of the
# models then ends the command, saying so.
if(TARGET test_ocifmap_large OR TARGET test_models_lookup)
  add_library(ocifmap_opendir_runs_out MODULE ${CMAKE_CURRENT_LIST_DIR}/shim/opendir_runs_out.cpp)
  target_link_libraries(ocifmap_opendir_runs_out PRIVATE ${CMAKE_DL_LIBS})
  foreach(_t test_ocifmap_large test_models_lookup)
    if(TARGET ${_t})
      add_dependencies(${_t} ocifmap_opendir_runs_out)
      target_compile_definitions(${_t} PRIVATE OCIFMAP_OPENDIR_RUNS_OUT="$<TARGET_FILE:ocifmap_opendir_runs_out>")
    endif()
  endforeach()
endif()
