# The exported names of the mLACP data and the mLACP bundle counters are checked against
# mlacp_data_names.txt and mlacp_bundle_counters_names.txt in the built library, their counts against the
# handler table, read through the generator's parser.
ocif_test_reads_library(test_mlacp_data_names)
ocif_test_uses_generator(test_mlacp_data_names)
