# The check scripts without their tools (test_check_tools.cpp): each is given the built plug-in to check.
ocif_test_reads_library(test_check_tools)
