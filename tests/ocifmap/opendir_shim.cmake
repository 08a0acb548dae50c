# A library loaded into the commands to make opening one directory of the
# models run out of memory (shim/opendir_runs_out.cpp): the lookup of the
# models then ends the command, saying so.
ocif_test_loads_shim(ocifmap_opendir_runs_out ${CMAKE_CURRENT_LIST_DIR}/shim/opendir_runs_out.cpp
                     OCIFMAP_OPENDIR_RUNS_OUT test_ocifmap_large test_models_lookup)
# A library loaded into ocifmap to send it a signal at the first write of the
# load's copy of the models (shim/signal_at_write.cpp): the copy is removed
# before the signal ends the command.
ocif_test_loads_shim(ocifmap_signal_at_write ${CMAKE_CURRENT_LIST_DIR}/shim/signal_at_write.cpp
                     OCIFMAP_SIGNAL_AT_WRITE test_model_load)
