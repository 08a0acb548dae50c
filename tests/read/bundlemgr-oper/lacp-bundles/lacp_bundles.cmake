# The names of the lacp-bundles read (lacp_bundles_names.txt) against the built library, their counts against
# the handler table, read through the generator's parser.
ocif_test_uses_generator(test_lacp_bundles_symbols)
