// libFuzzer target "exports" (fuzz/targets.cpp): every function the library exports; seeds fuzz/corpus_exports/.
#define OCIF_FUZZ_TARGET "exports"
#include "fuzz_root.inc"
