// libFuzzer target "read_bundle_information" (fuzz/targets.cpp); its seeds are fuzz/corpus_read_bundle_information/.
#define OCIF_FUZZ_TARGET "read_bundle_information"
#include "fuzz_root.inc"
