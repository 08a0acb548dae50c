# The exported names of the bundle-information root and its protect, mac-allocation, bundle-briefs and
# system-id subtrees (bundle_information_names.txt); test_bundle_information_schema reads their rows through
# the generator's parser.
add_test(NAME bundle_information_symbols
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-symbols.sh $<TARGET_FILE:ocifmgr>
                 ${CMAKE_CURRENT_LIST_DIR}/bundle_information_names.txt)
ocif_test_uses_generator(test_bundle_information_schema)
