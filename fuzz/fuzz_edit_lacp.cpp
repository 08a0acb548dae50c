// libFuzzer target "edit_lacp" (fuzz/targets.cpp); its seeds are fuzz/corpus_edit_lacp/.
#define OCIF_FUZZ_TARGET "edit_lacp"
#include "fuzz_root.inc"
