# The end-to-end benchmark's work directory (test_bench_e2e_work): the script runs this build's ocifmap,
# ocifmap-models and, where the build has the benchmarks (defined after the tests), their generator, all built
# before the test.
if(TARGET test_bench_e2e_work AND OCIFMGR_BENCH AND EXISTS ${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)
  add_dependencies(test_bench_e2e_work ocifmgr_e2e_gen)
  target_compile_definitions(test_bench_e2e_work PRIVATE OCIFMGR_E2E_GEN="$<TARGET_FILE:ocifmgr_e2e_gen>")
endif()
ocif_test_runs_ocifmap(test_bench_e2e_work)
