# The exported names of the bundle, bfd-counters and scheduled-actions subtrees (bundle_subtrees_names.txt)
# against the built library, their counts against the handler table, read through the generator's parser.
ocif_test_uses_generator(test_bundle_subtrees_names)
