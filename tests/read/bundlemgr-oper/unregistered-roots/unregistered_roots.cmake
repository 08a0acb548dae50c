# The unregistered bundle-manager roots, lacp-data and bundles (lacp_data_and_bundles_names.txt),
# lacp-bundle-members and bundles-adjacency (members_and_adjacency_names.txt): their exported names are
# checked in the built library, their counts against the handler table, read through the generator's
# parser; the two lists make up the whole of the unregistered subtrees.  (ocifmap's read --root is run as a
# command by tests/ocifmap/test_ocifmap_read_root.cpp.)
ocif_test_reads_library(test_lacp_data_and_bundles_symbols test_members_and_adjacency_symbols)
ocif_test_uses_generator(test_lacp_data_and_bundles_symbols test_members_and_adjacency_symbols)
foreach(t test_lacp_data_and_bundles_symbols test_members_and_adjacency_symbols)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE
                               OCIFMGR_GENERATED_HEADER="${OCIFMGR_GEN_DIR}/ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h")
  endif()
endforeach()
