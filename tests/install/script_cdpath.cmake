# CDPATH in the scripts (test_script_cdpath.cpp): the scripts it runs run ocifmap (the demo) and install this
# build (the installed places' check).
ocif_test_runs_ocifmap(test_script_cdpath)
