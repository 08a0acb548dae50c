# A library loaded into the fetch of the models (shim/rename_flags_refused.cpp): renameat2 with a flag fails
# with EINVAL, as on a file system that does not exchange two names in one step; ocifmap-models --exchange then
# says so, and the fetch leaves DIR as it was.
ocif_test_loads_shim(ocifmap_rename_flags_refused ${CMAKE_CURRENT_LIST_DIR}/shim/rename_flags_refused.cpp
                     OCIFMAP_RENAME_FLAGS_REFUSED test_fetch_models)
# Reads of the models while a fetch replaces them run the built ocifmap.
ocif_test_runs_ocifmap(test_fetch_models)
