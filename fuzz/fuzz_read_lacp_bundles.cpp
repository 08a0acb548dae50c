// libFuzzer target "read_lacp_bundles" (fuzz/targets.cpp); its seeds are fuzz/corpus_read_lacp_bundles/.
#define OCIF_FUZZ_TARGET "read_lacp_bundles"
#include "fuzz_root.inc"
