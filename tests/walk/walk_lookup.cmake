# The rows' lookup of their children: the generator's plan (tools/) read by the engines' dispatch.
ocif_test_uses_generator(test_walk_lookup)
