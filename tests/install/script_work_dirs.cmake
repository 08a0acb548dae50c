# The scripts' own work directories (test_script_work_dirs.cpp): the scripts it runs read the built plug-in and
# run ocifmap (the demo, a golden case).
ocif_test_reads_library(test_script_work_dirs)
ocif_test_runs_ocifmap(test_script_work_dirs)
