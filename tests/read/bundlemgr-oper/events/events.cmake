# The event history's exported names are checked against events_names.txt in the built library, their counts
# against the handler table; its occurrence letters against the rule of the instance tables in the schema
# file: both through the generator's parser.
ocif_test_reads_library(test_events_symbols)
ocif_test_uses_generator(test_events_symbols test_events_letters)
