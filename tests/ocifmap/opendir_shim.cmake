# A library loaded into the commands to make opening one directory of the
# models run out of memory (shim/opendir_runs_out.cpp): the lookup of the
# models then ends the command, saying so.
ocif_test_loads_shim(ocifmap_opendir_runs_out ${CMAKE_CURRENT_LIST_DIR}/shim/opendir_runs_out.cpp
                     OCIFMAP_OPENDIR_RUNS_OUT test_ocifmap_large test_models_lookup)
