// libFuzzer target "edit_interfaces" (fuzz/targets.cpp); its seeds are fuzz/corpus_edit_interfaces/.
#define OCIF_FUZZ_TARGET "edit_interfaces"
#include "fuzz_root.inc"
