// libFuzzer target "sequence" (fuzz/targets.cpp); its seeds are fuzz/corpus_sequence/.
#define OCIF_FUZZ_TARGET "sequence"
#include "fuzz_root.inc"
