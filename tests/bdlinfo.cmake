# The exported names of the bundle-information root and its protect, mac-allocation, bundle-briefs and
# system-id subtrees.  (test_bdlinfo_schema links the generator: tests/read_engine.cmake.)
add_test(NAME bdlinfo_symbols
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-symbols.sh $<TARGET_FILE:ocifmgr> ${CMAKE_CURRENT_LIST_DIR}/bdlinfo_names.txt)
