# The LACP views' exported names are checked against lacp_views_names.txt in the built library, their counts
# against the handler table, read through the generator's parser.
ocif_test_reads_library(test_lacp_views_symbols)
ocif_test_uses_generator(test_lacp_views_symbols)
