// libFuzzer target "augments" (fuzz/targets.cpp); its seeds are fuzz/corpus_augments/.
#define OCIF_FUZZ_TARGET "augments"
#include "fuzz_root.inc"
