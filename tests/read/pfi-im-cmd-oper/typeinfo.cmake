# The exported-name check of the interface type-information subtree (typeinfo_names.txt) reads the
# built library's symbol table, and takes its counts from the handler table through the generator's parser.
ocif_test_reads_library(test_typeinfo_names)
ocif_test_uses_generator(test_typeinfo_names)
