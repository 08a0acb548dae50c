# The exported names of the mLACP member counters and the ICCP group counters are checked against
# mlacp_member_counters_names.txt and iccp_group_counters_names.txt in the built library, their counts
# against the handler table, read through the generator's parser.
ocif_test_reads_library(test_mlacp_member_counters_symbols)
ocif_test_uses_generator(test_mlacp_member_counters_symbols)
